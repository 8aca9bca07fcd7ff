// The pedigree table's web page: a small six-generation page byte for byte
// (Shift-JIS, CR LF, cell widths, rowspans, colours), the nine-generation
// structure, the cell texts' rules, escaping, and the file written.
#include "views/pedigree/pedigree_html.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/message_text.h"
#include "platform/paradox_test_support.h"
#include "platform/text.h"
#include "views/pedigree/testdata/pedigree_fixture.h"

namespace views {
namespace {

using platform::Sjis;
using platform::gui::CrossOptionWord;
using testing::PedigreeFixture;

// Binary mode keeps the CR LF pairs. A missing file gives an empty string, which the golden test
// rejects.
std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The lines of a page, CR LF taken off; fails on a bare LF.
std::vector<std::string> Lines(const std::string& page) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < page.size()) {
    const std::size_t end = page.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "the page does not end with CR LF";
    if (end == std::string::npos) break;
    lines.push_back(page.substr(start, end - start));
    EXPECT_EQ(lines.back().find('\n'), std::string::npos);
    start = end + 2;
  }
  return lines;
}

class PedigreeHtmlTest : public ::testing::Test {
 protected:
  // Each test starts from a six-generation page with birth years, influence and colours by the
  // chosen cross. The tests change these words to switch them.
  PedigreeHtmlTest() {
    fixture_.options[CrossOptionWord::Generations] = platform::gui::SixGenerations;
    fixture_.options[CrossOptionWord::ShowBirthYear] = 1;
    fixture_.options[CrossOptionWord::ShowInfluence] = 1;
    fixture_.options[CrossOptionWord::ColourCells] = 1;
    fixture_.options[CrossOptionWord::ColourBasis] = platform::gui::ByChosenCross;
  }

  PedigreeFixture fixture_;
};

TEST_F(PedigreeHtmlTest, ASmallSixGenerationPageByteForByte) {
  // A horse whose dam's side is unknown from generation 4 on, with a main
  // cross at (3, 1) and (5, 9) and a generation-gap cross at (4, 3).
  for (int g = 4; g <= 9; ++g) {
    // From PowersOfTwo[g] / 2 on lies the dam's half of generation g, e.g. positions 8 to 15 for g
    // 4. Zeroing through g 9 leaves those ancestors without a horse.
    for (int p = database::PowersOfTwo[g] / 2; p < database::PowersOfTwo[g]; ++p) fixture_.Table().Ancestors[g][p] = 0;
  }
  fixture_.SetCrosses(2, {{1, 3, 1}, {1, 5, 9}, {2, 4, 3}});
  // One degree per grandparent, in position order.
  fixture_.Table().Influence = {14, 9, 0, 3};
  fixture_.record[0] = Sjis("サンプルホース");
  fixture_.record[2] = "2001";
  fixture_.record[3] = Sjis("牝");
  fixture_.record[7] = Sjis("調教師");
  fixture_.record[9] = Sjis("馬主");
  fixture_.record[10] = Sjis("生産者");
  fixture_.record[11] = "2003/08/01";
  // Comparing the lines first makes a mismatch readable line by line. The byte comparison after it
  // also catches differing line ends.
  const std::string page = PedigreeHtml(fixture_.Data());
  const std::string golden = ReadFile(MAREBOOK_SOURCE_DIR "/views/pedigree/testdata/pedigree6.html");
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(Lines(page), Lines(golden));
  EXPECT_EQ(page, golden);
}

TEST_F(PedigreeHtmlTest, RowsHoldTheCellsThatStartInThem) {
  const auto lines = Lines(PedigreeHtml(fixture_.Data()));
  // Cells per row, and the first cell of rows 0, 1 and 32.
  std::vector<int> cells;
  std::vector<std::string> firsts;
  for (const std::string& line : lines) {
    if (line == "<tr>") {
      cells.push_back(0);
      firsts.emplace_back();
    } else if (line.starts_with("<td") && !cells.empty()) {
      // Counts the cells of the current row and keeps its first cell's line.
      if (cells.back()++ == 0) firsts.back() = line;
    }
  }
  // The header and footer tables have a row each around the 64 rows.
  ASSERT_EQ(cells.size(), 66u);
  const std::vector<int> body(cells.begin() + 1, cells.end() - 1);
  EXPECT_EQ(body[0], 6);
  EXPECT_EQ(body[1], 1);
  // Row 2 is a multiple of the generation-5 span (2) and of the generation-6 span (1).
  EXPECT_EQ(body[2], 2);
  EXPECT_EQ(body[32], 6);
  int total = 0;
  for (int n : body) total += n;
  // 126 = 2 + 4 + 8 + 16 + 32 + 64, one cell per ancestor.
  EXPECT_EQ(total, 126);
  // firsts is shifted by one for the header row: firsts[1] is pedigree row 0, firsts[33] is row
  // 32.
  EXPECT_TRUE(firsts[1].starts_with("<td width=\"17%\" rowspan=\"32\" >N101000")) << firsts[1];
  EXPECT_TRUE(firsts[2].starts_with("<td width=\"16%\" >N106001")) << firsts[2];
  EXPECT_TRUE(firsts[33].starts_with("<td width=\"17%\" rowspan=\"32\" >N101001")) << firsts[33];
}

