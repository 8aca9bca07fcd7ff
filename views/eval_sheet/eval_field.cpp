// The evaluation sheet's fields: the ten items of a theory as a list or an
// eight-spoke radar graph, and the Dosage field with its table, bars, CD,
// DI and the distance range on a metre scale.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "platform/text.h"
#include "views/dosage/dosage_texts.h"
#include "views/eval_data/eval_texts.h"
#include "views/colours/sd_colours.h"
#include "views/eval_sheet/eval_sheet_page.h"
#include "views/eval_sheet/sheet_painter.h"

namespace views {
namespace {

using platform::Colour;
using platform::Sjis;

const std::string kOfficialListHeading = Sjis("《血統評価》 公式Ｖ理論評価");
const std::string kLogicListHeading = Sjis("《血統評価》 ロジックＶ理論評価");
const std::string kOfficialGraphHeading = Sjis("《血統評価》 公式Ｖ理論グラフ");
const std::string kLogicGraphHeading = Sjis("《血統評価》 ロジックＶ理論グラフ");
const std::string kDosageHeading = Sjis("《血統評価》 ドサージュ理論評価");
const std::string kOverall = Sjis("総合評価");
const std::string kDistanceAptitude = Sjis("距離適性");
const std::string kCdMarker = Sjis("◆");
const std::string kGap = "  ";

constexpr Colour kGrey = 0xD1D1D1;
constexpr Colour kRed = 0x0000FF;
// Sp, Ml, Md, Cl, Lo, then the grey of the total row.
constexpr std::array<Colour, 6> kTableColours = {kDosageCategoryColours[0], kDosageCategoryColours[1],
                                                 kDosageCategoryColours[2], kDosageCategoryColours[3],
                                                 kDosageCategoryColours[4], kGrey};
constexpr std::array<const char*, 6> kTableLabels = {"Sp", "Ml", "Md", "Cl", "Lo", "Total"};

// The field box spans y 500 to 800.
constexpr int kTop = 500;
constexpr int kBottom = 800;
// Rows of the list: 27 units each from the top.
constexpr int kRowHeight = 27;

enum class FieldKind { None, OfficialList, OfficialGraph, LogicList, LogicGraph, Dosage };

FieldKind MainKind(std::int32_t mainField) {
  switch (mainField) {
    case 0: return FieldKind::OfficialList;
    case 1: return FieldKind::OfficialGraph;
    case 2: return FieldKind::LogicList;
    case 3: return FieldKind::LogicGraph;
    case 4: return FieldKind::Dosage;
    default: return FieldKind::None;
  }
}

// The sub field's numbers are the main field's plus one, with no Dosage.
FieldKind SubKind(std::int32_t mainField, std::int32_t subField) {
  if (mainField == 4 || subField < 1 || subField > 4) return FieldKind::None;
  return MainKind(subField - 1);
}

bool IsOfficial(FieldKind kind) { return kind == FieldKind::OfficialList || kind == FieldKind::OfficialGraph; }

const engine::ResultSlots& SlotsOf(const EvalPage& sheet, FieldKind kind) {
  return IsOfficial(kind) ? sheet.Data.Official : sheet.Data.Logic;
}

// "総合評価" and the grade text in the list's last row.
void DrawGradeRow(SheetPainter& p, int left, int right, const engine::ResultSlots& slots) {
  p.Size(12);
  p.Text(left + 5, 779, kOverall);
  p.Clipped(left + 108, 779, right - 1, 790, left + 108, 779, GradeText(slots[kGradeSlot]));
}

void DrawList(SheetPainter& p, const EvalPage& sheet, FieldKind kind, int left, int right) {
  const engine::ResultSlots& slots = SlotsOf(sheet, kind);
  p.Size(14);
  p.Text(left + 10, 480, IsOfficial(kind) ? kOfficialListHeading : kLogicListHeading);
  p.Line(left + 100, kTop, left + 100, kBottom);
  for (int r = 1; r <= kEvalItemCount; ++r) {
    // Under item ⑧ and above the grade the line crosses the whole field.
    const bool across = r == 8 || r == 10;
    p.Line(left, kTop + kRowHeight * r, across ? right : left + 100, kTop + kRowHeight * r);
  }
  p.Size(12);
  const auto& items = EvalItems();
  for (int k = 0; k < kEvalItemCount; ++k) {
    const EvalItem& item = items[static_cast<std::size_t>(k)];
    const int v = 509 + kRowHeight * k;
    p.Text(left + 5, v, item.listLabel);
    std::string text = MarkText(slots[item.markSlot]) + kGap;
    if (item.secondCommentSlot < 0) {
      text += slots[item.commentSlot];
    } else if (IsOfficial(kind)) {
      text += slots[item.commentSlot] + kGap + slots[item.secondCommentSlot];
    } else {
      // The rules leave the kind code empty; the logic list shows the
      // number of main cross kinds instead.
      const int kinds = sheet.CrossTbl != nullptr ? sheet.CrossTbl->FirstGapCrossNo - 1 : 0;
      text += std::to_string(kinds) + kGap + slots[item.secondCommentSlot];
    }
    p.Clipped(left + 108, v, right - 1, v + 11, left + 108, v, text);
  }
  DrawGradeRow(p, left, right, slots);
}

// A point of the graph at radius r (pixels) and angle theta, the y axis
// pointing down.
platform::Point GraphPoint(double cx, double cy, double r, double theta) {
  return {static_cast<int>(std::trunc(cx + r * std::cos(theta) + 0.5)),
          static_cast<int>(std::trunc(cy + r * std::sin(theta) + 0.5))};
}

void DrawGraph(SheetPainter& p, const EvalPage& sheet, FieldKind kind, int left, int right) {
  const engine::ResultSlots& slots = SlotsOf(sheet, kind);
  p.Size(14);
  p.Text(left + 10, 480, IsOfficial(kind) ? kOfficialGraphHeading : kLogicGraphHeading);
  p.Size(12);

  // The centre sits in the box above the grade row; the 27 units of that
  // row are scaled like every other length, so paper puts the graph where
  // the screen does.
  const double cx = p.X(left + 155);
  const double cy = (p.Y(kTop) + p.Y(kBottom) - p.LengthY(kRowHeight)) / 2;
  const double radius = 100 * p.scale;
  constexpr double kStep = std::numbers::pi / 4;

  std::array<platform::Point, 8> ends;
  for (int k = 0; k < 8; ++k) {
    ends[static_cast<std::size_t>(k)] = GraphPoint(cx, cy, radius, k * kStep);
    p.canvas.MoveTo(static_cast<int>(cx), static_cast<int>(cy));
    p.canvas.LineTo(ends[static_cast<std::size_t>(k)].x, ends[static_cast<std::size_t>(k)].y);
  }
  p.canvas.MoveTo(ends[7].x, ends[7].y);
  for (const platform::Point& end : ends) p.canvas.LineTo(end.x, end.y);

  // Item k + 1 sits at angle (k - 2) × π / 4: ① straight up, then
  // clockwise. Each label keeps off its spoke's end by its own offset:
  // {share of the text width to the left, logical x, logical y}.
  const struct {
    int widthShare;  // 0 none, 1 half, 2 whole
    int dx;
    int dy;
  } offsets[kGraphItemCount] = {{1, 0, -18}, {0, 0, -16}, {0, 4, -6},  {0, 0, 4},
                                {1, 0, 6},   {2, 0, 4},   {2, -4, -6}, {2, 0, -16}};
  const auto& items = EvalItems();
  for (int k = 0; k < kGraphItemCount; ++k) {
    const std::string& label = items[static_cast<std::size_t>(k)].graphLabel;
    const platform::Point at = GraphPoint(cx, cy, radius, (k - 2) * kStep);
    const int width = p.canvas.TextWidth(label);
    const int share = offsets[k].widthShare == 1 ? width / 2 : offsets[k].widthShare == 2 ? width : 0;
    p.canvas.TextOut(at.x - share + p.LengthX(offsets[k].dx), at.y + p.LengthY(offsets[k].dy), label);
  }

  const bool anyMark = std::any_of(items.begin(), items.begin() + kGraphItemCount,
                                  [&](const EvalItem& item) { return CodeNumber(slots[item.markSlot]).has_value(); });
  if (anyMark) {
    p.canvas.pen = {kRed, 2 * p.page.width / kEvalSheetWidth, platform::PenStyle::Solid};
    for (int visit = 0; visit <= kGraphItemCount; ++visit) {
      const int k = visit % kGraphItemCount;
      int value = CodeValue(slots[items[static_cast<std::size_t>(k)].markSlot], 0);
      if (value < 1 || value > 5) value = 5;  // ◎ reaches the outline, × a fifth of it
      const platform::Point at = GraphPoint(cx, cy, (6 - value) * 20 * p.scale, (k - 2) * kStep);
      if (visit == 0) {
        p.canvas.MoveTo(at.x, at.y);
      } else {
        p.canvas.LineTo(at.x, at.y);
      }
    }
    p.canvas.pen = platform::Pen{};
  }

  p.Line(left + 100, 770, left + 100, kBottom);
  p.Line(left, 770, right, 770);
  DrawGradeRow(p, left, right, slots);
}

// The metre scale: 1000 m at x 340, 3600 m at x 640.
int MetreX(int metres) { return 340 + 300 * (metres - 1000) / 2600; }

Colour Mix(Colour a, Colour b, double weightA) {
  auto channel = [&](int shift) {
    const double mixed = ((a >> shift) & 0xFF) * weightA + ((b >> shift) & 0xFF) * (1 - weightA);
    return static_cast<Colour>(static_cast<int>(mixed)) << shift;
  };
  return channel(0) | channel(8) | channel(16);
}

}  // namespace

Colour DosageScaleColour(int s) {
  const auto& c = kDosageCategoryColours;
  if (s < 28) return c[0];
  if (s >= 60) return c[4];
  if (s <= 54) {
    const int category = (s - 28) / 8;
    return Mix(c[static_cast<std::size_t>(category)], c[static_cast<std::size_t>(category + 1)],
               1 - ((s - 28) % 8) * 0.125);
  }
  return Mix(c[3], c[4], 1 - (0.5 + (s - 54) * 0.0625));
}

namespace {

void DrawDosage(SheetPainter& p, const EvalPage& sheet) {
  const DosageResult& dosage = sheet.Data.Dosage;
  p.Size(14);
  p.Text(30, 480, kDosageHeading);
  p.Line(335, kTop, 335, kBottom);
  p.Size(13);

  // The table: its cells filled, each text on its cell's colour.
  p.Fill(25, 520, 50, 750, kGrey);
  p.Text(29, 628, "DP");
  for (int i = 0; i < 6; ++i) {
    p.Fill(55, 520 + 40 * i, 120, 550 + 40 * i, kTableColours[static_cast<std::size_t>(i)]);
    p.Text(59, 528 + 40 * i, kTableLabels[static_cast<std::size_t>(i)]);
    const std::int32_t value = i < 5 ? dosage.DosagePoints[static_cast<std::size_t>(i)] : dosage.DosageTotal;
    p.Text(95, 528 + 40 * i, DosageCountText(value));
  }

  p.Line(130, 520, 330, 520);
  p.Line(130, 750, 330, 750);
  p.canvas.pen.style = platform::PenStyle::Dot;
  p.Line(130, 635, 330, 635);  // 50 %
  p.canvas.pen.style = platform::PenStyle::Solid;

  for (int i = 0; i < kDosageCategoryCount; ++i) {
    const std::int32_t count = dosage.DosagePoints[static_cast<std::size_t>(i)];
    if (dosage.DosageTotal > 0) {
      const double share = static_cast<double>(count) / dosage.DosageTotal;
      const int top = static_cast<int>(p.ExactY(520 + 230 * (1 - share)));
      p.FillPixels({p.X(135 + 40 * i), top, p.X(165 + 40 * i), p.Y(750)}, kDosageCategoryColours[static_cast<std::size_t>(i)]);
    }
    p.canvas.brush.style = platform::BrushStyle::Clear;
    p.Text(145 + 40 * i, 760, kTableLabels[static_cast<std::size_t>(i)]);
    p.Text(140 + 40 * i, 728, DosagePercentText(count, dosage.DosageTotal));
    p.canvas.brush.style = platform::BrushStyle::Solid;
  }

  for (int i = 0; i < kDosageCategoryCount; ++i) {
    p.Fill(440 + 40 * i, 540, 480 + 40 * i, 570, kDosageCategoryColours[static_cast<std::size_t>(i)]);
    p.canvas.brush.style = platform::BrushStyle::Clear;
    p.Text(452 + 40 * i, 520, kTableLabels[static_cast<std::size_t>(i)]);
    p.canvas.brush.style = platform::BrushStyle::Solid;
  }

  // The CD marker over the key: +2 over Sp, 0 over Md, -2 over Lo.
  p.Size(20);
  p.canvas.brush.style = platform::BrushStyle::Clear;
  const double markerX = p.ExactX(540 - 40 * dosage.CD) - p.canvas.TextWidth(kCdMarker) / 2;
  p.canvas.TextOut(static_cast<int>(markerX), p.Y(546), kCdMarker);
  p.canvas.brush.style = platform::BrushStyle::Solid;
  p.Size(13);

  p.Fill(340, 540, 420, 570, kGrey);
  p.Text(348, 548, "CD");
  p.EndingAt(410, 548, CdText(dosage.CD));
  p.Fill(340, 590, 420, 620, kGrey);
  p.Text(348, 598, "DI");
  p.EndingAt(410, 598, DiText(dosage.DI));
  p.Fill(340, 640, 640, 670, kGrey);
  p.Text(348, 648, kDistanceAptitude);
  p.Text(440, 648, DistanceText(dosage.DistMin, dosage.DistMax));

  for (int s = 20; s <= 71; ++s) p.Fill(MetreX(50 * s), 690, MetreX(50 * s + 50), 750, DosageScaleColour(s));
  p.canvas.brush.style = platform::BrushStyle::Clear;
  p.Rectangle(340, 690, 640, 750);
  p.canvas.brush.style = platform::BrushStyle::Solid;

  p.Size(12);
  p.Text(MetreX(1000), 752, "1000m");
  for (int metres : {1600, 2000, 2400, 3000}) p.Centred(MetreX(metres), 752, std::to_string(metres) + "m");
  p.EndingAt(640, 752, "3600m");

  // The range bar with a cap of one unit at each end.
  const int low = p.X(MetreX(dosage.DistMin));
  const int high = p.X(MetreX(dosage.DistMax));
  const int unit = p.page.width / kEvalSheetWidth;
  p.FillPixels({low, p.Y(714), high, p.Y(725)}, kRed);
  p.FillPixels({low, p.Y(709), low + unit + 1, p.Y(730)}, kRed);
  p.FillPixels({high - unit, p.Y(709), high + 1, p.Y(730)}, kRed);
  p.canvas.brush.colour = platform::kWhite;
}

}  // namespace

void DrawEvalField(platform::Canvas& canvas, const platform::PageTransform& page, const EvalPage& sheet,
                   EvalFieldSlot which) {
  const std::int32_t mainField = sheet.Options.MainField;
  const FieldKind kind = which == EvalFieldSlot::Main ? MainKind(mainField) : SubKind(mainField, sheet.Options.SubField);
  if (kind == FieldKind::None) return;
  int left = 20;
  int right = 650;
  if (which == EvalFieldSlot::Sub) {
    left = 340;
  } else if (sheet.Options.SubField != 0 && mainField != 4) {
    right = 330;
  }
  SheetPainter p(canvas, page);
  p.Rectangle(left, kTop, right, kBottom);
  switch (kind) {
    case FieldKind::OfficialList:
    case FieldKind::LogicList: DrawList(p, sheet, kind, left, right); break;
    case FieldKind::OfficialGraph:
    case FieldKind::LogicGraph: DrawGraph(p, sheet, kind, left, right); break;
    case FieldKind::Dosage: DrawDosage(p, sheet); break;
    case FieldKind::None: break;
  }
}

}  // namespace views
