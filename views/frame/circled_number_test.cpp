// The circled number of each window: its circle, its two font sizes, its
// place, and the influence option of the pedigree table and the sheet.
#include "views/frame/circled_number.h"

#include <gtest/gtest.h>

#include "platform/recording_canvas.h"

namespace views {
namespace {

using platform::CanvasCall;

TEST(CircledNumber, DrawsTheNumberCentredInItsCircle) {
  struct Case {
    CircleOwner owner;
    double scale;
    int n;
    platform::Rect circle;  // around (100, 50)
    int font;
    platform::Point text;
  };
  // The recording canvas measures a digit half its font height wide and a
  // text one font height high.
  const Case cases[] = {
      {CircleOwner::CrossTable, 1.0, 9, {90, 40, 111, 61}, 16, {100 - 4 + 1, 50 - 8}},
      {CircleOwner::CrossTable, 1.0, 10, {90, 40, 111, 61}, 13, {100 - 6 + 1, 50 - 6}},
      {CircleOwner::Pedigree, 1.0, 3, {90, 40, 111, 61}, 16, {97, 42}},
      {CircleOwner::EvalSheet, 1.0, 27, {90, 40, 111, 61}, 13, {95, 44}},
      // A preview at three quarters: diameter 15, radius 7, fonts 12 and 9.
      {CircleOwner::CrossTable, 0.75, 5, {93, 43, 108, 58}, 12, {98, 44}},
      {CircleOwner::CrossTable, 0.75, 12, {93, 43, 108, 58}, 9, {93 + 4, 46}},
      // The pick-up list's smaller circle.
      {CircleOwner::PickUp, 1.0, 4, {92, 42, 109, 59}, 12, {98, 44}},
      {CircleOwner::PickUp, 1.0, 40, {92, 42, 109, 59}, 10, {96, 45}},
      {CircleOwner::PickUp, 0.5, 4, {96, 46, 105, 55}, 6, {100 - 1 + 1, 47}},
  };
  for (const Case& c : cases) {
    platform::RecordingCanvas canvas;
    canvas.pen.colour = 0x123456;
    canvas.brush.style = platform::BrushStyle::Clear;
    DrawCircledNumber(canvas, c.owner, c.scale, 100, 50, c.n);
    const auto ellipses = canvas.CallsOf(CanvasCall::Kind::Ellipse);
    ASSERT_EQ(ellipses.size(), 1u);
    EXPECT_EQ(ellipses[0].rect, c.circle) << c.n;
    EXPECT_EQ(ellipses[0].pen.colour, platform::kBlack);
    EXPECT_EQ(ellipses[0].brush.style, platform::BrushStyle::Clear) << "the current brush";
    const auto texts = canvas.CallsOf(CanvasCall::Kind::TextOut);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, std::to_string(c.n));
    EXPECT_EQ(texts[0].font.height, c.font) << c.n;
    EXPECT_EQ(texts[0].rect.left, c.text.x) << c.n;
    EXPECT_EQ(texts[0].rect.top, c.text.y) << c.n;
    EXPECT_EQ(canvas.font.height, c.font) << "the font height stays set";
  }
}

TEST(CircledNumber, ThePedigreeTableAndTheSheetFollowShowInfluence) {
  for (const CircleOwner owner : {CircleOwner::CrossTable, CircleOwner::Pedigree, CircleOwner::EvalSheet,
                                  CircleOwner::PickUp}) {
    platform::RecordingCanvas canvas;
    DrawCircledNumber(canvas, owner, 1.0, 10, 10, 3, 0);
    const bool gated = owner == CircleOwner::Pedigree || owner == CircleOwner::EvalSheet;
    EXPECT_EQ(canvas.Calls().empty(), gated) << static_cast<int>(owner);
  }
}

}  // namespace
}  // namespace views
