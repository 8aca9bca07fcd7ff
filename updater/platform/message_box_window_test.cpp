// The window message box, driven offscreen: its icon, buttons and default
// button follow the style, and the button pressed becomes the answer.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "updater/platform/message_box.h"

namespace updater::platform {
namespace {

struct Seen {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString title, text;
  int buttons = 0;
  Qt::TextFormat format = Qt::AutoText;
};

// Presses the default button (or the named one) of the box once it shows,
// noting what the box looked like.
void PressWhenShown(Seen& seen, QMessageBox::StandardButton press, int triesLeft = 500) {
  QTimer::singleShot(10, [&seen, press, triesLeft] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) {
      if (triesLeft > 0) {
        PressWhenShown(seen, press, triesLeft - 1);
      } else {
        ADD_FAILURE() << "no box was shown";
        QApplication::exit(1);
      }
      return;
    }
    seen.icon = box->icon();
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.format = box->textFormat();
    seen.buttons = static_cast<int>(box->buttons().size());
    QAbstractButton* button =
        press == QMessageBox::NoButton ? static_cast<QAbstractButton*>(box->defaultButton()) : box->button(press);
    if (button == nullptr) button = box->buttons().front();
    button->click();
  });
}

int ShowAndPress(unsigned style, Seen& seen, QMessageBox::StandardButton press = QMessageBox::NoButton) {
  PressWhenShown(seen, press);
  return MakeWindowMessageBox()->Show("キャプション", "本文\n二行目", style);
}

TEST(WindowBoxes, StylesAndAnswers) {
  static int argc = 1;
  static char name[] = "updater_tests";
  static char* argv[] = {name, nullptr};
  // No display here: draw offscreen even when run outside the test runner.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);

  Seen seen;
  EXPECT_EQ(ShowAndPress(kStyleWarning, seen), kAnswerNo);  // No is the default
  EXPECT_EQ(seen.icon, QMessageBox::Warning);
  EXPECT_EQ(seen.buttons, 2);
  EXPECT_EQ(seen.title.toStdString(), "キャプション");
  EXPECT_EQ(seen.text.toStdString(), "本文\n二行目");
  EXPECT_EQ(seen.format, Qt::PlainText);  // a script's "<b>" is shown, not obeyed

  EXPECT_EQ(ShowAndPress(kStyleQuestion, seen), kAnswerYes);
  EXPECT_EQ(seen.icon, QMessageBox::Question);
  EXPECT_EQ(ShowAndPress(kStyleQuestion, seen, QMessageBox::No), kAnswerNo);

  EXPECT_EQ(ShowAndPress(kStyleError, seen), kAnswerOk);
  EXPECT_EQ(seen.icon, QMessageBox::Critical);
  EXPECT_EQ(seen.buttons, 1);
  EXPECT_EQ(ShowAndPress(kStyleInformation, seen), kAnswerOk);
  EXPECT_EQ(seen.icon, QMessageBox::Information);
}

}  // namespace
}  // namespace updater::platform
