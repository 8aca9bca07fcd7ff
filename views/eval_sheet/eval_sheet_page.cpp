// The evaluation sheet's page: head band, parents, profile comment,
// distance aptitude grid, then the fields (eval_field.cpp).
#include "views/eval_sheet/eval_sheet_page.h"

#include <algorithm>

#include "platform/text.h"
#include "views/eval_data/comment_wrap.h"
#include "views/eval_data/eval_texts.h"
#include "views/eval_sheet/sheet_painter.h"
#include "views/frame/circled_number.h"
#include "views/frame/status_mark.h"

namespace views {
namespace {

using platform::Sjis;

const std::string kOfficialTitle = Sjis("公式Ｖ理論評価  ");
const std::string kLogicTitle = Sjis("ﾛｼﾞｯｸＶ理論評価  ");
const std::string kDosageTitle = Sjis("ドサージュ評価  ");
const std::string kInfluence = Sjis("影響度");
const std::string kYearAndSex = Sjis("生年･性");
const std::string kTrainer = Sjis("厩舎");
const std::string kOwner = Sjis("馬主");
const std::string kBreeder = Sjis("生産者");
const std::string kYearSuffix = Sjis("年");
const std::string kSireLabel = Sjis("種牡馬名（父）");
const std::string kDamLabel = Sjis("繁殖牝馬名（母）");
const std::string kBroodmareSireLabel = Sjis("Ｂ･Ｍ･Ｓ（母の父）");
const std::string kProfile = Sjis("《プロフィール》");
const std::string kFullWidthBlank = Sjis("　");
const std::string kOfficialDistance = Sjis("《公式距離適性》");
const std::string kLogicDistance = Sjis("《ロジック距離適性》");
const std::string kTurf = Sjis("芝");
const std::string kDirt = Sjis("ダート");
const std::string kLogicDistanceMark = Sjis("○");
const std::string kLegend = Sjis("◎=とくによい  ○=よい  □=ふつう  △=やや悪い  ×=悪い");

// HorseRecord slots the page shows.
constexpr int kBirthYearSlot = 2;
constexpr int kSexSlot = 3;
constexpr int kTrainerSlot = 7;
constexpr int kOwnerSlot = 9;
constexpr int kBreederSlot = 10;
constexpr int kShortCommentSlot = 12;
constexpr int kDetailedCommentSlot = 13;
constexpr int kClassCodeSlot = 14;
// Official slots of the four influence degrees.
constexpr int kInfluenceFirstSlot = 10;
// The profile comment's lines end past this width.
constexpr int kCommentLimit = 580;

enum class Theory { Official, Logic, None };

// Fields 0 and 1 are the official list and graph, 2 and 3 the logic ones. Any other value, Dosage
// 4 included, gives None, which draws no influence circles, comment or distance grid.
Theory TheoryOf(std::int32_t mainField) {
  switch (mainField) {
    case 0:
    case 1: return Theory::Official;
    case 2:
    case 3: return Theory::Logic;
    default: return Theory::None;
  }
}

// A comment line as drawn: a line feed or tab inside the line is a control
// byte the page draws as nothing. (No trail byte is below 0x40.)
std::string Drawn(std::string line) {
  // remove_if packs the kept bytes forward and erase drops the tail, so the test's "a\nb" is drawn
  // as "ab".
  line.erase(std::remove_if(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }),
             line.end());
  return line;
}

// The frame runs 10–660 by 10–934, with rules at 50 and 90. From x 400 there is a four-row table
// (rules at 30, 50 and 70) whose label column ends at 460; DrawHeadValues fills it.
void DrawFrame(SheetPainter& p) {
  p.Rectangle(10, 10, 660, 934);
  p.Line(10, 50, 660, 50);
  p.Line(10, 90, 660, 90);
  p.Line(400, 10, 400, 90);
  for (int v : {30, 50, 70}) p.Line(400, v, 660, v);
  p.Line(460, 10, 460, 90);
}

void DrawName(SheetPainter& p, const EvalPage& sheet) {
  p.canvas.font.bold = true;
  p.Size(20);
  // Clip and origin are mapped to pixels here because DrawNameWithStatusMark draws on the canvas,
  // not through the painter.
  const platform::Rect clip{p.X(40), p.Y(20), p.X(400), p.Y(40)};
  DrawNameWithStatusMark(p.canvas, &clip, p.X(40), p.Y(20), sheet.HorseRec[0],
                         StatusOf(sheet.HorseRec[kClassCodeSlot]));
  p.canvas.font.bold = false;
}

void DrawTitle(SheetPainter& p, const EvalPage& sheet, Theory theory) {
  p.Size(16);
  std::string title;
  // In the tests, official grade code 2 gives 2A and 7 gives C, while 9, -2 or empty add nothing.
  // MainField 4 replaces any title with the Dosage one.
  if (theory == Theory::Official) title = kOfficialTitle + GradeText(sheet.Data.Official[kGradeSlot]);
  if (theory == Theory::Logic) title = kLogicTitle + GradeText(sheet.Data.Logic[kGradeSlot]);
  if (sheet.Options.MainField == 4) title = kDosageTitle;
  p.Clipped(40, 63, 400, 80, 40, 63, title);
  if (theory == Theory::None) return;

  // The label's clip starts inside the title's, so a long title is cut at
  // the label.
  p.Clipped(210, 63, 400, 80, 210, 63, kInfluence);
  // Circles are centred at x 280, 300, 320 and 340. CodeValue gives -1 for an unreadable official
  // code, and logic values stay -1 without a cross analysis. A negative value skips its circle, so
  // codes 3, "", 0 and "x" draw only at 280 and 320.
  for (int i = 0; i < 4; ++i) {
    int value = -1;
    if (theory == Theory::Official) {
      value = CodeValue(sheet.Data.Official[kInfluenceFirstSlot + i], -1);
    } else if (sheet.CrossTbl != nullptr) {
      value = sheet.CrossTbl->Influence[i];
    }
    if (value >= 0) {
      DrawCircledNumber(p.canvas, CircleOwner::EvalSheet, p.scale, p.X(280 + 20 * i), p.Y(70), value,
                        sheet.Options.ShowInfluence);
    }
  }
}

void DrawHeadValues(SheetPainter& p, const EvalPage& sheet) {
  const database::HorseRecord& rec = sheet.HorseRec;
  p.Size(12);
  const std::string& year = rec[kBirthYearSlot];
  // An empty birth year leaves the sex alone; otherwise "2001" and "牡" become "2001年 牡".
  const std::string yearAndSex = year.empty() ? rec[kSexSlot] : year + kYearSuffix + " " + rec[kSexSlot];
  const std::pair<const std::string&, const std::string&> rows[] = {
      {kYearAndSex, yearAndSex}, {kTrainer, rec[kTrainerSlot]}, {kOwner, rec[kOwnerSlot]}, {kBreeder, rec[kBreederSlot]}};
  // Rows are every 20 units from 15, with labels centred on 430 and values on 560, inside the
  // table DrawFrame ruled.
  int v = 15;
  for (const auto& [label, value] : rows) {
    p.Centred(430, v, label);
    p.Centred(560, v, value);
    v += 20;
  }
}

void DrawParents(SheetPainter& p, const EvalPage& sheet) {
  p.Rectangle(20, 120, 650, 200);
  p.Line(20, 160, 650, 160);
  p.Line(230, 120, 230, 200);
  p.Line(440, 120, 440, 200);
  // Sire, dam and broodmare sire: (generation, position) in the analysis.
  const struct {
    const std::string& label;
    int u;
    int generation;
    int position;
  } parents[] = {{kSireLabel, 120, 1, 0}, {kDamLabel, 330, 1, 1}, {kBroodmareSireLabel, 540, 2, 2}};
  for (const auto& parent : parents) {
    p.Centred(parent.u, 135, parent.label);
    const int id = sheet.CrossTbl != nullptr ? sheet.CrossTbl->Ancestors[parent.generation][parent.position] : 0;
    p.Centred(parent.u, 175, sheet.NameById ? sheet.NameById(id) : std::string());
  }
}

void DrawComment(SheetPainter& p, const EvalPage& sheet) {
  const database::HorseRecord& rec = sheet.HorseRec;
  // The short comment is used only when the detailed one is empty.
  const std::string& comment = rec[kDetailedCommentSlot].empty() ? rec[kShortCommentSlot] : rec[kDetailedCommentSlot];
  // The wrap width scales with the page width: 580 at 670 and 1160 at 1340. Text is measured in
  // the size 12 that DrawHeadValues left set.
  const int limit = kCommentLimit * p.page.width / kEvalSheetWidth;
  // The full-width blank indents the first line; an empty comment still draws it at 240.
  const std::vector<std::string> lines =
      WrapComment(kFullWidthBlank + comment, limit, [&](const std::string& text) { return p.canvas.TextWidth(text); });
  int v = 220;
  for (const std::string& line : lines) {
    v += 20;
    p.Text(40, v, Drawn(line));
  }
}

void DrawDistanceGrid(SheetPainter& p, const EvalPage& sheet, Theory theory) {
  // The header row is 835–865, the turf row runs to 895 and the dirt row to 925. Column k is ruled
  // at 110 + 60k, labelled on 140 + 60k and marked at 135 + 60k.
  p.Text(30, 820, theory == Theory::Official ? kOfficialDistance : kLogicDistance);
  p.Rectangle(20, 835, 650, 925);
  p.Line(20, 895, 650, 895);
  p.Line(20, 865, 650, 865);
  for (int k = 0; k < kDistanceColumnCount; ++k) p.Line(110 + 60 * k, 835, 110 + 60 * k, 925);
  p.Size(12);
  p.Text(60, 875, kTurf);
  p.Text(50, 905, kDirt);
  for (int k = 0; k < kDistanceColumnCount; ++k) p.Centred(140 + 60 * k, 845, DistanceColumnLabels()[k]);

  // A non-zero Blocked (withheld by the birth-year gate) keeps the grid and legend but draws no
  // marks.
  if (sheet.Data.Blocked == 0) {
    if (theory == Theory::Official) {
      for (int k = 0; k < kDistanceColumnCount; ++k) {
        // An empty mark text is skipped. In the test, turf code 2 in column 1 draws ○ at 195.
        const std::string& turf = DistanceMarkText(sheet.Data.Turf[k]);
        const std::string& dirt = DistanceMarkText(sheet.Data.Dirt[k]);
        if (!turf.empty()) p.Text(135 + 60 * k, 875, turf);
        if (!dirt.empty()) p.Text(135 + 60 * k, 905, dirt);
      }
    } else {
      // Only the turf row is marked, in every column from the minimum's class to the maximum's:
      // 1400–2200 marks columns 1–5 and 1000–1600 columns 0–2. A low above high marks nothing.
      const int low = LowDistanceClass(sheet.Data.Dosage.DistMin);
      const int high = HighDistanceClass(sheet.Data.Dosage.DistMax);
      for (int k = low; k <= high; ++k) p.Text(135 + 60 * k, 875, kLogicDistanceMark);
    }
  }
  p.Size(16);
  p.Text(20, 940, kLegend);
}

}  // namespace

