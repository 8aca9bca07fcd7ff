// The drawing the two pedigree pages share.
#include "views/pedigree/page_drawing.h"

#include "platform/text.h"
#include "views/colours/sd_colours.h"
#include "views/frame/circled_number.h"
#include "views/frame/mark_drawing.h"
#include "views/frame/status_mark.h"
#include "views/pedigree/cell_colours.h"
#include "views/pedigree/cross_counts.h"

namespace views::pedigree_drawing {
namespace {

using platform::gui::CrossOptionWord;

// Prefix of the first generation-count text; the text is converted once, when the program starts.
const std::string kCrossHorseCount = platform::Sjis("(ｸﾛｽ馬数) ");

// Only the brush colour is set; the brush style is whatever the caller left, which ColourCells
// sets to solid first.
void Fill(platform::Canvas& canvas, const platform::Rect& rect, platform::Colour colour) {
  canvas.brush.colour = colour;
  canvas.FillRect(rect);
}

// The second colour's part of a cell of two chef-de-race categories.
std::vector<platform::Point> SecondColourPart(const platform::Rect& rect, bool splitTallCells) {
  // For a wide cell the slanted edge runs from (left+dx/2+dy/2, top) to (left+dx/2-dy/2, bottom).
  // With left 0, dx 100 and dy 20 that is x 60 at the top and x 40 at the bottom, a 45-degree line
  // through the centre. A tall cell instead gets a rising edge: with dx 20 and dy 100 it runs from
  // y top+60 on the left to top+40 on the right.
  const int dx = rect.Width();
  const int dy = rect.Height();
  if (splitTallCells && dy >= dx) {
    return {{rect.left, rect.top + dy / 2 + dx / 2},
            {rect.right, rect.top + dy / 2 - dx / 2},
            {rect.right, rect.bottom},
            {rect.left, rect.bottom}};
  }
  return {{rect.left + dx / 2 + dy / 2, rect.top},
          {rect.right, rect.top},
          {rect.right, rect.bottom},
          {rect.left + dx / 2 - dy / 2, rect.bottom}};
}

}  // namespace

int Word(const PedigreePageData& data, int word) { return data.CrossOptions[static_cast<std::size_t>(word)]; }

void SetFont(platform::Canvas& canvas, const PageMap& map, const PedigreePageData& data, int units) {
  canvas.font.face = platform::FaceForOption(Word(data, CrossOptionWord::Font));
  canvas.font.height = map.Font(units);
}

void SolidBlackPen(platform::Canvas& canvas) {
  canvas.pen.colour = platform::kBlack;
  canvas.pen.width = 1;
  canvas.pen.style = platform::PenStyle::Solid;
}

void ColourCells(platform::Canvas& canvas, const PedigreePageData& data, int lastGeneration,
                 const FillRectOf& fillRect, bool splitTallCells) {
  // With any other basis the cells are left uncoloured and the brush is not touched.
  const int basis = Word(data, CrossOptionWord::ColourBasis);
  if (basis != platform::gui::BySireLine && basis != platform::gui::ByChefDeRace &&
      basis != platform::gui::ByChosenCross) {
    return;
  }
  canvas.brush.style = platform::BrushStyle::Solid;
  // The buffer is reused for every cell; SdColours fills its first entries and returns how many
  // categories the ancestor has.
  std::array<platform::Colour, kDosageCategoryCount> categories{};
  // Generations are painted from the last one down, so generation 1 is painted last and its fill
  // covers the generation-2 colour under its box.
  for (int g = lastGeneration; g >= 1; --g) {
    for (int p = 0; p < database::PowersOfTwo[g]; ++p) {
      const std::optional<platform::Rect> rect = fillRect(g, p);
      if (!rect) continue;
      // Here the basis is the sire line or the chosen cross, the two cases for which
      // SireLineOrChosenColour returns a colour, so dereferencing the result is valid.
      if (basis != platform::gui::ByChefDeRace) {
        // Generation 1 is filled even in white, which hides the colour of
        // the generation-2 cell beneath its box.
        const platform::Colour colour = *SireLineOrChosenColour(data.CrossOptions, data.CrossTbl, g, p);
        // White cells are skipped outside generation 1 and keep the page background.
        if (colour != platform::kWhite || g == 1) Fill(canvas, *rect, colour);
        continue;
      }
      const int count = SdColours(data.SdList, data.CrossTbl.Ancestors[g][p], categories);
      // One or two categories fill the whole cell with the first colour. For any other count the
      // cell stays unfilled, except in generation 1, which is whitened to cover the cell beneath
      // it.
      if (count == 1 || count == 2) {
        Fill(canvas, *rect, categories[0]);
      } else if (g == 1) {
        Fill(canvas, *rect, platform::kWhite);
      }
      if (count == 2) {
        // The clear pen keeps the polygon free of an outline over the cell's grid lines.
        canvas.pen.style = platform::PenStyle::Clear;
        canvas.brush.colour = categories[1];
        canvas.Polygon(SecondColourPart(*rect, splitTallCells));
        // The grid is drawn with this canvas's pen later: never leave it off.
        SolidBlackPen(canvas);
      }
    }
  }
}

// The two option words become flags that tell DrawPedigreeMark which kinds of mark to show.
void DrawMarkAt(platform::Canvas& canvas, const PageMap& map, const PedigreePageData& data, int k, int x, int y) {
  DrawPedigreeMark(canvas, data.Marks, k, x, y, map.page, Word(data, CrossOptionWord::ShowCrossMarks) != 0,
                   Word(data, CrossOptionWord::ShowShiftMarks) != 0);
}

void DrawAncestorCell(platform::Canvas& canvas, const PageMap& map, const PedigreePageData& data, int generation,
                      int position, const platform::Rect& clip, platform::Point origin,
                      std::optional<int> birthYearX) {
  const int id = data.CrossTbl.Ancestors[generation][position];
  canvas.TextRect(clip, origin.x, origin.y, data.Source.GetNameById(id));
  // The cell's cross number selects the mark, drawn at the clip's top-left.
  DrawMarkAt(canvas, map, data, data.CrossTbl.CrossNos[generation][position], clip.left, clip.top);
  if (birthYearX && Word(data, CrossOptionWord::ShowBirthYear) != 0) {
    // LengthY maps 16 units without the page offset, so the offset is not added twice to the
    // already mapped clip.top.
    canvas.TextOut(*birthYearX, clip.top + map.LengthY(16), BirthYearById(data.Source, id));
  }
}

void DrawHorseName(platform::Canvas& canvas, const PedigreePageData& data, const platform::Rect& clip, int x, int y) {
  DrawNameWithStatusMark(canvas, &clip, x, y, data.HorseRec[0], StatusOf(data.HorseRec[14]));
}

void DrawInfluenceAndCounts(platform::Canvas& canvas, const PageMap& map, const PedigreePageData& data,
                            const CountLayout& layout) {
  const int showInfluence = Word(data, CrossOptionWord::ShowInfluence);
  // All four circles are drawn whatever the ShowInfluence word is; the word is passed on for
  // DrawCircledNumber to act on.
  for (int block = 0; block < 4; ++block) {
    DrawCircledNumber(canvas, CircleOwner::Pedigree, map.scale, map.X(layout.circleU), map.Y(layout.circleV[block]),
                      data.CrossTbl.Influence[block], showInfluence);
  }
  // After this the canvas font is left at 10 units.
  if (Word(data, CrossOptionWord::ShowCrossCount) == 0) return;
  const CrossCounts counts = CountCrossOccurrences(data.CrossTbl);
  SetFont(canvas, map, data, 12);
  for (int block = 0; block < 4; ++block) {
    canvas.TextOut(map.X(layout.blockCountU), map.Y(layout.circleV[block]),
                   "(" + std::to_string(counts.Blocks[block]) + ")");
  }
  SetFont(canvas, map, data, 10);
  const int top = map.Y(layout.generationCountV);
  // The six-generation page gives five entries: i = 0 carries generations 1 and 2, and i = 1 to 4
  // carry generations 3 to 6. Since i + 2 indexes a 12-slot array, at most ten entries fit.
  for (std::size_t i = 0; i < layout.generationU.size(); ++i) {
    // The first text carries generations 1 and 2; the rest one each from 3.
    const std::string text = i == 0 ? kCrossHorseCount + std::to_string(counts.Generations[1]) + "," +
                                          std::to_string(counts.Generations[2])
                                    : std::to_string(counts.Generations[i + 2]);
    canvas.TextOut(map.X(layout.generationU[i]), top, text);
  }
}

// Main crosses are numbered 1 up to FirstGapCrossNo - 1, so this is their count; for example,
// FirstGapCrossNo 5 gives "4".
std::string MainCrossKinds(const PedigreePageData& data) { return std::to_string(data.CrossTbl.FirstGapCrossNo - 1); }

}  // namespace views::pedigree_drawing
