/*
 * Checks the CP932 text helpers on fixed cases: conversion between UTF-8 and CP932 both ways, lead
 * bytes, walking characters, search that keeps to character boundaries, Latin-only case folding,
 * cutting to whole characters, integer and number parsing, and six-digit IDs. The tests share no
 * state.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Spells out exact CP932 bytes, including those above 0x7F, as a string to compare against.
std::string Bytes(std::initializer_list<unsigned char> bytes) {
  return std::string(bytes.begin(), bytes.end());
}

TEST(Text, KnownTextsConvertToTheirCp932Bytes) {
  struct Case {
    const char* utf8;
    std::string cp932;
  };
  const Case cases[] = {
      {"①", Bytes({0x87, 0x40})},
      {"～", Bytes({0x81, 0x60})},
      {"Ⅰ", Bytes({0x87, 0x54})},
      {"－", Bytes({0x81, 0x7C})},
      {"ルー", Bytes({0x83, 0x8B, 0x81, 0x5B})},
      {"馬名", Bytes({0x94, 0x6E, 0x96, 0xBC})},
      {"ｾﾝ", Bytes({0xBE, 0xDD})},
      {"ABC 12", "ABC 12"},
  };
  // Each case runs both ways, so its bytes must also decode back to the same UTF-8.
  for (const auto& c : cases) {
    EXPECT_EQ(Sjis(c.utf8), c.cp932) << c.utf8;
    EXPECT_EQ(Cp932ToUtf8(c.cp932), c.utf8) << c.utf8;
  }
}

TEST(Text, BytesWithoutCharacterDecodeToReplacement) {
  // The trailing 0x82 is a lead byte with no second byte, so it decodes to U+FFFD (EF BF BD).
  EXPECT_EQ(Cp932ToUtf8(Bytes({'A', 0x82})), "A\xEF\xBF\xBD");
  EXPECT_EQ(Utf8ToCp932("a\xF0\x9F\x90\x8E" "b"), "a?b");  // a horse emoji has no CP932 form
}

TEST(Text, LeadBytes) {
  for (unsigned char c : {0x80, 0xA0, 0xFD, 0x40, 0x00}) EXPECT_FALSE(IsLeadByte(c)) << int(c);
  for (unsigned char c : {0x81, 0x9F, 0xE0, 0xFC}) EXPECT_TRUE(IsLeadByte(c)) << int(c);
}

TEST(Text, CharactersAreWalkedWithALoneLeadByteAtTheEnd) {
  std::vector<std::string> chars;
  // The lone lead byte at the end comes out as a piece of its own, which makes four pieces.
  ForEachChar(Bytes({'A', 0x83, 0x8B, 0xB1, 0x83}), [&](std::string_view c) { chars.emplace_back(c); });
  ASSERT_EQ(chars.size(), 4u);
  EXPECT_EQ(chars[1], Bytes({0x83, 0x8B}));
  EXPECT_EQ(chars[3], Bytes({0x83}));
}

TEST(Text, FindStaysOnCharacterBoundaries) {
  EXPECT_EQ(FindText(Sjis("ルー"), Sjis("求")), std::string_view::npos);
  EXPECT_EQ(FindText(Sjis("ルーラー"), Sjis("ラ")), 4u);
  EXPECT_EQ(FindText(Sjis("普@"), Sjis("　")), std::string_view::npos);  // 95 81 40 holds no 81 40 blank
  // From offset 2 the '@' at 1 is skipped and the one at 3 is found.
  EXPECT_EQ(FindText("a@b@", "@", 2), 3u);
  EXPECT_TRUE(ContainsText("abc", ""));
}

TEST(Text, CaseFoldTouchesLatinLettersOnly) {
  EXPECT_EQ(FoldCase("abcXYZ1"), "ABCXYZ1");
  EXPECT_EQ(FoldCase(Sjis("ａｂｚＡ")), Sjis("ＡＢＺＡ"));
  EXPECT_EQ(FoldCase(Sjis("セ")), Sjis("セ"));  // 83 5A, not 83 7A "ホ"
  EXPECT_EQ(FoldCase(Sjis("ク")), Sjis("ク"));  // 83 4E, not 83 6E "ハ"
  EXPECT_TRUE(EqualsIgnoringCase(Sjis("ｓｅｉｎｅｎ"), Sjis("ＳＥＩＮＥＮ")));
  EXPECT_FALSE(EqualsIgnoringCase(Sjis("セ"), Sjis("ホ")));
}

TEST(Text, CutKeepsWholeCharacters) {
  // Three bytes would split the second two-byte character, so it is dropped whole.
  EXPECT_EQ(CutToBytes(Sjis("馬名"), 3), Sjis("馬"));
  EXPECT_EQ(CutToBytes(Sjis("馬名"), 4), Sjis("馬名"));
  EXPECT_EQ(CutToBytes("abc", 0), "");
}

TEST(Text, WholeTextIntegers) {
  struct Case {
    const char* text;
    int expected;
  };
  // Anything but a whole, in-range decimal integer, with an optional sign and surrounding blanks,
  // gives the fallback; 2147483648 is one past the int maximum.
  const Case cases[] = {
      {"1990", 1990}, {" -12 ", -12}, {"+7", 7}, {"", -1},       {"12a", -1},
      {"0x10", -1},   {"inf", -1},    {"nan", -1}, {"1e3", -1},  {"2147483648", -1},
      {"-2147483648", -2147483648},   {"-", -1},   {"3.5", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseIntOr(c.text, -1), c.expected) << '"' << c.text << '"';
}

TEST(Text, LeadingIntegers) {
  struct Case {
    const char* text;
    int expected;
  };
  // Reading stops at the first non-digit, so "0x1F" gives 0; text without digits gives 0, and
  // overflow clamps to the int maximum.
  const Case cases[] = {
      {"1990年", 1990}, {" 42abc", 42}, {"-5-", -5}, {"", 0}, {"abc", 0},
      {"0x1F", 0},      {"inf", 0},     {"99999999999", 2147483647},
  };
  for (const auto& c : cases) EXPECT_EQ(LeadingInt(c.text), c.expected) << '"' << c.text << '"';
}

TEST(Text, LeadingNumbers) {
  struct Case {
    const char* text;
    double expected;
  };
  // "1e" has no exponent digits, so reading stops before the e.
  const Case cases[] = {
      {"3.25kg", 3.25}, {"-0.5", -0.5}, {"1E+20", 1e20}, {"1e", 1.0}, {".5", 0.5},
      {"", 0.0},        {"nan", 0.0},   {"inf", 0.0},    {"0x10", 0.0}, {"12", 12.0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.expected) << '"' << c.text << '"';
}

TEST(Text, IdTextHasSixDigits) {
  EXPECT_EQ(IdText(42), "000042");
  EXPECT_EQ(IdText(1000002), "1000002");
}

}  // namespace
}  // namespace platform
