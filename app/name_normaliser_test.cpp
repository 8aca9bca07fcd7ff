// The name normaliser against its worked cases and, for every half-width
// kana with and without a mark, against Unicode's compatibility form.
#include "app/name_normaliser.h"

#include <gtest/gtest.h>

#include <QString>

#include "platform/text.h"

namespace app {
namespace {

using platform::Sjis;

QString Unicode(const std::string& cp932) { return QString::fromStdString(platform::Cp932ToUtf8(cp932)); }

TEST(NameNormaliser, WorkedCases) {
  struct Case {
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {Sjis("ｶﾞﾝ"), Sjis("ガン")},
      {Sjis("ﾊﾟﾊﾟ"), Sjis("パパ")},
      {Sjis("ｳﾞｨ"), Sjis("ヴィ")},
      {"Ab 1.", Sjis("Ａｂ　１．")},
      {Sjis("ｱﾞ"), Sjis("ア")},
      {Sjis("ﾞ"), ""},
      {Sjis("ﾟﾟ"), ""},
      {"A" + Sjis("ﾞ"), Sjis("Ａ")},
      {",_:;@\\^`{|}~\"%", ",_:;@\\^`{|}~\"%"},
      {Sjis("ｰ･"), Sjis("ー・")},
      {"-'", std::string("\x81\x7C\x81\x66")},  // "－" and "’", not the IBM apostrophe
      {"#$[]&*+<>/=?!()", Sjis("＃＄［］＆＊＋＜＞／＝？！（）")},
      {Sjis("ア"), Sjis("ア")},                // 83 41: the trail byte looks like 'A'
      {std::string("\x83\xB6"), std::string("\x83\xB6")},  // a trail byte that looks like ｶ
      {std::string("x\x83"), Sjis("ｘ") + "\x83"},          // a lead byte at the end stands alone
      {std::string("\xA1\xA2\xA3\xA4\x80\xA0\xFD\xFE\xFF\x01\x7F", 11),
       std::string("\xA1\xA2\xA3\xA4\x80\xA0\xFD\xFE\xFF\x01\x7F", 11)},
      {Sjis("ルーラー"), Sjis("ルーラー")},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NormaliseToFullWidth(c.input), c.expected) << platform::Cp932ToUtf8(c.input);
  }
}

TEST(NameNormaliser, DigitsAndLettersBecomeTheirFullWidthForms) {
  for (char c : std::string("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) {
    const std::string output = NormaliseToFullWidth(std::string(1, c));
    EXPECT_EQ(Unicode(output), QString(QChar(0xFF00 + c - 0x20))) << c;
  }
}

// Every half-width kana alone and followed by each mark: where Unicode
// composes the pair into one character, that character is the output;
// otherwise (or where Shift-JIS lacks that character, as for ヷ) the mark is
// dropped and the kana alone comes out.
TEST(NameNormaliser, EveryKanaPatternIsTheCompatibilityFormOfItsInput) {
  int singles = 0;
  int pairs = 0;
  for (int c = 0xA6; c <= 0xDD; ++c) {
    if (c == 0xB0) continue;  // a symbol
    const std::string alone(1, static_cast<char>(c));
    const QString aloneForm = Unicode(alone).normalized(QString::NormalizationForm_KC);
    EXPECT_EQ(Unicode(NormaliseToFullWidth(alone)), aloneForm) << std::hex << c;
    ++singles;
    for (unsigned char mark : {0xDE, 0xDF}) {
      const std::string marked = alone + static_cast<char>(mark);
      const QString composed = Unicode(marked).normalized(QString::NormalizationForm_KC);
      const QString output = Unicode(NormaliseToFullWidth(marked));
      const bool inShiftJis =
          platform::Utf8ToCp932(composed.toStdString()).find('?') == std::string::npos;
      if (composed.size() == 1 && inShiftJis) {
        EXPECT_EQ(output, composed) << std::hex << c << ' ' << int(mark);
        ++pairs;
      } else {
        EXPECT_EQ(output, aloneForm) << std::hex << c << ' ' << int(mark);
      }
    }
  }
  EXPECT_EQ(singles, 55);
  EXPECT_EQ(pairs, 26);
}

}  // namespace
}  // namespace app
