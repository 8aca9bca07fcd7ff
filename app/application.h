// The application object: Qt's, with the program's handler for errors
// that escape an event handler (shown in a message box; the program goes
// on), and the database form's messages.
#pragma once

#include <QApplication>
#include <string>

#include "database/db_form.h"

namespace app {

class MarebookApplication : public QApplication {
  Q_OBJECT

 public:
  MarebookApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// Shows an error's text in a message box.
void ShowException(const std::exception& error);

// The database form's messages as message boxes: its notices plain, a
// table's failure as an error, the way ShowException shows one.
class DbMessageBoxes final : public database::DbNotifier {
 public:
  void ShowMessage(const std::string& text) override;
  void ShowError(const std::string& text) override;
  void ShowErrorLater(const std::string& text) override;
  void Beep() override;
};

}  // namespace app
