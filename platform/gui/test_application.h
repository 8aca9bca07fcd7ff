// The one application object of a test program whose tests need widgets
// (made on first use; tests run on the offscreen platform), and of a
// benchmark program that draws pages.
#pragma once

#include <QApplication>

#include "platform/gui/fonts.h"

namespace platform::gui {

inline QApplication& TestApplication() {
  static int argc = 1;
  static char name[] = "marebook_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = QApplication::instance() ? nullptr : new QApplication(argc, argv);
  (void)app;
  return *qApp;
}

// A benchmark's: on the offscreen platform, with the faces the pages draw in.
inline QApplication& BenchmarkApplication() {
  static QApplication& app = [] () -> QApplication& {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication& made = TestApplication();
    InstallFontSubstitutes();
    return made;
  }();
  return app;
}

}  // namespace platform::gui