void DrawEvalSheet(platform::Canvas& canvas, const platform::PageTransform& page, const EvalPage& sheet) {
  SheetPainter p(canvas, page);
  // These resets keep anything an earlier drawing left on the canvas from carrying over. The font
  // starts regular, black and size 12 scaled, in the face the Font option picks.
  canvas.pen = platform::Pen{};
  canvas.brush = platform::Brush{};
  canvas.font = platform::Font{platform::FaceForOption(sheet.Options.Font), page.Size(12), false, platform::kBlack};
  const Theory theory = TheoryOf(sheet.Options.MainField);

  DrawFrame(p);
  DrawName(p, sheet);
  DrawTitle(p, sheet, theory);
  DrawHeadValues(p, sheet);
  DrawParents(p, sheet);
  p.Text(30, 220, kProfile);
  if (theory == Theory::Official) DrawComment(p, sheet);
  if (theory != Theory::None) DrawDistanceGrid(p, sheet, theory);

  // Fields are drawn after the page with the same canvas and mapping. A non-zero SubField asks for
  // a sub field, though beside Dosage the test sees none.
  DrawEvalField(canvas, page, sheet, EvalFieldSlot::Main);
  if (sheet.Options.SubField != 0) DrawEvalField(canvas, page, sheet, EvalFieldSlot::Sub);
}

}  // namespace views
