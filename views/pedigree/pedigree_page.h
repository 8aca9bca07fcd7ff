// The pedigree table's two pages: six generations (`DrawPedigree6`, a
// logical page of 690 × 468) and nine generations (`DrawPedigree9`,
// 1180 × 1790). The window draws one of them by its Generations option
// into its page bitmap, the preview and the printer alike.
//
// A page draws from PedigreePageData only: the window's horse (its cross
// analysis and display record), the working CrossOptions, the window's
// mark list, the chef-de-race list and the window's DisplaySource for the
// ancestors' names and birth years. So the same page is drawn by the
// window, by page_render and by the tests, without a window behind it.
#pragma once

#include <string>

#include "database/cross_table.h"
#include "database/db_form.h"
#include "platform/canvas.h"
#include "platform/gui/option_words.h"
#include "views/frame/display_source.h"

namespace views {

class ChefDeRaceList;
class MarkList;

// The birth year of a horse (slot 2 of its HorseRecord), "" when unknown.
std::string BirthYearById(DisplaySource& source, int id);

struct PedigreePageData {
  const database::TCrossTbl& CrossTbl;
  const database::HorseRecord& HorseRec;
  const platform::gui::OptionWords& CrossOptions;  // the working copy
  MarkList& Marks;
  const ChefDeRaceList& SdList;
  DisplaySource& Source;  // the ancestors' names and birth years
};

inline constexpr int kPedigree6Width = 690;
inline constexpr int kPedigree6Height = 468;
inline constexpr int kPedigree9Width = 1180;
inline constexpr int kPedigree9Height = 1790;

// Each draws the whole page mapped into page's width × height at (x0, y0)
// (the logical size of page is not consulted: each page has its own) on
// a white surface. The caller stores the scale in its window before.
void DrawPedigree6(platform::Canvas& canvas, const platform::PageTransform& page, const PedigreePageData& data);
void DrawPedigree9(platform::Canvas& canvas, const platform::PageTransform& page, const PedigreePageData& data);

// The page of the Generations option: six generations for 0, else nine.
bool IsSixGenerations(const platform::gui::OptionWords& crossOptions);
platform::PageTransform PedigreeTransform(const platform::gui::OptionWords& crossOptions, int width, int height,
                                          int x0, int y0);
void DrawPedigree(platform::Canvas& canvas, const platform::PageTransform& page, const PedigreePageData& data);

}  // namespace views
