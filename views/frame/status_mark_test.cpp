// Names with their status letter: which letter, circle or box, where the
// name then starts, the clipping, and the brush and font left behind.
#include "views/frame/status_mark.h"

#include <gtest/gtest.h>

#include "platform/recording_canvas.h"
#include "platform/text.h"

namespace views {
namespace {

using platform::CanvasCall;
using platform::Sjis;

// Blanks around the digits are accepted, but a trailing letter makes the whole text 0 rather than
// its leading digits, and a minus sign is kept.
TEST(StatusMark, TheStatusIsTheClassCodeAsAWholeNumber) {
  const std::pair<const char*, int> cases[] = {{"0", 0}, {"2", 2}, {" 5 ", 5}, {"", 0}, {"3a", 0}, {"x", 0}, {"-4", -4}};
  for (const auto& [text, status] : cases) EXPECT_EQ(StatusOf(text), status) << text;
}

// Status 8 shows that any even status from 4 upward takes "外" in a box, not only 4.
TEST(StatusMark, LettersInCirclesOrBoxesThenTheName) {
  struct Case {
    int status;
    const char* letter;  // UTF-8; nullptr for none
    bool circle;
  };
  const std::string name = Sjis("テスト");
  // Font 12: the letter at 9 is 9 wide, so the name moves trunc(15.75) on.
  for (const Case& c : {Case{0, nullptr, false}, Case{1, nullptr, false}, Case{2, "外", true}, Case{3, "地", true},
                        Case{4, "外", false}, Case{5, "地", false}, Case{8, "外", false}}) {
    platform::RecordingCanvas canvas;
    canvas.font.height = 12;
    DrawNameWithStatusMark(canvas, nullptr, 40, 30, name, c.status);
    const auto texts = canvas.CallsOf(CanvasCall::Kind::TextOut);
    const auto ellipses = canvas.CallsOf(CanvasCall::Kind::Ellipse);
    const auto boxes = canvas.CallsOf(CanvasCall::Kind::Rectangle);
    if (c.letter == nullptr) {
      // Below status 2, only the name is drawn, and it starts at the given x of 40.
      ASSERT_EQ(texts.size(), 1u) << c.status;
      EXPECT_EQ(texts[0].rect.left, 40);
      EXPECT_TRUE(ellipses.empty() && boxes.empty());
    } else {
      ASSERT_EQ(texts.size(), 2u) << c.status;
      EXPECT_EQ(texts[0].text, Sjis(c.letter)) << c.status;
      EXPECT_EQ(texts[0].font.height, 9);
      EXPECT_EQ(texts[0].rect.left, 41);  // trunc(40 + 1.5)
      EXPECT_EQ(texts[0].rect.top, 31);
      EXPECT_EQ(texts[0].brush.style, platform::BrushStyle::Clear);
      if (c.circle) {
        ASSERT_EQ(ellipses.size(), 1u) << c.status;
        EXPECT_TRUE(boxes.empty());
        // The circle reaches one pixel past the 12-pixel cell on every side: from (40 - 1, 30 - 1)
        // to (40 + 12 + 1, 30 + 12 + 1).
        EXPECT_EQ(ellipses[0].rect, (platform::Rect{39, 29, 53, 43}));
      } else {
        ASSERT_EQ(boxes.size(), 1u) << c.status;
        EXPECT_TRUE(ellipses.empty());
        // The box ends at x + height and y + height, so it is one pixel smaller than the circle on
        // the right and bottom.
        EXPECT_EQ(boxes[0].rect, (platform::Rect{39, 29, 52, 42}));
      }
      EXPECT_EQ(texts[1].rect.left, 55) << c.status;
    }
    EXPECT_EQ(texts.back().text, name);
    // The name is recorded at height 12, so the font is restored before the name is written, not
    // only when the call returns.
    EXPECT_EQ(texts.back().font.height, 12);
    // The name keeps the given y of 30; only the letter is moved down, by an eighth of the font
    // height.
    EXPECT_EQ(texts.back().rect.top, 30);
    // The brush ends solid and the font height is unchanged, whether or not a letter was drawn.
    EXPECT_EQ(canvas.brush.style, platform::BrushStyle::Solid);
    EXPECT_EQ(canvas.font.height, 12);
  }
}

// With a clip, both strings go through TextRect with the same rectangle, and TextOut is never
// used.
TEST(StatusMark, AClipRectangleClipsTheLetterAndTheName) {
  platform::RecordingCanvas canvas;
  canvas.font.height = 16;
  const platform::Rect clip{0, 0, 50, 20};
  DrawNameWithStatusMark(canvas, &clip, 5, 2, Sjis("名前"), 4);
  const auto clipped = canvas.CallsOf(CanvasCall::Kind::TextRect);
  ASSERT_EQ(clipped.size(), 2u);
  EXPECT_TRUE(canvas.CallsOf(CanvasCall::Kind::TextOut).empty());
  for (const auto& call : clipped) EXPECT_EQ(call.rect, clip);
  // Font 16: the letter starts at 5 + 0.125 × 16 = 7 across and 2 + 2 = 4 down.
  EXPECT_EQ(clipped[0].textOrigin, (platform::Point{7, 4}));
  // Letter at 12 is 12 wide: the name at trunc(5 + 21).
  EXPECT_EQ(clipped[1].textOrigin, (platform::Point{26, 2}));
}

}  // namespace
}  // namespace views
