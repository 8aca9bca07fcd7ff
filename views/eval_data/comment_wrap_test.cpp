// Cutting profile comments into lines: the width limit, carriage returns,
// the 199-byte cap, double-byte characters whose trail byte looks like a
// lead byte, and damaged texts that end in half a character.
#include "views/eval_data/comment_wrap.h"

#include <gtest/gtest.h>

#include "platform/recording_canvas.h"
#include "platform/text.h"

namespace views {
namespace {

using platform::Sjis;
using Lines = std::vector<std::string>;

int NoWidth(const std::string&) { return 0; }
// Ten pixels a byte.
int TenPerByte(const std::string& text) { return 10 * static_cast<int>(text.size()); }

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

TEST(CommentWrap, LineEndsWithTheCharacterThatCrossesTheLimit) {
  EXPECT_EQ(WrapComment("abcdefgh", 35, TenPerByte), (Lines{"abcd", "efgh"}));
  EXPECT_EQ(WrapComment("abcdefgh", 40, TenPerByte), (Lines{"abcde", "fgh"}));
  EXPECT_EQ(WrapComment("", 40, TenPerByte), Lines{});
}

TEST(CommentWrap, CarriageReturnLineFeedStartsANewLineAndNeitherIsDrawn) {
  const std::string text = Sjis("　一行目\r\n二行目\r\n\r\n四行目");
  EXPECT_EQ(WrapComment(text, 1000, NoWidth), (Lines{Sjis("　一行目"), Sjis("二行目"), "", Sjis("四行目")}));
  // A lone line feed does not break the line.
  EXPECT_EQ(WrapComment("ab\ncd", 1000, NoWidth), (Lines{"ab\ncd"}));
  // Blanks and control bytes go from both ends; the full-width blank stays.
  EXPECT_EQ(WrapComment(Sjis(" \t　x  "), 1000, NoWidth), (Lines{Sjis("　x")}));
}

TEST(CommentWrap, NoLineHoldsMoreThan199Bytes) {
  const Lines lines = WrapComment(std::string(500, 'a'), 0, NoWidth);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].size(), 199u);
  EXPECT_EQ(lines[1].size(), 199u);
  EXPECT_EQ(lines[2].size(), 102u);
}

// "メ" is 83 81: its trail byte lies in the lead range. Judged byte by byte
// every position would look like the start of a character and no line
// would ever be cut.
TEST(CommentWrap, DoubleByteCharactersAreNeverSplit) {
  const std::string me = Sjis("メ");
  ASSERT_EQ(me, "\x83\x81");
  EXPECT_EQ(WrapComment(Repeat(me, 100), 0, NoWidth), (Lines{Repeat(me, 99), me}));
  // Shifted by one single-byte character, the cap falls after a whole
  // character again.
  EXPECT_EQ(WrapComment("a" + Repeat(me, 150), 0, NoWidth), (Lines{"a" + Repeat(me, 99), Repeat(me, 51)}));
  // "ソ" (83 5C) ends in a backslash byte, which is no line end either.
  const std::string so = Sjis("ソ");
  EXPECT_EQ(WrapComment(Repeat(so, 3), 25, TenPerByte), (Lines{Repeat(so, 2), so}));
}

TEST(CommentWrap, AStrayLeadByteAtTheEndEndsTheText) {
  EXPECT_EQ(WrapComment("abc\x83", 1000, NoWidth), (Lines{"abc\x83"}));
  EXPECT_EQ(WrapComment("\x83", 1000, NoWidth), (Lines{"\x83"}));
  EXPECT_EQ(WrapComment(Sjis("メ") + "\x83", 15, TenPerByte), (Lines{Sjis("メ"), "\x83"}));
}

// With a real font measure every line but the last is just past the limit.
TEST(CommentWrap, LinesFillTheLimitOfARealMeasure) {
  platform::RecordingCanvas canvas;
  canvas.font.height = 12;  // 12 pixels a double-byte character
  const std::string text = Repeat(Sjis("血統"), 60);
  const Lines lines = WrapComment(text, 580, [&](const std::string& s) { return canvas.TextWidth(s); });
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(canvas.TextWidth(lines[0]), 588);  // 49 characters: the 49th crosses 580
  EXPECT_EQ(lines[0] + lines[1] + lines[2], text);
}

}  // namespace
}  // namespace views
