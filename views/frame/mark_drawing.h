// Drawing a mark on a page: `ResampleMark` puts a mark picture into a
// square of the page, and `DrawMark` of the pedigree table and the
// cross-horse table sizes it for the renderer call in progress.
//
// A mark is B units wide (12 on the pedigree table, 16 on the cross-horse
// table), scaled by the smaller of the two axis scales. A square of exactly
// 12 pixels gets a hand-made 16-to-12 reduction that shades the target by
// how much black it covers; this is the pedigree table on screen, but also
// any preview or printout whose computed size happens to be 12. Any other
// size is stretched with AND, so white leaves the page as it is and black
// darkens it. Only exact black (colour value 0) counts as black in a mark.
#pragma once

#include "platform/canvas.h"

namespace views {

class MarkList;

inline constexpr int kPedigreeMarkUnits = 12;
inline constexpr int kCrossTableMarkUnits = 16;
// The square that takes the hand reduction.
inline constexpr int kReducedMarkSide = 12;

// The side in pixels of a mark of `units` on page: units × width / W when
// height / H is the larger scale, else units × height / H (integers).
int MarkSize(int units, const platform::PageTransform& page);

// Puts mark into the rectangle (left, top)–(right, bottom) of canvas. With
// bottom − top = 12 the 12 × 12 pixels at (left, top) are shaded by the
// reduction, whatever the width; otherwise the mark is stretched into the
// rectangle with AND and the copy mode returns to copy. Pixels outside the
// mark read as not black.
void ResampleMark(platform::Canvas& canvas, int left, int top, int right, int bottom, const platform::Bitmap& mark);

// TCrossTblDispF::DrawMark: mark k (nothing for k ≤ 0 or a mark without a
// readable file) with its top-left corner at (x, y).
void DrawCrossTableMark(platform::Canvas& canvas, MarkList& marks, int k, int x, int y,
                        const platform::PageTransform& page);
// TCrossDispF::DrawMark: the same at 12 units, a cross-horse mark (k below
// the first generation-gap number) only while showCrossMarks, a
// generation-shift mark only while showShiftMarks (the words of the
// working CrossOptions).
void DrawPedigreeMark(platform::Canvas& canvas, MarkList& marks, int k, int x, int y,
                      const platform::PageTransform& page, bool showCrossMarks, bool showShiftMarks);

}  // namespace views
