// Drawing the cross-horse table page, top to bottom: header, table frame,
// horse data, column heads, rows, grid, totals and footer.
#include "views/cross_table/cross_table_page.h"

#include <array>
#include <cstdio>
#include <string>

#include "platform/text.h"
#include "views/colours/chef_de_race_list.h"
#include "views/colours/sd_colours.h"
#include "views/frame/circled_number.h"
#include "views/frame/mark_drawing.h"
#include "views/frame/mark_list.h"
#include "views/frame/status_mark.h"

namespace views {
namespace {

using platform::gui::CrossTblOptionWord;

// Labels of the header, the column heads and the footer.
constexpr const char* kNameLabel = "馬名";
constexpr const char* kTrainerLabel = "調教師";
constexpr const char* kBirthYearLabel = "生年";
constexpr const char* kSexLabel = "性別";
constexpr const char* kTotalLabel = "計";
constexpr std::array<const char*, 4> kGrandparentLabels = {"Ⅰ= ", "Ⅱ= ", "Ⅲ= ", "Ⅳ= "};
constexpr const char* kOwnerLabel = "馬主";
constexpr const char* kBreederLabel = "生産者";
constexpr const char* kFirstWinDateLabel = "勝ち上がり日";
constexpr const char* kCrossKindsLabel = "クロス種類";
constexpr const char* kKindsPrefix = "種類 = ";

// Geometry in logical units.
constexpr int kTableLeft = 10;
constexpr int kTableRight = 660;
constexpr int kTableTop = 50;
constexpr int kHeadBottom = 68;  // the first row's top
constexpr int kRowHeight = 18;
constexpr int kTotalsTop = 1688;
constexpr int kTableBottom = 1714;
constexpr std::array<int, 6> kColumnLines = {50, 240, 335, 430, 525, 620};
constexpr std::array<int, 4> kEighthLines = {287, 382, 477, 572};  // also the influence circles' centres

int RowTop(int m) { return kTableTop + kRowHeight * m; }

// Drawing in logical units. A row's top is mapped first and an offset
// inside the row is added to it as a mapped length.
struct Painter {
  platform::Canvas& canvas;
  const platform::PageTransform& page;

  int X(int u) const { return page.X(u); }
  int Y(int v) const { return page.Y(v); }
  int LengthX(int n) const { return page.X(n) - page.x0; }
  int LengthY(int n) const { return page.Y(n) - page.y0; }

