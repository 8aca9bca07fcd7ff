// The pedigree table as a web page (`SaveHtmlBtnClick` of the pedigree
// window): one HTML table of six or nine generations, as the Generations
// option says, in which every ancestor's cell spans the rows of all its own
// ancestors, so the page reads like the drawn table, the sire's side above
// the dam's. Cell texts and colours follow the working CrossOptions; the
// head, header and footer are the frame both exports share.
#pragma once

#include <filesystem>
#include <string>

#include "views/pedigree/pedigree_page.h"

namespace views {

// `HtmlCellText`: the ancestor's name (escaped; a full-width blank when it
// has none), with its birth year after a line break while ShowBirthYear is
// set and g is 4 or less, and for the grandparents (g 2) the influence
// degree of their block while ShowInfluence is set: in front of the
// grandsires, behind the granddams. CP932.
std::string HtmlCellText(const PedigreePageData& data, int generation, int position);

// `HtmlBgColor`: the cell's background attribute while ColourCells is set
// and the basis is the sire line or the chosen cross horse; empty for an
// uncoloured cell.
std::string HtmlBgColor(const PedigreePageData& data, int generation, int position);

// The whole page, CP932 with CR LF line ends.
std::string PedigreeHtml(const PedigreePageData& data);

// Writes the page to file, replacing it. The message to show (CP932) when
// that failed, the old file left as it was; empty when written.
std::string SavePedigreeHtml(const std::filesystem::path& file, const PedigreePageData& data);

}  // namespace views
