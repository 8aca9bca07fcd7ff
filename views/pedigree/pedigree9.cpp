// The nine-generation pedigree table ("９代血統表"): labelled header boxes
// above v 60, the bracket of 128 rows of 13 units (v 60 to 1728), the
// sire's half from v 60 and the dam's half 4 units further down (rows 64
// on from v 64 + 13r, leaving the band v 892 to 896 between them), and
// labelled footer boxes from v 1732.
//
// Generations 1 to 7 are shown whole; generation 8 two to a row (sire u
// 770 to 870, dam 870 to 970); of generation 9 only the sires of the
// generation-8 horses (u 970 to 1070 and 1070 to 1170), each with the mark
// of its mate beside it. The grid is drawn last, over the texts.
#include <array>

#include "platform/text.h"
#include "views/pedigree/page_drawing.h"
#include "views/pedigree/pedigree_page.h"

namespace views {
namespace {

using namespace pedigree_drawing;
using platform::gui::CrossOptionWord;

const std::string kNameLabel = platform::Sjis("馬名");
const std::string kTrainerLabel = platform::Sjis("調教師");
const std::string kBirthYearLabel = platform::Sjis("生年");
const std::string kSexLabel = platform::Sjis("性別");
const std::string kOwnerLabel = platform::Sjis("馬主");
const std::string kBreederLabel = platform::Sjis("生産者");
const std::string kFirstWinLabel = platform::Sjis("勝ち上がり日");
const std::string kCrossKindsLabel = platform::Sjis("クロス種類");
const std::string kGenerationsLabel = platform::Sjis("(代) 1,2");

constexpr int kBracketTop = 60;
constexpr int kBracketBottom = 1728;
constexpr int kRowHeight = 13;
constexpr int kHalfRows = 64;
constexpr int kBandTop = 892;  // the dam's half starts 4 units lower
constexpr int kBandHeight = 4;

// The top of row r of either half.
constexpr int RowV(int row) { return kBracketTop + kRowHeight * row + (row >= kHalfRows ? kBandHeight : 0); }

// A text starting half its width left of x.
void TextCentred(platform::Canvas& canvas, int x, int y, const std::string& text) {
  canvas.TextOut(x - canvas.TextWidth(text) / 2, y, text);
}

// The column (u) and the rows (first, count) of cell (g, p); none for the
// dams of generation 9, which have no cell.
struct CellPlace {
  int left = 0;
  int right = 0;
  int row = 0;
  int rows = 0;
};

std::optional<CellPlace> PlaceOf(int g, int p) {
  switch (g) {
    case 1:
      return CellPlace{10, 132, 24 + 64 * p, 16};
    case 2:
      return CellPlace{10, 136, 32 * p, 32};
    case 3:
      return CellPlace{136, 262, 16 * p, 16};
    case 4:
      return CellPlace{262, 388, 8 * p, 8};
    case 5:
      return CellPlace{388, 514, 4 * p, 4};
    case 6:
      return CellPlace{518, 644, 2 * p, 2};
    case 7:
      return CellPlace{644, 770, p, 1};
    case 8:
      return p % 2 == 0 ? CellPlace{770, 870, p / 2, 1} : CellPlace{870, 970, p / 2, 1};
    default:
      if (p % 2 != 0) return std::nullopt;
      return p % 4 == 0 ? CellPlace{970, 1070, p / 4, 1} : CellPlace{1070, 1170, p / 4, 1};
  }
}

// Fill rectangles are laid out as one bracket from v 60 and then moved
// into the dam's half once, by their mapped top.
std::optional<platform::Rect> FillRect(const PageMap& map, int g, int p) {
  const std::optional<CellPlace> place = PlaceOf(g, p);
  if (!place) return std::nullopt;
  const int top = kBracketTop + kRowHeight * place->row;
  platform::Rect rect{map.X(place->left), map.Y(top), map.X(place->right), map.Y(top + kRowHeight * place->rows)};
  if (rect.top >= map.Y(kBandTop)) {
    rect.top += map.LengthY(kBandHeight);
    rect.bottom += map.LengthY(kBandHeight);
  }
  return rect;
}

// A label in font 10 at (u, labelV) above a box from u to right, v top to
// bottom, for each of the header's and the footer's four fields.
struct LabelledBox {
  int u;
  int right;
  const std::string& label;
};
void DrawLabelledBoxes(platform::Canvas& canvas, const PageMap& map, const PedigreePageData& data, int labelV,
                       int top, int bottom, const std::array<LabelledBox, 4>& boxes) {
  SetFont(canvas, map, data, 10);
  for (const LabelledBox& box : boxes) canvas.TextOut(map.X(box.u), map.Y(labelV), box.label);
  for (const LabelledBox& box : boxes) canvas.Rectangle(map.X(box.u), map.Y(top), map.X(box.right), map.Y(bottom));
}

void DrawHeader(platform::Canvas& canvas, const PageMap& map, const PedigreePageData& data) {
  DrawLabelledBoxes(canvas, map, data, 4, 15, 40,
                    {{{10, 525, kNameLabel}, {564, 881, kTrainerLabel}, {916, 1021, kBirthYearLabel},
                      {1057, 1170, kSexLabel}}});

  SetFont(canvas, map, data, 16);
  DrawHorseName(canvas, data, {map.X(20), map.Y(20), map.X(500), map.Y(40)}, map.X(20), map.Y(20));
  canvas.TextOut(map.X(574), map.Y(20), data.HorseRec[7]);
  TextCentred(canvas, map.X(968), map.Y(20), data.HorseRec[2]);
  TextCentred(canvas, map.X(1113), map.Y(20), data.HorseRec[3]);

  SetFont(canvas, map, data, 10);
  const int top = map.Y(48);
  canvas.TextOut(map.X(50), top, kGenerationsLabel);
  const std::pair<int, const char*> generations[] = {{196, "3"}, {322, "4"}, {448, "5"}, {578, "6"},
                                                     {704, "7"}, {868, "8"}, {1065, "9"}};
  for (const auto& [u, label] : generations) canvas.TextOut(map.X(u), top, label);
}

void DrawCells(platform::Canvas& canvas, const PageMap& map, const PedigreePageData& data) {
  const int band = map.LengthY(kBandHeight);
  // A cell given by its left (u), width, mapped top and height; lowered
  // cells (generation 5 on) start their text one unit below their top.
  const auto cell = [&](int g, int p, int leftU, int width, int top, int height, bool lowered,
                        std::optional<int> birthYearU) {
    const int left = map.X(leftU);
    const platform::Rect clip{left, top, left + map.LengthX(width), top + map.LengthY(height)};
    const platform::Point origin{left + map.LengthX(14), top + (lowered ? map.LengthY(1) : 0)};
    DrawAncestorCell(canvas, map, data, g, p, clip, origin,
                     birthYearU ? std::optional(map.X(*birthYearU)) : std::nullopt);
  };
  // The top of row-based texts: a fraction of a row down, in floating point.
  const auto rowTop = [&map](double rows) {
    return static_cast<int>((rows * kRowHeight + kBracketTop) * map.page.height / kPedigree9Height + map.page.y0);
  };

  SetFont(canvas, map, data, 12);
  cell(1, 0, 10, 120, map.Y(472), 20, false, 80);
  cell(1, 1, 10, 120, map.Y(1304), 20, false, 80);
  for (int p = 0; p < 4; ++p) cell(2, p, 10, 126, map.Y(255 + 416 * p) + (p >= 2 ? band : 0), 20, false, 80);
  for (int p = 0; p < 8; ++p) cell(3, p, 137, 125, map.Y(151 + 208 * p) + (p >= 4 ? band : 0), 20, false, 206);
  for (int p = 0; p < 16; ++p) cell(4, p, 263, 125, map.Y(99 + 104 * p) + (p >= 8 ? band : 0), 20, false, 332);
  for (int p = 0; p < 32; ++p) cell(5, p, 389, 125, map.Y(73 + 52 * p) + (p >= 16 ? band : 0), 12, true, 458);
  for (int p = 0; p < 64; ++p) {
    cell(6, p, 519, 125, rowTop(2 * p + 0.5) + (p >= 32 ? band : 0), 12, true, std::nullopt);
  }

  SetFont(canvas, map, data, 10);
  for (int p = 0; p < 128; ++p) {
    cell(7, p, 645, 125, rowTop(p + 0.1) + (p >= 64 ? band : 0), 12, true, std::nullopt);
  }
  for (int i = 0; i < 128; ++i) {
    const int top = rowTop(i + 0.1) + (i >= 64 ? band : 0);
    cell(8, 2 * i, 771, 99, top, 12, true, std::nullopt);
    cell(8, 2 * i + 1, 871, 99, top, 12, true, std::nullopt);
  }
  for (int i = 0; i < 128; ++i) {
    const int top = rowTop(i + 0.1) + (i >= 64 ? band : 0);
    for (int side = 0; side < 2; ++side) {
      // The sire of the generation-8 sire (p = 4i) and of the dam (4i + 2).
      const int p = 4 * i + 2 * side;
      const int leftU = side == 0 ? 971 : 1071;
      cell(9, p, leftU, 82, top, 12, true, std::nullopt);
      // Beside it the mark of its mate, whose name is not shown.
      DrawMarkAt(canvas, map, data, data.CrossTbl.CrossNos[9][p + 1], map.X(leftU) + map.LengthX(86), top);
    }
  }
}

void DrawFooter(platform::Canvas& canvas, const PageMap& map, const PedigreePageData& data) {
  DrawLabelledBoxes(canvas, map, data, 1748, 1760, 1785,
                    {{{10, 387, kOwnerLabel}, {423, 793, kBreederLabel}, {827, 1004, kFirstWinLabel},
                      {1039, 1170, kCrossKindsLabel}}});

  SetFont(canvas, map, data, 16);
  const int top = map.Y(1765);
  canvas.TextOut(map.X(20), top, data.HorseRec[9]);
  canvas.TextOut(map.X(433), top, data.HorseRec[10]);
  TextCentred(canvas, map.X(915), top, data.HorseRec[11]);
  TextCentred(canvas, map.X(1104), top, MainCrossKinds(data));
}

void DrawGrid(platform::Canvas& canvas, const PageMap& map) {
  SolidBlackPen(canvas);
  canvas.brush.style = platform::BrushStyle::Clear;
  const int top = map.Y(kBracketTop);
  const int bottom = map.Y(kBracketBottom);
  const int right = map.X(1170);
  // Rectangles leave out their right and bottom edge: one pixel more puts
  // the frame's lines on u 1170 and v 1728.
  canvas.Rectangle(map.X(10), top, right + 1, bottom + 1);
  canvas.Rectangle(map.X(514), top, map.X(518), bottom + 1);
  canvas.Rectangle(map.X(10), map.Y(kBandTop), right, map.Y(kBandTop + kBandHeight));

  constexpr int kColumnU[] = {136, 262, 388, 518, 644, 770, 970};
  constexpr int kRowStep[] = {0, 16, 8, 4, 2, 1, 0};
  for (int c = 1; c <= 7; ++c) {
    if (c == 6) {
      canvas.pen.style = platform::PenStyle::Dot;
      canvas.MoveTo(map.X(870), top);
      canvas.LineTo(map.X(870), bottom);
      canvas.pen.style = platform::PenStyle::Solid;
    }
    if (c != 4) {  // the double line stands between generations 5 and 6
      canvas.MoveTo(map.X(kColumnU[c - 1]), top);
      canvas.LineTo(map.X(kColumnU[c - 1]), bottom);
    }
    const int step = kRowStep[c - 1];
    if (step == 0) continue;
    for (int r = step; r < 2 * kHalfRows; r += step) {
      if (r == kHalfRows) continue;
      // Between the parents of a generation-1 horse the line starts at the
      // right edge of its box.
      const int fromU = c == 2 && r % 32 != 16 ? 132 : kColumnU[c - 2];
      const int y = map.Y(RowV(r));
      canvas.MoveTo(map.X(fromU), y);
      canvas.LineTo(right, y);
    }
  }
  for (int v : {372, 1208}) {
    canvas.MoveTo(map.X(10), map.Y(v));
    canvas.LineTo(map.X(132), map.Y(v));
    canvas.LineTo(map.X(132), map.Y(v + 208));
    canvas.MoveTo(map.X(10), map.Y(v + 208));
    canvas.LineTo(map.X(132), map.Y(v + 208));
  }
}

}  // namespace

void DrawPedigree9(platform::Canvas& canvas, const platform::PageTransform& target, const PedigreePageData& data) {
  const PageMap map({kPedigree9Width, kPedigree9Height, target.width, target.height, target.x0, target.y0});
  SolidBlackPen(canvas);
  SetFont(canvas, map, data, 12);
  DrawHeader(canvas, map, data);
  if (Word(data, CrossOptionWord::ColourCells) != 0) {
    ColourCells(canvas, data, 9, [&map](int g, int p) { return FillRect(map, g, p); }, true);
  }
  canvas.brush = {platform::kWhite, platform::BrushStyle::Clear};
  DrawCells(canvas, map, data);
  DrawFooter(canvas, map, data);
  DrawInfluenceAndCounts(canvas, map, data,
                         {.circleU = 70,
                          .circleV = {226, 733, 1049, 1569},
                          .blockCountU = 95,
                          .generationCountV = 1732,
                          .generationU = {45, 196, 322, 448, 578, 704, 866, 1066}});
  DrawGrid(canvas, map);
}

}  // namespace views