  void Font(int units) { canvas.font.height = page.Size(units); }
  void Text(int x, int y, const std::string& text) { canvas.TextOut(x, y, text); }
  void Label(int u, int v, const char* utf8) { canvas.TextOut(X(u), Y(v), platform::Sjis(utf8)); }
  void Centred(int x, int y, const std::string& text) { canvas.TextOut(x - canvas.TextWidth(text) / 2, y, text); }
  void RightAligned(int x, int y, const std::string& text) { canvas.TextOut(x - canvas.TextWidth(text), y, text); }
  // text at (x, y), clipped to the box of width × height units from there.
  void Clipped(int x, int y, int width, int height, const std::string& text) {
    canvas.TextRect({x, y, x + LengthX(width), y + LengthY(height)}, x, y, text);
  }
  void Box(int left, int top, int right, int bottom) { canvas.Rectangle(X(left), Y(top), X(right), Y(bottom)); }
  void HorizontalLine(int v, int left, int right) {
    canvas.MoveTo(X(left), Y(v));
    canvas.LineTo(X(right), Y(v));
  }
  void VerticalLine(int u, int top, int bottom) {
    canvas.MoveTo(X(u), Y(top));
    canvas.LineTo(X(u), Y(bottom));
  }
};

// The name cell of a row, x 50 to 240 from row top + 1 to row top + 18
// and one pixel more, painted by the ColourBasis word; afterwards the brush
// is clear, so the row's texts go over the colour.
void ColourNameCell(Painter& painter, const CrossTableData& data, const ChefDeRaceList& sdList,
                    const CrossTableRow& row, int rowTop) {
  platform::Canvas& canvas = painter.canvas;
  const platform::Rect cell{painter.X(kColumnLines[0]), rowTop + painter.LengthY(1), painter.X(kColumnLines[1]),
                            rowTop + painter.LengthY(kRowHeight) + 1};
  canvas.brush.style = platform::BrushStyle::Solid;
  auto fill = [&](platform::Colour colour) {
    if (colour == platform::kWhite) return;
    canvas.brush.colour = colour;
    canvas.FillRect(cell);
  };

  if (const auto colour = SireLineOrChosenColour(data, row)) {
    fill(*colour);
  } else if (Word(data, CrossTblOptionWord::ColourBasis) == platform::gui::ByChefDeRace) {
    std::array<platform::Colour, kDosageCategoryCount> colours{};
    const int count = SdColours(sdList, row.First.HorseId, colours);
    if (count == 1 || count == 2) fill(colours[0]);
    if (count == 2) {
      // A 45-degree split through the centre, the second colour on the right.
      const int centre = (cell.left + cell.right) / 2;
      const int half = cell.Height() / 2;
      const platform::Pen pen = canvas.pen;
      canvas.pen.style = platform::PenStyle::Clear;
      canvas.brush.colour = colours[1];
      canvas.Polygon({{centre + half, cell.top}, {cell.right, cell.top}, {cell.right, cell.bottom},
                      {centre - half, cell.bottom}});
      canvas.pen = pen;
    }
  }
  canvas.brush.style = platform::BrushStyle::Clear;
}

// A row's number as the grid writes it, "%3d".
std::string RowNumber(int m) {
  char text[16];
  std::snprintf(text, sizeof text, "%3d", m);
  return text;
}

}  // namespace

platform::PageTransform CrossTableTransform(int width, int height, int x0, int y0) {
  return {kCrossTableWidth, kCrossTableHeight, width, height, x0, y0};
}

void DrawCrossTable(platform::Canvas& canvas, const platform::PageTransform& page, const CrossTableData& data,
                    MarkList& marks, const ChefDeRaceList& sdList) {
  Painter painter{canvas, page};
  const database::HorseRecord& record = data.HorseRec;
  const int blocks = BlockCount(data.CrossTblOptions);
  const std::vector<CrossTableRow> rows = BuildCrossTableRows(data.CrossTbl, blocks, data.Lookups);
  const int kinds = static_cast<int>(rows.size());

  canvas.pen = platform::Pen{platform::kBlack, 1, platform::PenStyle::Solid};
  canvas.font.face = platform::FaceForOption(Word(data, CrossTblOptionWord::Font));

  // Header labels and boxes, and the table's frame.
  painter.Font(10);
  painter.Label(10, 4, kNameLabel);
  painter.Label(320, 4, kTrainerLabel);
  painter.Label(520, 4, kBirthYearLabel);
  painter.Label(600, 4, kSexLabel);
  painter.Box(10, 15, 300, 40);
  painter.Box(320, 15, 500, 40);
  painter.Box(520, 15, 580, 40);
  painter.Box(600, 15, 660, 40);
  painter.Box(kTableLeft, kTableTop, kTableRight, kTableBottom);

  // The horse's own data.
  painter.Font(16);
  const platform::Rect nameBox{painter.X(20), painter.Y(20), painter.X(300), painter.Y(20) + painter.LengthY(20)};
  DrawNameWithStatusMark(canvas, &nameBox, painter.X(20), painter.Y(20), record[0], StatusOf(record[14]));
  painter.Text(painter.X(330), painter.Y(20), record[7]);
  painter.Centred(painter.X(550), painter.Y(20), record[2]);
  painter.Centred(painter.X(630), painter.Y(20), record[3]);

  // Column heads: the four grandparents head their quarters.
  painter.Font(10);
  painter.Label(75, 54, kNameLabel);
  painter.Label(635, 54, kTotalLabel);
  for (int b = 0; b < 4; ++b) {
    const std::string name = data.Lookups.GetNameById(data.CrossTbl.Ancestors[2][static_cast<std::size_t>(b)]);
    painter.Clipped(painter.X(245 + 95 * b), painter.Y(54), 90, 10,
                    platform::Sjis(kGrandparentLabels[static_cast<std::size_t>(b)]) + name);
  }

  // The rows.
  int total = 0;
  for (const CrossTableRow& row : rows) {
    const int top = painter.Y(RowTop(row.CrossNo));
    const int textTop = top + painter.LengthY(4);
    if (Word(data, CrossTblOptionWord::ColourCells) != 0) ColourNameCell(painter, data, sdList, row, top);
    painter.Clipped(painter.X(75), textTop, 165, 10, row.NameText);
    painter.RightAligned(painter.X(650), textTop, std::to_string(row.Count));
    for (int b = 0; b < blocks; ++b) {
      const std::string& text = row.BlockTexts[static_cast<std::size_t>(b)];
      if (text.empty()) continue;
      if (blocks == 4) {
        painter.Clipped(painter.X(244 + 95 * b), textTop, 91, 10, text);
      } else {
        painter.Clipped(painter.X((b % 2 == 0 ? 244 : 291) + 95 * (b / 2)), textTop, 43, 10, text);
      }
    }
    DrawCrossTableMark(canvas, marks, row.CrossNo, painter.X(55), top + 2, page);
    total += row.Count;
  }

  // The grid: row numbers and lines, the column lines down to the last row
  // and, with eight blocks, dotted lines halving each quarter.
  painter.Font(10);
  const int lastRowBottom = kHeadBottom + kRowHeight * kinds;
  painter.HorizontalLine(kHeadBottom, kTableLeft, kTableRight);
  for (int m = 1; m <= kinds; ++m) {
    painter.RightAligned(painter.X(45), painter.Y(RowTop(m)) + painter.LengthY(4), RowNumber(m));
    painter.HorizontalLine(kHeadBottom + kRowHeight * m, kTableLeft, kTableRight);
  }
  for (int u : kColumnLines) painter.VerticalLine(u, kTableTop, lastRowBottom);
  if (blocks == 8) {
    canvas.pen.style = platform::PenStyle::Dot;
    for (int u : kEighthLines) painter.VerticalLine(u, kHeadBottom, lastRowBottom);
    canvas.pen.style = platform::PenStyle::Solid;
  }

  // The totals row and the footer.
  painter.HorizontalLine(kTotalsTop, kTableLeft, kTableRight);
  for (std::size_t i = 1; i < kColumnLines.size(); ++i) painter.VerticalLine(kColumnLines[i], kTotalsTop, kTableBottom);
  painter.Label(10, 1723, kOwnerLabel);
  painter.Label(240, 1723, kBreederLabel);
  painter.Label(470, 1723, kFirstWinDateLabel);
  painter.Label(590, 1723, kCrossKindsLabel);
  painter.Box(10, 1735, 220, 1760);
  painter.Box(240, 1735, 450, 1760);
  painter.Box(470, 1735, 570, 1760);
  painter.Box(590, 1735, 660, 1760);
  painter.Font(16);
  painter.Text(painter.X(20), painter.Y(1740), record[9]);
  painter.Text(painter.X(250), painter.Y(1740), record[10]);
  painter.Centred(painter.X(520), painter.Y(1740), record[11]);
  painter.Centred(painter.X(625), painter.Y(1740), std::to_string(kinds));

  painter.Text(painter.X(100), painter.Y(1693), platform::Sjis(kKindsPrefix) + std::to_string(kinds));
  for (int b = 0; b < 4; ++b) {
    DrawCircledNumber(canvas, CircleOwner::CrossTable, page.Scale(), painter.X(kEighthLines[static_cast<std::size_t>(b)]),
                      painter.Y(1700), data.CrossTbl.Influence[static_cast<std::size_t>(b)]);
  }
  // In the font height the last circle left: smaller when its degree has
  // two digits.
  if (Word(data, CrossTblOptionWord::ShowTotal) != 0) painter.Text(painter.X(625), painter.Y(1693), TotalText(total));
}

}  // namespace views
