// The evaluation sheet window's logic, free of widgets: the third window of
// the display frame (`TEvalDispF`). Giving it a horse gathers the sheet
// (the birth-year gate with its notice, the official data, the logic
// evaluation, the Dosage); drawing reads only what was gathered and the
// working options, so an option change redraws without recomputing.
//
// Unlike the two table windows it resets no option word and loads no
// marks, draws its page without a wait window of its own (the commands
// that give it a horse show theirs), and shows "評価更新中..." itself only
// around a pick in its history box.
#pragma once

#include <string>
#include <utility>

#include "views/eval_sheet/eval_sheet_gather.h"
#include "views/eval_sheet/eval_sheet_page.h"
#include "views/frame/display_frame_model.h"

namespace views {

// The gate's notice as the window shows it: `TWarnEvalMessageF`, modal.
class EvalWarning {
 public:
  virtual ~EvalWarning() = default;
  virtual void ShowBirthYearWarning(const std::string& message) = 0;
};

class EvalFrameModel final : public DisplayFrameModel {
 public:
  EvalFrameModel(platform::gui::AppSettings& settings, DisplaySource& source, FrameView& view, EvalSources& sources,
                 EvalWarning& warning);

  // The horse, its record and analysis, caption and history (as every
  // display window), then the sheet's data.
  void SetHorse(int id) override;
  PageSize LogicalPage() const override { return {kEvalSheetWidth, kEvalSheetHeight}; }
  PrintKind Kind() const override { return kPrintEvalSheet; }

  // What SetHorse gathered for the horse shown: `Turf`, `Dirt`,
  // `Official`, `Logic`, `Blocked` and the Dosage results.
  EvalSheetData Sheet;

 protected:
  std::pair<std::string, std::string> WaitTexts() const override { return {}; }
  std::pair<std::string, std::string> PickWaitTexts() const override;
  void DrawPage(platform::Canvas& canvas, const platform::PageTransform& page) override;
  // Without the birth-year notice, which the horse's first showing gave.
  void RetakeHorse() override;

 private:
  void Take(int id, bool warn);

  EvalSources& sources_;
  EvalWarning& warning_;
};

}  // namespace views
