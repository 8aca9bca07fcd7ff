// The cross-horse table's web page byte for byte: four and eight blocks,
// coloured and plain name cells, a horse without crosses, and table texts
// that hold markup characters.
#include "views/cross_table/cross_table_html.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text.h"
#include "views/cross_table/testdata/cross_table_fixture.h"

namespace views {
namespace {

using platform::gui::CrossTblOptionWord;
using testing::CrossTableFixture;

// UTF-8 with "\n" as CP932 with CR LF, the form of the file.
std::string PageBytes(const std::string& utf8) {
  // Each byte of the CP932 text gets a CR in front of it if it is a LF. CP932 trail bytes are
  // never 0x0A, so only real line ends gain the CR.
  std::string bytes;
  for (char c : platform::Sjis(utf8)) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  return bytes;
}

// This is the page up to the opening of the main table, and most tests share it. The title caption
// and the header's name cell both carry the fixture's horse name, and the other header cells carry
// its trainer, birth year and sex.
const std::string kHead = R"(<html>
<head>
<meta http-equiv="Content-Language" content="ja">
<meta http-equiv="Content-Type" content="text/html; charset=shift_jis">
<meta name="GENERATOR" content="Sorrelbrooke">
<title>クロス馬集計表 - テスト号</title>
</head>
<body>
<table border="1" width="100%" height="20">
<tr>
<td width="40%" >馬名 テスト号</td>
<td width="30%" >厩舎 調教師甲</td>
<td width="15%" >生年 2001</td>
<td width="15%" >性別 牝</td>
</tr>
</table>
<div align="left">
<table border="1" width="100%" height="20">
)";

// This is everything after the main table. kinds fills the cross-horse-kinds cell, so the test of
// a horse without crosses passes 0.
std::string Foot(int kinds) {
  return R"(<table border="1" width="100%" height="20">
<tr>
<td width="30%" >馬主 馬主乙</td>
<td width="30%" >生産者 生産者丙</td>
<td width="20%" >勝ち上がり日 2003.06.01</td>
<td width="20%" >クロス馬種類 )" +
         std::to_string(kinds) + R"(</td>
</tr>
</table>
</div>
</body>
)";
}

