// The application object: Qt's, with the program's handler for errors
// that escape an event handler (shown in a message box; the program goes
// on).
#pragma once

#include <QApplication>

namespace app {

class MarebookApplication : public QApplication {
  Q_OBJECT

 public:
  MarebookApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// Shows an error's text in a message box.
void ShowException(const std::exception& error);

}  // namespace app
