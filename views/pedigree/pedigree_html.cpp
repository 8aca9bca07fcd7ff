// The pedigree table's web page.
#include "views/pedigree/pedigree_html.h"

#include <array>
#include <string_view>

#include "platform/text.h"
#include "views/html/html_page.h"
#include "views/pedigree/cell_colours.h"

namespace views {
namespace {

using platform::gui::CrossOptionWord;

// Shown for a cell whose name is blank, and one of the two blanks IsBlank strips, so a blank name
// never leaves an empty cell.
const std::string kFullWidthBlank = platform::Sjis("　");
const std::string kBeforeBirthYear = "</br>" + platform::Sjis("　　　");
// The closing parenthesis is added after the degree in HtmlCellText.
const std::string kBeforeInfluence = platform::Sjis("　　") + "(";
const std::string kSixGenerationsTitle = platform::Sjis("６代血統表");
const std::string kNineGenerationsTitle = platform::Sjis("９代血統表");

// The word is an index into the option words, cast to size_t, so it must not be negative.
int Word(const PedigreePageData& data, int word) { return data.CrossOptions[static_cast<std::size_t>(word)]; }

// Empty, or nothing but half- and full-width blanks.
bool IsBlank(std::string_view name) {
  // Strips one half-width space or one full-width blank per pass. Any other byte ends the loop
  // with false. An empty name, or one like "  ", returns true.
  while (!name.empty()) {
    if (name.front() == ' ') {
      name.remove_prefix(1);
    } else if (name.starts_with(kFullWidthBlank)) {
      name.remove_prefix(kFullWidthBlank.size());
    } else {
      return false;
    }
  }
  return true;
}

// The opening of a cell of generation g: its width in percent and, but in
// the last generation, the rows it spans.
std::string CellOpening(int generations, int g) {
  // The widths add up to 100: six generations give 4 × 17 + 2 × 16, nine give 12 + 8 × 11.
  const int width = generations == 6 ? (g <= 4 ? 17 : 16) : (g == 1 ? 12 : 11);
  std::string opening = "<td width=\"" + std::to_string(width) + "%\" ";
  // The span is 2^(generations − g): 32 for the sire and dam of a six-generation page, 2 for
  // generation 5. The last generation spans one row and gets no attribute.
  if (g < generations) opening += "rowspan=\"" + std::to_string(1 << (generations - g)) + "\" ";
  return opening;
}

}  // namespace

std::string HtmlCellText(const PedigreePageData& data, int generation, int position) {
  // Position runs from 0 to 2^generation − 1. An id of 0 names no horse.
  const int id = data.CrossTbl.Ancestors[generation][position];
  const std::string name = data.Source.GetNameById(id);
  std::string text = IsBlank(name) ? kFullWidthBlank : EscapeHtml(name);
  // Only generations 1 to 4 show the year, so a page looks up 2 + 4 + 8 + 16 = 30 years, whatever
  // its depth.
  if (Word(data, CrossOptionWord::ShowBirthYear) != 0 && generation <= 4) {
    text += kBeforeBirthYear + EscapeHtml(BirthYearById(data.Source, id));
  }
  // Influence is indexed by the grandparent's position, 0 to 3. A degree of 0 is still shown, as
  // "(0)".
  if (Word(data, CrossOptionWord::ShowInfluence) != 0 && generation == 2) {
    const std::string degree = kBeforeInfluence + std::to_string(data.CrossTbl.Influence[position]) + ")";
    // The grandsires (0 and 2) carry it in front, the granddams behind.
    text = position % 2 == 0 ? degree + "</br></br>" + text : text + "</br></br>" + degree;
  }
  return text;
}

std::string HtmlBgColor(const PedigreePageData& data, int generation, int position) {
  // With ColourCells off no cell is coloured, whatever the basis.
  if (Word(data, CrossOptionWord::ColourCells) == 0) return {};
  // No colour comes back for an uncoloured cell or for a basis it does not serve. The tests show
  // the chef-de-race basis yields none here.
  const auto colour = SireLineOrChosenColour(data.CrossOptions, data.CrossTbl, generation, position);
  return colour ? BgColorAttribute(*colour) : std::string();
}

std::string PedigreeHtml(const PedigreePageData& data) {
  const int generations = IsSixGenerations(data.CrossOptions) ? 6 : 9;
  // 64 rows for six generations, 512 for nine: one per ancestor of the last generation.
  const int rows = 1 << generations;
  HtmlPage page;
  WriteHtmlPageHead(page, generations == 6 ? kSixGenerationsTitle : kNineGenerationsTitle, data.HorseRec);
  // Indexed by g from 1 to 9, so element 0 stays unused.
  std::array<std::string, 10> openings;
  for (int g = 1; g <= generations; ++g) openings[g] = CellOpening(generations, g);
  for (int r = 0; r < rows; ++r) {
    page.Line("<tr>");
    // A cell starts in every row that is a multiple of the rows it spans.
    for (int g = 1; g <= generations; ++g) {
      // Six generations, row 32: g 1 has span 32, so it holds p 1, the dam. Row 1 holds only g 6,
      // p 1. Row 0 holds all six generations.
      const int span = rows >> g;
      if (r % span != 0) continue;
      const int p = r / span;
      // The opening ends in a blank, so an empty colour still gives "<td width=\"16%\" >".
      page.Line({openings[g], HtmlBgColor(data, g, p), ">", HtmlCellText(data, g, p), "</td>"});
    }
    page.Line("</tr>");
  }
  page.Line("</table>");
  WriteHtmlPageFoot(page, data.HorseRec, data.CrossTbl.FirstGapCrossNo - 1);
  return page.Bytes();
}

std::string SavePedigreeHtml(const std::filesystem::path& file, const PedigreePageData& data) {
  // The whole page is built before the file is touched. The result is SaveHtmlPage's message,
  // empty on success.
  return SaveHtmlPage(file, PedigreeHtml(data));
}

}  // namespace views