// ChosenMark 2 gives only row 2's name cell a bgcolor, and row 1 keeps the bare " >". With four
// blocks, row 2's generation 4 and 6 marks fall in the same quarter and join as "(4)'''(6)'".
// Generation 7 is written as a plain number. The total cell is 2 + 3 = 5, padded to four
// characters as "   5".
TEST(CrossTableHtmlTest, FourBlocksWithTheChosenCrossHorseColoured) {
  CrossTableFixture fixture;
  fixture.options[CrossTblOptionWord::ColourBasis] = platform::gui::ByChosenCross;
  fixture.options[CrossTblOptionWord::ChosenMark] = 2;
  const std::string page = CrossTableHtml(fixture.Data());
  EXPECT_EQ(page, PageBytes(kHead + R"(<tr>
<td width="7%"><p align="right">　</p></td>
<td width="22%">馬名</td>
<td width="16%">Ⅰ= 祖父一</td>
<td width="16%">Ⅱ= 祖母二</td>
<td width="16%">Ⅲ= 祖父三</td>
<td width="16%">Ⅳ= 祖母四</td>
<td width="7%"><p align="center">計</td>
</tr>
<tr>
<td width="7%"><p align="right">1</p></td>
<td width="22%" >アエー(1970)</td>
<td width="16%">(3)''''</td>
<td width="16%">(5)''</td>
<td width="16%">　</td>
<td width="16%">　</td>
<td width="7%"><p align="right">2</td>
</tr>
<tr>
<td width="7%"><p align="right">2</p></td>
<td width="22%" bgcolor="#FFCCCC">ビー(1975)=シー(1980)</td>
<td width="16%">　</td>
<td width="16%">　</td>
<td width="16%">(4)'''(6)'</td>
<td width="16%">7</td>
<td width="7%"><p align="right">3</td>
</tr>
<tr>
<td width="100%" colspan ="7">　</br>　</td>
</tr>
<tr>
<td width="29%" colspan="2"><p align="center">種類 = 2</td>
<td width="16%"><p align="center">(4)</td>
<td width="16%"><p align="center">(3)</td>
<td width="16%"><p align="center">(3)</td>
<td width="14%"><p align="center">(1)</td>
<td width="7%"><p align="right">   5</td>
</tr>
</table>
)" + Foot(2)));
  // Decoding the page as CP932 and encoding it again must give back the same bytes, so no byte
  // sequence in the page is invalid.
  EXPECT_EQ(platform::Utf8ToCp932(platform::Cp932ToUtf8(page)), page) << "the page decodes as CP932";
}

// Each grandparent head spans two 8% columns here. The spacer row spans 2 + 8 + 1 = 11 columns.
// Row 1's generation 3 mark moves from the first quarter into the second eighth. With ShowTotal 0,
// the total cell holds only a full-width space.
TEST(CrossTableHtmlTest, EightBlocksWithoutTotalAndUncolouredSireLines) {
  CrossTableFixture fixture;
  fixture.options[CrossTblOptionWord::Blocks] = platform::gui::EightBlocks;
  fixture.options[CrossTblOptionWord::ShowTotal] = 0;
  // These influence degrees put a zero and two-digit values into the totals row, and the test
  // expects them unchanged inside the parentheses.
  fixture.CrossTbl().Influence = {12, 0, 7, 10};
  EXPECT_EQ(CrossTableHtml(fixture.Data()), PageBytes(kHead + R"(<tr>
<td width="7%"><p align="right">　</p></td>
<td width="22%">馬名</td>
<td width="16%" colspan="2">Ⅰ= 祖父一</td>
<td width="16%" colspan="2">Ⅱ= 祖母二</td>
<td width="16%" colspan="2">Ⅲ= 祖父三</td>
<td width="16%" colspan="2">Ⅳ= 祖母四</td>
<td width="7%"><p align="center">計</td>
</tr>
<tr>
<td width="7%"><p align="right">1</p></td>
<td width="22%" >アエー(1970)</td>
<td width="8%">　</td>
<td width="8%">(3)''''</td>
<td width="8%">(5)''</td>
<td width="8%">　</td>
<td width="8%">　</td>
<td width="8%">　</td>
<td width="8%">　</td>
<td width="8%">　</td>
<td width="7%"><p align="right">2</td>
</tr>
<tr>
<td width="7%"><p align="right">2</p></td>
<td width="22%" >ビー(1975)=シー(1980)</td>
<td width="8%">　</td>
<td width="8%">　</td>
<td width="8%">　</td>
<td width="8%">　</td>
<td width="8%">(4)'''</td>
<td width="8%">(6)'</td>
<td width="8%">7</td>
<td width="8%">　</td>
<td width="7%"><p align="right">3</td>
</tr>
<tr>
<td width="100%" colspan ="11">　</br>　</td>
</tr>
<tr>
<td width="29%" colspan="2"><p align="center">種類 = 2</td>
<td width="16%" colspan="2"><p align="center">(12)</td>
<td width="16%" colspan="2"><p align="center">(0)</td>
<td width="16%" colspan="2"><p align="center">(7)</td>
<td width="14%" colspan="2"><p align="center">(10)</td>
<td width="7%"><p align="right">　</td>
</tr>
</table>
)" + Foot(2)));
}

// SetCrosses(1, {}) leaves no main crosses. The spacer row therefore follows the column heads
// directly, the kinds count is 0 and the total is "   0". Only the tail of the page is compared.
TEST(CrossTableHtmlTest, AHorseWithoutCrossesHasTheHeadSpacerAndTotalsOnly) {
  CrossTableFixture fixture;
  fixture.SetCrosses(1, {});
  fixture.CrossTbl().Influence = {0, 0, 0, 0};
  const std::string page = CrossTableHtml(fixture.Data());
  const std::string body = PageBytes(R"(<td width="7%"><p align="center">計</td>
</tr>
<tr>
<td width="100%" colspan ="7">　</br>　</td>
</tr>
<tr>
<td width="29%" colspan="2"><p align="center">種類 = 0</td>
<td width="16%"><p align="center">(0)</td>
<td width="16%"><p align="center">(0)</td>
<td width="16%"><p align="center">(0)</td>
<td width="14%"><p align="center">(0)</td>
<td width="7%"><p align="right">   0</td>
</tr>
</table>
)" + Foot(0));
  // This keeps substr from starting before the page when the page is shorter than the expected
  // tail.
  ASSERT_GE(page.size(), body.size());
  EXPECT_EQ(page.substr(page.size() - body.size()), body);
}

// Markup characters are placed in every text source the page shows: the horse name in the title
// and header, a cross horse from the lookups, a grandparent's name, and the owner record[9].
// PageBytes gives each fragment the page's encoding and CR LF.
TEST(CrossTableHtmlTest, MarkupCharactersInTableTextsAreEscaped) {
  CrossTableFixture fixture;
  fixture.record[0] = platform::Sjis("A<B>&\"C");
  fixture.record[9] = "O&O";
  fixture.lookups.Add(CrossTableFixture::A, "<b>&\"x\"", "1970");
  fixture.lookups.Add(1, "S&S", "1960");
  const std::string page = CrossTableHtml(fixture.Data());
  for (const char* expected : {"<title>クロス馬集計表 - A&lt;B&gt;&amp;&quot;C</title>\n",
                               "<td width=\"40%\" >馬名 A&lt;B&gt;&amp;&quot;C</td>\n",
                               "<td width=\"22%\" >&lt;b&gt;&amp;&quot;x&quot;(1970)</td>\n",
                               "<td width=\"16%\">Ⅰ= S&amp;S</td>\n", "<td width=\"30%\" >馬主 O&amp;O</td>\n"}) {
    EXPECT_NE(page.find(PageBytes(expected)), std::string::npos) << expected;
  }
  // No raw "<b>" anywhere in the page shows that the looked-up name was written escaped and not as
  // markup.
  EXPECT_EQ(page.find("<b>"), std::string::npos);
}

}  // namespace
}  // namespace views