TEST_F(PedigreeHtmlTest, NineGenerations) {
  fixture_.options[CrossOptionWord::Generations] = platform::gui::NineGenerations;
  fixture_.options[CrossOptionWord::ColourCells] = 0;
  const std::string page = PedigreeHtml(fixture_.Data());
  const auto lines = Lines(page);
  int rows = 0;
  int cells = 0;
  for (const std::string& line : lines) {
    rows += line == "<tr>" ? 1 : 0;
    // With ColourCells off no bgcolor sits between the width and ">". Spanning cells of either
    // width and the unspanned last generation are counted together, 2 + 4 + … + 512 = 1022.
    cells += line.starts_with("<td width=\"1") && line.find("rowspan") != std::string::npos ? 1 : 0;
    cells += line.starts_with("<td width=\"11%\" >") ? 1 : 0;
  }
  EXPECT_EQ(rows, 512 + 2);
  EXPECT_EQ(cells, 1022);
  EXPECT_NE(page.find(Sjis("<title>９代血統表 - </title>")), std::string::npos);
  // Row 0 opens with the sire, whose span covers half the 512 rows.
  EXPECT_NE(page.find("<tr>\r\n<td width=\"12%\" rowspan=\"256\" >N101000"), std::string::npos);
  EXPECT_NE(page.find("<td width=\"11%\" rowspan=\"128\" >"), std::string::npos);
  // In the first two rows, generation 8 position 0 spans both rows, so row 1 holds only generation
  // 9 position 1.
  EXPECT_NE(page.find("<td width=\"11%\" rowspan=\"2\" >N108000</td>\r\n<td width=\"11%\" >N109000</td>\r\n</tr>\r\n"
                      "<tr>\r\n<td width=\"11%\" >N109001</td>\r\n</tr>"),
            std::string::npos);
  EXPECT_EQ(fixture_.source.nameLookups, 1022);
  EXPECT_EQ(fixture_.source.yearLookups, 30);
}

TEST_F(PedigreeHtmlTest, CellTexts) {
  fixture_.Table().Influence = {4, 11, 0, 2};
  // Id 0 gives a blank cell that still carries the year's break, with an empty year after it.
  fixture_.Table().Ancestors[3][2] = 0;
  const auto data = fixture_.Data();
  const std::string year = "</br>" + Sjis("　　　");
  EXPECT_EQ(HtmlCellText(data, 3, 2), Sjis("　") + year);
  EXPECT_EQ(HtmlCellText(data, 4, 0), "N104000" + year + "Y104000");
  EXPECT_EQ(HtmlCellText(data, 5, 0), "N105000");
  // Positions 0 and 2 carry the degree in front, position 1 behind it.
  EXPECT_EQ(HtmlCellText(data, 2, 0), Sjis("　　(4)</br></br>N102000") + year + "Y102000");
  EXPECT_EQ(HtmlCellText(data, 2, 1), "N102001" + year + Sjis("Y102001</br></br>　　(11)"));
  EXPECT_EQ(HtmlCellText(data, 2, 2), Sjis("　　(0)</br></br>N102002") + year + "Y102002");

  fixture_.options[CrossOptionWord::ShowBirthYear] = 0;
  fixture_.options[CrossOptionWord::ShowInfluence] = 0;
  EXPECT_EQ(HtmlCellText(fixture_.Data(), 2, 3), "N102003");
  // With both words off, a blank name is still one full-width blank.
  EXPECT_EQ(HtmlCellText(fixture_.Data(), 3, 2), Sjis("　"));
}

TEST_F(PedigreeHtmlTest, BlankNamesShowAFullWidthBlank) {
  class BlankNames final : public testing::NamingSource {
   public:
    // Even ids give half-width spaces, odd ones full-width blanks. Either kind collapses to one
    // full-width blank.
    std::string GetNameById(int id) override { return id % 2 == 0 ? "  " : Sjis("　　"); }
  } blanks;
  fixture_.options[CrossOptionWord::ShowBirthYear] = 0;
  // The fixture's parts with the blank-name source in place of its own.
  const PedigreePageData data{fixture_.Table(), fixture_.record, fixture_.options, fixture_.Marks(),
                              fixture_.Data().SdList, blanks};
  EXPECT_EQ(HtmlCellText(data, 5, 0), Sjis("　"));
  EXPECT_EQ(HtmlCellText(data, 5, 1), Sjis("　"));
}

