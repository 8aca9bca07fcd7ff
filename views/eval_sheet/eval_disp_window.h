// `TEvalDispF`, the evaluation sheet window: the display frame without the
// HTML button, its width fitted to the 670-unit page and held, its
// history picks under the "評価更新中..." wait window, and the birth-year
// warning `TWarnEvalMessageF` shown above the wait window.
#pragma once

#include "views/eval_sheet/eval_disp_model.h"
#include "views/eval_sheet/warn_eval_message.h"
#include "views/frame/display_window.h"

namespace views {

class TEvalDispF final : public WidthFittedFrameWindow, private EvalWarning {
  Q_OBJECT

 public:
  // sources: the database, the evaluation driver and the chef-de-race list
  // as the sheet reaches them; mainWindow: where the warning is centred.
  TEvalDispF(platform::gui::AppSettings& settings, DisplaySource& source, EvalSources& sources,
             QWidget* mainWindow = nullptr);

  EvalFrameModel& Model() override { return model_; }
  TWarnEvalMessageF& WarnEvalMessageF() { return warning_; }

 private:
  void ShowBirthYearWarning(const std::string& message) override;

  TWarnEvalMessageF warning_;
  EvalFrameModel model_;
};

}  // namespace views
