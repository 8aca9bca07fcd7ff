// The grade, mark and distance texts for every code and for the texts a
// damaged or foreign table may hold, and the birth year of a record.
#include "views/eval_data/eval_texts.h"

#include <gtest/gtest.h>

#include "platform/text.h"

namespace views {
namespace {

using platform::Sjis;

struct CodeCase {
  const char* code;
  const char* text;  // UTF-8
};

TEST(EvalTexts, GradeTextOfEveryCode) {
  const CodeCase cases[] = {
      {"0", ""},   {"1", "3A"}, {"2", "2A"}, {"3", "1A"}, {"4", "3B"},  {"5", "2B"},   {"6", "1B"},
      {"7", "C"},  {"8", ""},   {"9", ""},   {"75", ""},  {"-1", ""},   {"abc", ""},   {"", ""},
      {"3x", ""},  {" 2 ", "2A"}, {"+7", "C"}, {"0x3", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(GradeText(c.code), Sjis(c.text)) << '"' << c.code << '"';
}

TEST(EvalTexts, MarkTextOfEveryCode) {
  const CodeCase cases[] = {
      {"0", ""}, {"1", "◎"}, {"2", "○"},  {"3", "□"}, {"4", "△"},  {"5", "×"},
      {"6", ""}, {"7", ""},  {"-3", ""},  {"", ""},   {"◎", ""},  {"99999999999", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(MarkText(c.code), Sjis(c.text)) << '"' << c.code << '"';
}

// The distance grid's order is not the mark order: "4" is the best.
TEST(EvalTexts, DistanceMarkTextOnlyForTheThreeCodes) {
  const CodeCase cases[] = {
      {"2", "○"}, {"3", "□"}, {"4", "◎"}, {"1", ""}, {"5", ""}, {"", ""}, {" 2", ""}, {"02", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DistanceMarkText(c.code), Sjis(c.text)) << '"' << c.code << '"';
}

TEST(EvalTexts, BirthYearIsTheNumberAtTheStart) {
  const struct {
    const char* year;
    int expected;
  } cases[] = {{"1990", 1990}, {"1989", 1989}, {"", 0}, {"0000", 0}, {"1995年", 1995}, {"ab", 0}, {" 2001", 2001}};
  for (const auto& c : cases) {
    database::HorseRecord rec;
    rec[2] = c.year;
    EXPECT_EQ(BirthYearOf(rec), c.expected) << '"' << c.year << '"';
  }
}

// Influence slots read "−1 when not a number"; grade and mark codes read 0.
TEST(EvalTexts, CodeValueIsStrict) {
  EXPECT_EQ(CodeValue("12", -1), 12);
  EXPECT_EQ(CodeValue("0", -1), 0);
  EXPECT_EQ(CodeValue("", -1), -1);
  EXPECT_EQ(CodeValue("1a", -1), -1);
}

TEST(EvalTexts, ItemsReadTheResultSlotLayout) {
  const auto& items = EvalItems();
  const int marks[] = {1, 3, 5, 7, 9, 15, 18, 20, 22, 24};
  const int comments[] = {2, 4, 6, 8, 14, 16, 19, 21, 23, 25};
  for (int k = 0; k < kEvalItemCount; ++k) {
    EXPECT_EQ(items[k].markSlot, marks[k]) << k;
    EXPECT_EQ(items[k].commentSlot, comments[k]) << k;
    EXPECT_EQ(items[k].graphLabel.empty(), k >= kGraphItemCount) << k;
  }
  EXPECT_EQ(items[kKindItem].secondCommentSlot, 17);
  EXPECT_EQ(items[4].listLabel, Sjis("⑤影響度ﾊﾞﾗﾝｽ"));
  EXPECT_EQ(DistanceColumnLabels()[1], "6\x81\x60" "7F");  // "～" is 81 60 in CP932
}

}  // namespace
}  // namespace views