TEST_F(PedigreeHtmlTest, NamesFromTheTablesCannotBreakThePage) {
  class MarkupNames final : public testing::NamingSource {
   public:
    std::string GetNameById(int) override { return "<b>A&B \"C\"</b>"; }
    // Every look-up, names and birth years alike, returns markup, so the test can check that each
    // is escaped.
    void GetHorseRecord(int, database::HorseRecord& rec) override { rec[2] = "<i>"; }
  } markup;
  fixture_.record[0] = "<script>x</script>";
  fixture_.record[9] = "O&\"";
  const PedigreePageData data{fixture_.Table(), fixture_.record, fixture_.options, fixture_.Marks(),
                              fixture_.Data().SdList, markup};
  const std::string page = PedigreeHtml(data);
  EXPECT_EQ(page.find("<b>"), std::string::npos);
  EXPECT_EQ(page.find("<i>"), std::string::npos);
  EXPECT_EQ(page.find("<script>"), std::string::npos);
  EXPECT_NE(page.find("&lt;b&gt;A&amp;B &quot;C&quot;&lt;/b&gt;"), std::string::npos);
  // The birth year's markup, escaped, after the three blanks that precede every year.
  EXPECT_NE(page.find(Sjis("　　　&lt;i&gt;")), std::string::npos);
  // The horse's name goes into the title escaped.
  EXPECT_NE(page.find("&lt;script&gt;x&lt;/script&gt;</title>"), std::string::npos);
  EXPECT_NE(page.find("O&amp;&quot;</td>"), std::string::npos);
}

TEST_F(PedigreeHtmlTest, ColoursFollowTheBasis) {
  fixture_.SetCrosses(2, {{1, 3, 1}, {2, 4, 3}});
  fixture_.Table().Ancestors[3][0] = 1062;
  // data holds references to fixture_.options, so the option changes below take effect without
  // rebuilding it.
  auto data = fixture_.Data();
  EXPECT_EQ(HtmlBgColor(data, 3, 1), "bgcolor=\"#FFCCCC\"");
  // The generation-gap cross gets a lighter colour than the main cross at (3, 1).
  EXPECT_EQ(HtmlBgColor(data, 4, 3), "bgcolor=\"#FFF4F4\"");
  EXPECT_EQ(HtmlBgColor(data, 3, 0), "");
  fixture_.options[CrossOptionWord::ColourScheme] = 1;
  EXPECT_EQ(HtmlBgColor(data, 3, 1), "bgcolor=\"#CEECFF\"");
  EXPECT_EQ(HtmlBgColor(data, 4, 3), "bgcolor=\"#F5F1FF\"");
  // With ChosenMark 2, (3, 1) loses its colour and the gap cross takes the scheme's strong colour.
  fixture_.options[CrossOptionWord::ChosenMark] = 2;
  EXPECT_EQ(HtmlBgColor(data, 3, 1), "");
  EXPECT_EQ(HtmlBgColor(data, 4, 3), "bgcolor=\"#CEECFF\"");

  fixture_.options[CrossOptionWord::ColourBasis] = platform::gui::BySireLine;
  // The sire-line basis colours (3, 0), whose id is set above, and its son at (2, 0).
  EXPECT_EQ(HtmlBgColor(data, 3, 0), "bgcolor=\"#FFCCCC\"");
  EXPECT_EQ(HtmlBgColor(data, 2, 0), "bgcolor=\"#FFCCCC\"");
  EXPECT_EQ(HtmlBgColor(data, 1, 1), "");  // a dam, and white
  fixture_.options[CrossOptionWord::ColourBasis] = platform::gui::ByChefDeRace;
  // The chef-de-race basis gives no colour in the web page.
  EXPECT_EQ(HtmlBgColor(data, 3, 0), "");
  fixture_.options[CrossOptionWord::ColourBasis] = platform::gui::BySireLine;
  fixture_.options[CrossOptionWord::ColourCells] = 0;
  EXPECT_EQ(HtmlBgColor(data, 3, 0), "");
}

TEST_F(PedigreeHtmlTest, SavingWritesThePageOrSaysItCouldNot) {
  platform::paradox::testing::ScratchFolder folder;
  const auto file = folder.Path() / "pedigree.html";
  platform::paradox::testing::WriteBytes(file, "old page");
  // An existing file is replaced, and success returns an empty message.
  EXPECT_EQ(SavePedigreeHtml(file, fixture_.Data()), "");
  EXPECT_EQ(ReadFile(file), PedigreeHtml(fixture_.Data()));
  const auto missing = folder.Path() / "missing" / "pedigree.html";
  // A missing folder fails the save. Its message is joined by bare CR, with the path in the
  // middle.
  EXPECT_EQ(SavePedigreeHtml(missing, fixture_.Data()),
            Sjis("ﾌｧｲﾙが開けません。\r") + platform::PathInText(missing) + Sjis("\rファイルまたはフォルダがありません。"));
}

}  // namespace
}  // namespace views
