// The one application object of a test program whose tests need widgets
// (made on first use; tests run on the offscreen platform).
#pragma once

#include <QApplication>

namespace platform::gui {

inline QApplication& TestApplication() {
  static int argc = 1;
  static char name[] = "marebook_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = QApplication::instance() ? nullptr : new QApplication(argc, argv);
  (void)app;
  return *qApp;
}

}  // namespace platform::gui
