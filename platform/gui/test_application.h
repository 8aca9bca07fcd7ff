// The one application object of a test program whose tests need widgets
// (made on first use; tests run on the offscreen platform), of a benchmark
// program that draws pages, what a label puts on the screen, the mouse as
// the window system hands it to a widget, and a control's action as a
// screen reader runs it.
#pragma once

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTextDocument>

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

// The text a label shows: its text as it stands when it is plain text, else
// what its markup leaves (a label in the automatic format reads a text that
// looks like markup as markup).
inline QString ShownText(const QLabel& label) {
  const bool markup = label.textFormat() == Qt::RichText || label.textFormat() == Qt::MarkdownText ||
                      (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
  if (!markup) return label.text();
  QTextDocument document;
  if (label.textFormat() == Qt::MarkdownText) {
    document.setMarkdown(label.text());
  } else {
    document.setHtml(label.text());
  }
  return document.toPlainText();
}

// One event of the left button at a point of the widget, with the keys
// held: a press or a move holds the button down, a release lets it go.
inline void SendMouse(QWidget* target, QEvent::Type type, QPoint at,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)),
                    type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton), modifiers);
  QApplication::sendEvent(target, &event);
}

inline void ClickAt(QWidget* target, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  SendMouse(target, QEvent::MouseButtonPress, at, modifiers);
  SendMouse(target, QEvent::MouseButtonRelease, at, modifiers);
}

// Runs the action (QAccessibleActionInterface::toggleAction(),
// pressAction(), ...) of a control through its accessibility interface, as
// a screen reader does: neither mouse nor keyboard is involved. False when
// the control offers no actions.
inline bool DoAccessibleAction(QWidget* control, const QString& action) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
  if (accessible == nullptr || accessible->actionInterface() == nullptr) return false;
  accessible->actionInterface()->doAction(action);
  return true;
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
