// The item rules of TextString: tokens, words, pairs, trimming, conversions.
#include "updater/text_string.h"

#include <gtest/gtest.h>

namespace updater {
namespace {

TEST(TextStringTokens, CountsAndRuns) {
  struct Case {
    const char* text;
    int first, last;
    const char* separator;
    const char* expected;
  } cases[] = {
      {"a,,b", 1, 1, ",", ""},
      {"a,,b", 2, 2, ",", "b"},
      {"C:\\dir\\file.txt", -1, -1, "\\", "file.txt"},
      {"C:\\dir\\file.txt", 0, -2, "\\", "C:\\dir"},
      {"/opt/app/updater", 0, -2, "/", "/opt/app"},
      {"a,b,c", 1, 99, ",", "b,c"},   // a last index past the end runs to the end
      {"a,b,c", 3, 3, ",", ""},       // a first index past the end gives nothing
      {"a,b,c", -4, -1, ",", ""},     // still negative after adding the count
      {"", -1, -1, ",", ""},
      {"a::b::c", 1, 1, "::", "b"},  // a separator of several bytes
      {"a,b", 0, 0, "", ""},          // an empty separator finds no token
      {"C:\\表示\\a.exe", -1, -1, "\\", "a.exe"},
      {"C:\\表示\\a.exe", 1, 1, "\\", "表示"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TextString(c.text).Tokens(c.first, c.last, c.separator).Str(), c.expected);
  }
  EXPECT_EQ(TextString("").TokenCount(","), 0);
  EXPECT_EQ(TextString("x").TokenCount(","), 1);
  EXPECT_EQ(TextString(",").TokenCount(","), 2);
  EXPECT_EQ(TextString("a,b,").TokenCount(","), 3);
}

// Tokens taken one after another, as a procedure walks its list: the same
// tokens as TextString::Token gives, and going back starts over.
TEST(TextStringTokens, Cursor) {
  const TextString list("a, b,,c,");
  TokenCursor tokens(list, ",");
  for (int i : {0, 1, 2, 3, 4, 5, 1, 0, 4}) EXPECT_EQ(tokens[i].Str(), list.Token(i, ",").Str()) << i;
  EXPECT_EQ(tokens[4].Str(), "");  // after the last separator
  EXPECT_EQ(tokens[5].Str(), "");  // past the end
  const TextString empty("");
  TokenCursor none(empty, ",");
  EXPECT_EQ(none[0].Str(), "");
  const TextString wide("a::b::c");
  TokenCursor byTwo(wide, "::");
  EXPECT_EQ(byTwo[2].Str(), "c");
  EXPECT_EQ(byTwo[1].Str(), "b");
}

TEST(TextStringTokens, Replace) {
  TextString path("C:\\a.b\\prog.exe");
  EXPECT_TRUE(path.ReplaceToken(-1, ".", "ini"));
  EXPECT_EQ(path.Str(), "C:\\a.b\\prog.ini");

  TextString list("a,b,c");
  EXPECT_TRUE(list.ReplaceTokens(0, 1, ",", "x"));
  EXPECT_EQ(list.Str(), "x,c");
  EXPECT_FALSE(list.ReplaceToken(5, ",", "y"));
  EXPECT_EQ(list.Str(), "x,c");
}

TEST(TextStringWords, QuotesStayAndBlanksCount) {
  TextString quoted("\"a b\" c");
  EXPECT_EQ(quoted.WordCount(), 2);
  EXPECT_EQ(quoted.Word(0).Str(), "\"a b\"");
  EXPECT_EQ(quoted.Word(1).Str(), "c");
  EXPECT_EQ(TextString("a  b").WordCount(), 3);
  EXPECT_EQ(TextString("a  b").Word(1).Str(), "");
  EXPECT_EQ(TextString("\"a\"b c").WordCount(), 1);  // ends only at a blank right after a quote
  EXPECT_EQ(TextString("").WordCount(), 0);
  EXPECT_EQ(TextString("a b c").Words(1, -1).Str(), "b c");
}

TEST(TextStringPairs, TopLevelPairsOnly) {
  TextString text("x<Win>\\y<Sys>");
  EXPECT_EQ(text.EnclosedCount("<", ">"), 2);
  EXPECT_EQ(text.Enclosed(0, "<", ">").Str(), "<Win>");
  EXPECT_EQ(text.Enclosed(-1, "<", ">").Str(), "<Sys>");
  EXPECT_TRUE(text.ReplaceEnclosed(1, "<", ">", "S"));
  EXPECT_EQ(text.Str(), "x<Win>\\yS");

  EXPECT_EQ(TextString("x > y <Src>").EnclosedCount("<", ">"), 0);  // a stray closer ends counting
  TextString nested("<a<b>c>");
  EXPECT_EQ(nested.EnclosedCount("<", ">"), 1);
  EXPECT_EQ(nested.Enclosed(0, "<", ">").Str(), "<a<b>c>");
  TextString open("<a> <b");
  EXPECT_EQ(open.EnclosedCount("<", ">"), 1);
  EXPECT_EQ(open.EnclosedRange(0, 1, "<", ">").Str(), "<a> <b");  // an unclosed pair runs to the end
  EXPECT_EQ(TextString("{?App\\x}").Enclosed(0, "{", "}").Str(), "{?App\\x}");
}

TEST(TextStringTrim, RemovesRepeatedCopiesIgnoringCase) {
  EXPECT_EQ(TextString("\"\"name\"\"").Trim("\"").Str(), "name");
  EXPECT_EQ(TextString("   ").Trim(" ").Str(), "");
  EXPECT_EQ(TextString("\t x \t").Trim(" ").Str(), "\t x \t");
  EXPECT_EQ(TextString("xXaXx").Trim("x").Str(), "a");
  EXPECT_EQ(TextString("/opt/;;").Trim("", ";").Str(), "/opt/");
}

TEST(TextStringConversions, IntAndHex) {
  struct HexCase {
    const char* text;
    std::uint32_t value;
  } hexes[] = {{"0x20", 32}, {"20", 0}, {"0X20", 0}, {"", 0}, {"0x1", 1}, {"0x-1", 0xFFFFFFFFu}};
  for (const auto& c : hexes) EXPECT_EQ(TextString(c.text).ToHex(), c.value) << c.text;
  struct IntCase {
    const char* text;
    int value;
  } ints[] = {{" 12ab", 12}, {"ab", 0}, {"-3", -3}, {"+7", 7}, {"99999999999", 2147483647}, {"", 0}};
  for (const auto& c : ints) EXPECT_EQ(TextString(c.text).ToInt(), c.value) << c.text;
}

TEST(TextStringMisc, EqualityReplaceAllAndFormat) {
  EXPECT_TRUE(TextString("Exist") == TextString("EXIST"));
  EXPECT_FALSE(TextString("Exist") == TextString("EXISTS"));
  TextString text("a%nb%tc%n");
  EXPECT_TRUE(text.ReplaceAll("%n", "\n"));
  EXPECT_FALSE(text.ReplaceAll("%x", "?"));
  EXPECT_EQ(text.Str(), "a\nb%tc\n");
  EXPECT_EQ(TextString("aaaa").Count("aa"), 2);
  std::string longPath(3000, 'p');
  EXPECT_EQ(TextString().Format("<%s>", longPath.c_str()).Length(), 3002);  // no length limit
  EXPECT_EQ(TextString().FormatResource(12, "f", 0x20u).Str(),
            "ファイル属性の変更に失敗しました。\n\nファイル：\"f\"\n属性：0x00000020");
  EXPECT_EQ(TextString("abc").Mid(-2, -1).Str(), "bc");
  EXPECT_EQ(TextString("abc").Mid(1, 5).Str(), "");
}

}  // namespace
}  // namespace updater
