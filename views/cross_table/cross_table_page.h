// The cross-horse table page (`DrawCrossTable`): a logical page of
// 670 × 1764 with the horse's own data at the top, one row per main cross
// horse (mark, name and birth year, the generation marks in the columns of
// the four grandparents' quarters or the eight great-grandparents'
// eighths, the count), and the totals with the four blocks' influence
// degrees and the owner, breeder and first-win date at the foot. It is
// drawn into the window's page bitmap, the preview and the printed page
// alike.
//
// The page has room for 90 rows above the totals line; a horse with more
// main crosses than that has its last rows drawn over the totals, as the
// page has always done.
#pragma once

#include "platform/canvas.h"
#include "views/cross_table/cross_table_rows.h"

namespace views {

class ChefDeRaceList;
class MarkList;

inline constexpr int kCrossTableWidth = 670;
inline constexpr int kCrossTableHeight = 1764;

// The page's mapping for a target of width × height at (x0, y0).
platform::PageTransform CrossTableTransform(int width, int height, int x0, int y0);

// Draws the whole page mapped by page on a white surface. marks gives the
// rows' marks (TCrossTblDispF::DrawMark, 16 units); sdList the chef-de-race
// categories when the cells are coloured by them. The caller stores the
// scale in its window before.
void DrawCrossTable(platform::Canvas& canvas, const platform::PageTransform& page, const CrossTableData& data,
                    MarkList& marks, const ChefDeRaceList& sdList);

}  // namespace views
