// The mark's size on a page, the 16-to-12 reduction and the stretch.
#include "views/frame/mark_drawing.h"

#include <algorithm>

#include "views/frame/mark_list.h"

namespace views {
namespace {

constexpr int kMarkSide = 16;

bool IsBlack(const platform::Bitmap& mark, int x, int y) {
  // Pixels outside the mark read as white, so a mark of another size is
  // read only inside its bounds.
  return mark.Pixel(x, y) == platform::kBlack;
}

// How much of one target pixel's footprint a source row covers with black,
// in percent: the two source pixels the footprint spans, each weighted by
// its share and truncated on its own (so two blacks give 99, not 100).
int RowCoverage(const platform::Bitmap& mark, int ix, int iy, double fx) {
  int coverage = 0;
  if (IsBlack(mark, ix, iy)) coverage += static_cast<int>(100 * (1 - fx));
  if (IsBlack(mark, ix + 1, iy)) coverage += static_cast<int>(100 * fx);
  return coverage;
}

void ReduceMark(platform::Canvas& canvas, int left, int top, const platform::Bitmap& mark) {
  for (int i = 0; i < kReducedMarkSide; ++i) {
    const double sy = static_cast<double>(i) * kMarkSide / kReducedMarkSide;
    const int iy = static_cast<int>(sy);
    const double fy = sy - iy;
    for (int j = 0; j < kReducedMarkSide; ++j) {
      const double sx = static_cast<double>(j) * kMarkSide / kReducedMarkSide;
      const int ix = static_cast<int>(sx);
      const double fx = sx - ix;
      const int a = RowCoverage(mark, ix, iy, fx);
      const int b = RowCoverage(mark, ix, iy + 1, fx);
      int c = static_cast<int>(a * (1 - fy) + b * fy);
      // Half as dark again, so thin lines stay visible at the smaller size.
      c = std::min(3 * c / 2, 100);
      // Darkens what is there, a cell colour included; 100 is black.
      if (c > 0) canvas.Darken(left + j, top + i, c);
    }
  }
}

void DrawMark(platform::Canvas& canvas, MarkList& marks, int k, int x, int y, const platform::PageTransform& page,
              int units) {
  if (k <= 0) return;
  const platform::Bitmap* mark = marks.Picture(k);
  if (mark == nullptr) return;
  const int side = MarkSize(units, page);
  ResampleMark(canvas, x, y, x + side, y + side, *mark);
}

}  // namespace

int MarkSize(int units, const platform::PageTransform& page) {
  const double horizontal = static_cast<double>(page.width) / page.logicalWidth;
  const double vertical = static_cast<double>(page.height) / page.logicalHeight;
  if (vertical > horizontal) return units * page.width / page.logicalWidth;
  return units * page.height / page.logicalHeight;
}

void ResampleMark(platform::Canvas& canvas, int left, int top, int right, int bottom, const platform::Bitmap& mark) {
  if (bottom - top == kReducedMarkSide) {
    ReduceMark(canvas, left, top, mark);
    return;
  }
  canvas.copyMode = platform::CopyMode::And;
  canvas.StretchDraw({left, top, right, bottom}, mark);
  canvas.copyMode = platform::CopyMode::Copy;
}

void DrawCrossTableMark(platform::Canvas& canvas, MarkList& marks, int k, int x, int y,
                        const platform::PageTransform& page) {
  DrawMark(canvas, marks, k, x, y, page, kCrossTableMarkUnits);
}

void DrawPedigreeMark(platform::Canvas& canvas, MarkList& marks, int k, int x, int y,
                      const platform::PageTransform& page, bool showCrossMarks, bool showShiftMarks) {
  const bool shown = k < marks.FirstGapCrossNo() ? showCrossMarks : showShiftMarks;
  if (!shown) return;
  DrawMark(canvas, marks, k, x, y, page, kPedigreeMarkUnits);
}

}  // namespace views
