// The application object and its error handler.
#include "app/application.h"

#include <exception>

#include "app/pictures.h"
#include "platform/gui/message_box.h"
#include "platform/gui/qt_text.h"
#include "platform/system_reason.h"

namespace app {

MarebookApplication::MarebookApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // The title only: a display name would be added to every window's
  // caption by the window system layer ("検索中... — Sorrelbrooke"), and
  // the captions are the program's own.
  setApplicationName(QStringLiteral("Sorrelbrooke"));
  // The desktop entry "marebook.desktop" names the program and its icon; a
  // Wayland desktop matches the windows to the entry by this name.
  setDesktopFileName(QStringLiteral("marebook"));
  setWindowIcon(ProgramIcon());
  // The splash window ends the run when it closes, hidden or not.
  setQuitOnLastWindowClosed(false);
}

bool MarebookApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    ShowException(error);
  } catch (...) {
    ShowException(std::runtime_error("unknown error"));
  }
  return false;
}

void ShowException(const std::exception& error) {
  // Texts of our own errors are CP932, like every text of the program; a
  // system's reason is said in the program's words or decoded from the
  // locale's encoding.
  platform::gui::ShowMessage(nullptr, platform::gui::MessageKind::Error, platform::ExceptionReason(error));
}

void DbMessageBoxes::ShowMessage(const std::string& text) {
  platform::gui::ShowMessage(nullptr, platform::gui::MessageKind::Plain, text);
}

void DbMessageBoxes::ShowError(const std::string& text) {
  platform::gui::ShowMessage(nullptr, platform::gui::MessageKind::Error, text);
}

void DbMessageBoxes::ShowErrorLater(const std::string& text) {
  QMetaObject::invokeMethod(qApp, [this, text] { ShowError(text); }, Qt::QueuedConnection);
}

void DbMessageBoxes::Beep() { QApplication::beep(); }

}  // namespace app
