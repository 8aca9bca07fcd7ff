// The evaluation sheet window (see eval_disp_window.h).
#include "views/eval_sheet/eval_disp_window.h"

#include "platform/gui/qt_text.h"
#include "views/options/option_dialogs.h"

namespace views {
namespace {

// First outer size 640 × 480 at (196, 138), less a single border and the
// caption.
constexpr int kClientWidth = 640 - 6;
constexpr int kClientHeight = 480 - 29;
constexpr int kLeft = 196;
constexpr int kTop = 138;

}  // namespace

TEvalDispF::TEvalDispF(platform::gui::AppSettings& settings, DisplaySource& source, EvalSources& sources,
                       QWidget* mainWindow)
    : WidthFittedFrameWindow(48, 44, kClientWidth, kClientHeight, false),
      warning_(settings, mainWindow),
      model_(settings, source, *this, sources, *this) {
  setWindowTitle(platform::gui::ToQString(model_.FirstCaption()));
  move(kLeft, kTop);
  RunOptionDialog = [this, &settings] {
    TEvalDispOptionF dialog(settings, this);
    dialog.exec();
  };
}

void TEvalDispF::ShowBirthYearWarning(const std::string& message) { warning_.RunAboveWait(message); }

}  // namespace views
