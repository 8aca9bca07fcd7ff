// Writing the cross-horse table's web page.
#include "views/cross_table/cross_table_html.h"

#include <array>

#include "platform/text.h"
#include "views/html/html_page.h"

namespace views {
namespace {

constexpr const char* kNameLabel = "馬名";
constexpr const char* kTotalLabel = "計";
constexpr std::array<const char*, 4> kGrandparentLabels = {"Ⅰ= ", "Ⅱ= ", "Ⅲ= ", "Ⅳ= "};
constexpr const char* kKindsPrefix = "種類 = ";
// What an empty cell holds: one full-width blank.
constexpr const char* kEmptyCell = "　";
constexpr const char* kSpacerCell = "　</br>　";

}  // namespace

// The page is written top to bottom: head row of grandparents, one row per cross kind, a spacer
// row, then a totals row, with the foot given the number of kinds.
std::string CrossTableHtml(const CrossTableData& data) {
  using platform::Sjis;
  const int blocks = BlockCount(data.CrossTblOptions);
  // With eight blocks each grandparent spans two 8% cells (colspan 2); with four, one 16% cell per
  // quarter.
  const bool eight = blocks == 8;
  const std::vector<CrossTableRow> rows = BuildCrossTableRows(data.CrossTbl, blocks, data.Lookups);
  // One row per kind, so this same count fills the totals row and the page foot.
  const int kinds = static_cast<int>(rows.size());
  const std::string empty = Sjis(kEmptyCell);

  HtmlPage page;
  WriteHtmlPageHead(page, Sjis(kCrossTableHtmlCaption), data.HorseRec);

  // Head row: the four grandparents over their quarters.
  page.Line("<tr>");
  page.Line({"<td width=\"7%\"><p align=\"right\">", empty, "</p></td>"});
  page.Line({"<td width=\"22%\">", Sjis(kNameLabel), "</td>"});
  for (int b = 0; b < 4; ++b) {
    // Generation 2 of the ancestor grid holds the four grandparents at positions 0 to 3, in the
    // order the quarters are labelled.
    const std::string name = data.Lookups.GetNameById(data.CrossTbl.Ancestors[2][static_cast<std::size_t>(b)]);
    page.Line({eight ? "<td width=\"16%\" colspan=\"2\">" : "<td width=\"16%\">",
               Sjis(kGrandparentLabels[static_cast<std::size_t>(b)]), EscapeHtml(name), "</td>"});
  }
  page.Line({"<td width=\"7%\"><p align=\"center\">", Sjis(kTotalLabel), "</td>"});
  page.Line("</tr>");

  int total = 0;
  for (const CrossTableRow& row : rows) {
    // A row with neither a sire-line nor a chosen colour falls back to white.
    const std::string colour = BgColorAttribute(SireLineOrChosenColour(data, row).value_or(platform::kWhite));
    page.Line("<tr>");
    page.Line({"<td width=\"7%\"><p align=\"right\">", std::to_string(row.CrossNo), "</p></td>"});
    page.Line({"<td width=\"22%\" ", colour, ">", EscapeHtml(row.NameText), "</td>"});
    for (const std::string& text : row.BlockTexts) {
      // An empty block text becomes the full-width blank, so no cell is written with nothing in
      // it.
      page.Line({eight ? "<td width=\"8%\">" : "<td width=\"16%\">", text.empty() ? empty : text, "</td>"});
    }
    page.Line({"<td width=\"7%\"><p align=\"right\">", std::to_string(row.Count), "</td>"});
    page.Line("</tr>");
    // The total is summed from every row even when the option below hides it.
    total += row.Count;
  }

  page.Line("<tr>");
  // The spacer spans the whole table: 2 leading columns plus 8 blocks plus the total gives 11, or
  // 2 plus 4 plus 1 gives 7.
  page.Line({"<td width=\"100%\" colspan =\"", eight ? "11" : "7", "\">", Sjis(kSpacerCell), "</td>"});
  page.Line("</tr>");

  // Totals: the kinds, the four influence degrees and the total count.
  page.Line("<tr>");
  page.Line({"<td width=\"29%\" colspan=\"2\"><p align=\"center\">", Sjis(kKindsPrefix), std::to_string(kinds),
             "</td>"});
  for (int b = 0; b < 4; ++b) {
    const char* opening = b < 3 ? (eight ? "<td width=\"16%\" colspan=\"2\">" : "<td width=\"16%\">")
                                : (eight ? "<td width=\"14%\" colspan=\"2\">" : "<td width=\"14%\">");
    // Each grandparent's influence degree sits under its quarter, in parentheses.
    page.Line({opening, "<p align=\"center\">(", std::to_string(data.CrossTbl.Influence[static_cast<std::size_t>(b)]),
               ")</td>"});
  }
  // A zero ShowTotal option word leaves the total cell holding the full-width blank instead.
  const bool showTotal = Word(data, platform::gui::CrossTblOptionWord::ShowTotal) != 0;
  page.Line({"<td width=\"7%\"><p align=\"right\">", showTotal ? TotalText(total) : empty, "</td>"});
  page.Line("</tr>");
  page.Line("</table>");

  WriteHtmlPageFoot(page, data.HorseRec, kinds);
  return page.Bytes();
}

}  // namespace views
