// What the six- and nine-generation pages draw alike: the mapping of
// lengths inside a cell, the cell colouring, an ancestor's cell (name,
// mark, birth year), the header's name, and the influence circles with
// the occurrence counts. Each page gives its own geometry.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "views/pedigree/pedigree_page.h"

namespace views::pedigree_drawing {

// The page's mapping with lengths: a length inside a cell is mapped
// without the offset and added to an already mapped coordinate.
struct PageMap {
  platform::PageTransform page;
  double scale = 1.0;

  explicit PageMap(const platform::PageTransform& transform) : page(transform), scale(transform.Scale()) {}
  int X(int u) const { return page.X(u); }
  int Y(int v) const { return page.Y(v); }
  int LengthX(int n) const { return page.X(n) - page.x0; }
  int LengthY(int n) const { return page.Y(n) - page.y0; }
  // The pixel height of a font of n units.
  int Font(int n) const { return static_cast<int>(n * scale); }
};

int Word(const PedigreePageData& data, int word);

// Sets the font height of n units in the page's face.
void SetFont(platform::Canvas& canvas, const PageMap& map, const PedigreePageData& data, int units);

// The solid black pen of width 1 the grid is drawn with.
void SolidBlackPen(platform::Canvas& canvas);

// The fill rectangle of cell (g, p) in pixels; none for a position the
// page has no cell for.
using FillRectOf = std::function<std::optional<platform::Rect>(int generation, int position)>;

// Colours the cells of generations lastGeneration down to 1, positions
// upward, by the ColourBasis word (when ColourCells is set). Two
// chef-de-race categories split a cell at 45 degrees through its centre,
// the second colour on the right; with splitTallCells a cell at least as
// tall as wide is split by a rising line, the second colour below. The
// brush is left solid and the pen solid black.
void ColourCells(platform::Canvas& canvas, const PedigreePageData& data, int lastGeneration,
                 const FillRectOf& fillRect, bool splitTallCells);

// An ancestor's cell: its name clipped to clip at origin, its mark at
// clip's top-left corner and, when birthYearX is given and ShowBirthYear
// is set, its birth year at (birthYearX, clip.top + 16 units).
void DrawAncestorCell(platform::Canvas& canvas, const PageMap& map, const PedigreePageData& data, int generation,
                      int position, const platform::Rect& clip, platform::Point origin,
                      std::optional<int> birthYearX = std::nullopt);

// The mark of cross number k with its top-left corner at (x, y).
void DrawMarkAt(platform::Canvas& canvas, const PageMap& map, const PedigreePageData& data, int k, int x, int y);

// The horse's name with its status letter (slot 14); the brush is left
// solid, as DrawNameWithStatusMark leaves it.
void DrawHorseName(platform::Canvas& canvas, const PedigreePageData& data, const platform::Rect& clip, int x, int y);

struct CountLayout {
  int circleU = 0;                 // the influence circles' centre
  std::array<int, 4> circleV{};    // by block
  int blockCountU = 0;             // "(n)" beside each circle, at the circle's v
  int generationCountV = 0;        // top of the generation counts
  std::vector<int> generationU;    // "(ｸﾛｽ馬数) g1,g2" first, then generation 3 on
};

// The four influence circles (while ShowInfluence is set) and, while
// ShowCrossCount is set, the block counts in font 12 and the generation
// counts in font 10.
void DrawInfluenceAndCounts(platform::Canvas& canvas, const PageMap& map, const PedigreePageData& data,
                            const CountLayout& layout);

// The horse's main cross kinds, as the footers show them.
std::string MainCrossKinds(const PedigreePageData& data);

}  // namespace views::pedigree_drawing
