// The evaluation sheet window's logic (see eval_disp_model.h).
#include "views/eval_sheet/eval_disp_model.h"

#include "platform/text.h"

namespace views {
namespace {

const std::string kTitle = platform::Sjis("評価データ");
// Caption and line of the wait window that only a pick in the history box shows; WaitTexts returns
// none.
const std::string kWaitCaption = platform::Sjis("評価更新中...");
const std::string kWaitLine = platform::Sjis("評価の更新をしています");

}  // namespace

EvalFrameModel::EvalFrameModel(platform::gui::AppSettings& settings, DisplaySource& source, FrameView& view,
                               EvalSources& sources, EvalWarning& warning)
    : DisplayFrameModel(settings, source, view, platform::gui::EvaluationHistory, kTitle),
      sources_(sources),
      warning_(warning) {}

// A new horse may give the birth-year notice; RetakeHorse passes warn false, so gathering again
// gives none.
void EvalFrameModel::SetHorse(int id) { Take(id, true); }

void EvalFrameModel::RetakeHorse() { Take(HorseId, false); }

void EvalFrameModel::Take(int id, bool warn) {
  TakeHorse(id);
  // The notice is skipped when warn is false or the working option word SkipBirthYearWarning is
  // nonzero.
  const bool skipWarning =
      !warn || settings_.EvalDispOptions.Working[platform::gui::EvalDispOptionWord::SkipBirthYearWarning] != 0;
  // TakeHorse must run first, since the gather reads the HorseRec and CrossTbl it set.
  Sheet = GatherEvalSheet(id, HorseRec, CrossTbl.get(), settings_.BirthYearRestriction, skipWarning, sources_,
                          [this](const std::string& message) { warning_.ShowBirthYearWarning(message); });
}

std::pair<std::string, std::string> EvalFrameModel::PickWaitTexts() const { return {kWaitCaption, kWaitLine}; }

void EvalFrameModel::DrawPage(platform::Canvas& canvas, const platform::PageTransform& page) {
  // Reads only Sheet and the current settings, so an option change redraws without gathering
  // again.
  DrawEvalSheet(canvas, page,
                EvalSheetPageOf(HorseRec, CrossTbl.get(), Sheet, settings_,
                                [this](int id) { return source_.GetNameById(id); }));
}

}  // namespace views
