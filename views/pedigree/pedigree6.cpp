// The six-generation pedigree table ("６代血統表"): a header of the horse's
// data (v 0 to 26), the bracket of its 126 ancestors in 32 rows of 13
// units (v 26 to 442, the sire's half above the dam's), and a footer of
// owner, breeder, first-win date and cross kinds (v 442 to 468).
//
// Columns: generation 1 a box over the generation-2 column (u 0 to 122),
// generation 2 u 0 to 126, 3 126 to 252, 4 252 to 378, 5 378 to 482, and
// generation 6 two to a row, the sire 482 to 586 and the dam 586 to 690.
#include <initializer_list>

#include "platform/text.h"
#include "views/pedigree/page_drawing.h"
#include "views/pedigree/pedigree_page.h"

namespace views {
namespace {

using namespace pedigree_drawing;
using platform::gui::CrossOptionWord;

const std::string kNameLabel = platform::Sjis("馬名");
const std::string kTrainerLabel = platform::Sjis("厩舎  ");
const std::string kBirthYearLabel = platform::Sjis("生年  ");
const std::string kSexLabel = platform::Sjis("性別  ");
const std::string kOwnerLabel = platform::Sjis("馬主  ");
const std::string kBreederLabel = platform::Sjis("生産者  ");
const std::string kFirstWinLabel = platform::Sjis("勝ち上がり日  ");
const std::string kCrossKindsLabel = platform::Sjis("クロス馬種類  ");
const std::string kGenerationsLabel = platform::Sjis("(代) 1,2");

constexpr int kBracketTop = 26;
constexpr int kBracketBottom = 442;
constexpr int kRowHeight = 13;

// The top of row r.
constexpr int RowV(int row) { return kBracketTop + kRowHeight * row; }

// The cell of (g, p) by the layout table: column and rows.
platform::Rect FillRect(const PageMap& map, int g, int p) {
  switch (g) {
    case 1:
      return {map.X(0), map.Y(104 + 208 * p), map.X(122), map.Y(156 + 208 * p)};
    case 2:
      return {map.X(0), map.Y(RowV(8 * p)), map.X(126), map.Y(RowV(8 * p + 8))};
    case 3:
      return {map.X(126), map.Y(RowV(4 * p)), map.X(252), map.Y(RowV(4 * p + 4))};
    case 4:
      return {map.X(252), map.Y(RowV(2 * p)), map.X(378), map.Y(RowV(2 * p + 2))};
    case 5:
      return {map.X(378), map.Y(RowV(p)), map.X(482), map.Y(RowV(p + 1))};
    default: {
      const int left = p % 2 == 0 ? 482 : 586;
      return {map.X(left), map.Y(RowV(p / 2)), map.X(left + 104), map.Y(RowV(p / 2 + 1))};
    }
  }
}

// d: what centres the current font in a row.
int Centring(const platform::Canvas& canvas, const PageMap& map) {
  return (map.LengthY(kRowHeight) - canvas.font.height) / 2;
}

void DrawGrid(platform::Canvas& canvas, const PageMap& map) {
  const platform::PageTransform& page = map.page;
  const int top = 2 * page.height / 36 + page.y0;
  const int bottom = 34 * page.height / 36 + page.y0;
  const int right = page.x0 + page.width;
  constexpr int kColumnU[] = {126, 252, 378, 482, 586};
  constexpr int kRowStep[] = {0, 4, 2, 1, 0};
  for (int c = 1; c <= 5; ++c) {
    const int x = map.X(kColumnU[c - 1]);
    if (c == 5) canvas.pen.style = platform::PenStyle::Dot;
    canvas.MoveTo(x, top);
    canvas.LineTo(x, bottom);
    canvas.pen.style = platform::PenStyle::Solid;
    if (c == 1) {
      const int upper = map.Y(kBracketTop);
      const int lower = map.Y(kBracketBottom);
      for (int y : {upper, lower, (upper + lower) / 2}) {
        canvas.MoveTo(page.x0, y);
        canvas.LineTo(right, y);
      }
    }
    const int step = kRowStep[c - 1];
    if (step == 0) continue;
    for (int r = step; r < 32; r += step) {
      if (r == 16) continue;
      // Between the parents of a generation-1 horse the line starts at the
      // right edge of its box.
      const int fromU = c == 2 && r % 8 != 4 ? 122 : kColumnU[c - 2];
      const int y = map.Y(RowV(r));
      canvas.MoveTo(map.X(fromU), y);
      canvas.LineTo(right, y);
    }
  }
  for (int v : {104, 312}) {
    canvas.MoveTo(map.X(0), map.Y(v));
    canvas.LineTo(map.X(122), map.Y(v));
    canvas.LineTo(map.X(122), map.Y(v + 52));
    canvas.MoveTo(map.X(0), map.Y(v + 52));
    canvas.LineTo(map.X(122), map.Y(v + 52));
  }
}

void DrawCells(platform::Canvas& canvas, const PageMap& map, const PedigreePageData& data) {
  const auto clipFrom = [&map](int left, int right, int top, int height) {
    return platform::Rect{left, top, right, top + map.LengthY(height)};
  };
  // Generations 1 and 2 in font 12, with the birth year at u 80.
  SetFont(canvas, map, data, 12);
  for (int p = 0; p < 2; ++p) {
    const platform::Rect clip = clipFrom(map.X(0), map.X(120), map.Y(117 + 208 * p), 20);
    DrawAncestorCell(canvas, map, data, 1, p, clip, {clip.left + map.LengthX(14), clip.top}, map.X(80));
  }
  for (int p = 0; p < 4; ++p) {
    const platform::Rect clip = clipFrom(map.X(0), map.X(126), map.Y(65 + 104 * p), 20);
    DrawAncestorCell(canvas, map, data, 2, p, clip, {clip.left + map.LengthX(14), clip.top}, map.X(80));
  }
  const int left3 = map.X(127);
  for (int p = 0; p < 8; ++p) {
    const int top = static_cast<int>((52 * p + 45.5) * map.page.height / kPedigree6Height + map.page.y0);
    const platform::Rect clip = clipFrom(left3, left3 + map.LengthX(125), top, 20);
    DrawAncestorCell(canvas, map, data, 3, p, clip, {clip.left + map.LengthX(14), clip.top});
  }
  const int d12 = Centring(canvas, map);
  const int left4 = map.X(253);
  for (int p = 0; p < 16; ++p) {
    const platform::Rect clip = clipFrom(left4, left4 + map.LengthX(125), map.Y(26 * p + 35) + d12, 20);
    DrawAncestorCell(canvas, map, data, 4, p, clip, {clip.left + map.LengthX(14), clip.top});
  }
  // Generations 5 and 6 in font 10, one row each.
  SetFont(canvas, map, data, 10);
  const int d10 = Centring(canvas, map);
  const auto smallCell = [&](int g, int p, int leftU, int row) {
    const int left = map.X(leftU);
    const platform::Rect clip = clipFrom(left, left + map.LengthX(103), map.Y(RowV(row)) + d10, 12);
    DrawAncestorCell(canvas, map, data, g, p, clip, {clip.left + map.LengthX(14), clip.top + map.LengthY(1)});
  };
  for (int p = 0; p < 32; ++p) smallCell(5, p, 379, p);
  for (int p = 0; p < 64; ++p) smallCell(6, p, p % 2 == 0 ? 483 : 587, p / 2);
}

// A line through the points, each end pixel but the last drawn.
void Polyline(platform::Canvas& canvas, std::initializer_list<platform::Point> points) {
  canvas.MoveTo(points.begin()->x, points.begin()->y);
  for (auto point = points.begin() + 1; point != points.end(); ++point) canvas.LineTo(point->x, point->y);
}

// The header's fields hang from the top edge, the footer's stand on the
// bottom edge: each is a line along the band and one at each side.
void DrawHeader(platform::Canvas& canvas, const PageMap& map, const PedigreePageData& data) {
  const platform::PageTransform& page = map.page;
  SetFont(canvas, map, data, 12);
  const int ty = page.y0 + Centring(canvas, map) + 2;
  const int vb = static_cast<int>(1.1 * page.height / 36 + page.y0);
  const int top = page.y0;
  const int aboveTop = page.y0 - 1;  // a line ending here reaches the top edge

  Polyline(canvas, {{page.x0, vb}, {map.X(280), vb}, {map.X(280), aboveTop}});
  canvas.TextOut(map.X(7), ty, kNameLabel);
  DrawHorseName(canvas, data, {map.X(40), ty, map.X(280), ty + map.LengthY(20)}, map.X(40), ty);
  canvas.brush.style = platform::BrushStyle::Clear;
  Polyline(canvas, {{map.X(290), top}, {map.X(290), vb}, {map.X(460), vb}, {map.X(460), aboveTop}});
  canvas.TextOut(map.X(297), ty, kTrainerLabel + data.HorseRec[7]);
  Polyline(canvas, {{map.X(470), top}, {map.X(470), vb}, {map.X(570), vb}, {map.X(570), aboveTop}});
  canvas.TextOut(map.X(477), ty, kBirthYearLabel + data.HorseRec[2]);
  Polyline(canvas, {{map.X(580), top}, {map.X(580), vb}, {page.x0 + page.width, vb}});
  canvas.TextOut(map.X(587), ty, kSexLabel + data.HorseRec[3]);

  SetFont(canvas, map, data, 10);
  const int labelTop = map.LengthY(25) - canvas.font.height + page.y0;
  canvas.TextOut(map.X(40), labelTop, kGenerationsLabel);
  const std::pair<int, const char*> labels[] = {{186, "3"}, {312, "4"}, {428, "5"}, {583, "6"}};
  for (const auto& [u, label] : labels) canvas.TextOut(map.X(u), labelTop, label);
}

void DrawFooter(platform::Canvas& canvas, const PageMap& map, const PedigreePageData& data) {
  const platform::PageTransform& page = map.page;
  SetFont(canvas, map, data, 12);
  const int line = map.Y(454);
  const int fy = line + ((map.LengthY(kRowHeight) - canvas.font.height) + map.LengthY(3)) / 2;
  const int bottom = page.y0 + page.height;

  Polyline(canvas, {{page.x0, line}, {map.X(220), line}, {map.X(220), bottom}});
  canvas.TextOut(map.X(7), fy, kOwnerLabel + data.HorseRec[9]);
  Polyline(canvas, {{map.X(230), bottom}, {map.X(230), line}, {map.X(410), line}, {map.X(410), bottom}});
  canvas.TextOut(map.X(237), fy, kBreederLabel + data.HorseRec[10]);
  Polyline(canvas, {{map.X(420), bottom}, {map.X(420), line}, {map.X(560), line}, {map.X(560), bottom}});
  canvas.TextOut(map.X(427), fy, kFirstWinLabel + data.HorseRec[11]);
  Polyline(canvas, {{map.X(570), bottom}, {map.X(570), line}, {page.x0 + page.width, line}});
  canvas.TextOut(map.X(577), fy, kCrossKindsLabel + MainCrossKinds(data));
}

}  // namespace

void DrawPedigree6(platform::Canvas& canvas, const platform::PageTransform& target, const PedigreePageData& data) {
  const PageMap map({kPedigree6Width, kPedigree6Height, target.width, target.height, target.x0, target.y0});
  const platform::PageTransform& page = map.page;
  SolidBlackPen(canvas);
  SetFont(canvas, map, data, 12);

  if (Word(data, CrossOptionWord::ColourCells) != 0) {
    ColourCells(canvas, data, 6, [&map](int g, int p) { return std::optional(FillRect(map, g, p)); }, false);
  }

  canvas.brush = {platform::kWhite, platform::BrushStyle::Clear};
  canvas.Rectangle(page.x0, page.y0, page.x0 + page.width, page.y0 + page.height);
  DrawGrid(canvas, map);
  DrawCells(canvas, map, data);
  DrawHeader(canvas, map, data);
  DrawFooter(canvas, map, data);
  DrawInfluenceAndCounts(canvas, map, data,
                         {.circleU = 50,
                          .circleV = {46, 215, 254, 423},
                          .blockCountU = 75,
                          .generationCountV = 443,
                          .generationU = {35, 186, 312, 428, 583}});
  canvas.brush.style = platform::BrushStyle::Solid;
}

}  // namespace views
