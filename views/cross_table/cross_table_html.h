// The cross-horse table as a web page (the window's HTML export): the same
// rows, block columns, generation marks, counts and totals as the drawn
// page, inside the page frame the pedigree table's export shares, with
// the name cells coloured as on the page when the cells are coloured by
// sire line or by the chosen cross horse (chef-de-race colouring leaves
// the web page plain).
#pragma once

#include <string>

#include "views/cross_table/cross_table_rows.h"

namespace views {

// The title's caption: "<title>クロス馬集計表 - name</title>".
inline constexpr const char* kCrossTableHtmlCaption = "クロス馬集計表";

// The whole page as its file holds it: CP932 bytes, CR LF line ends.
std::string CrossTableHtml(const CrossTableData& data);

}  // namespace views
