// The window message box, driven offscreen: its icon, buttons and default
// button follow the style, the button pressed becomes the answer, the
// buttons speak Japanese, and a huge text scrolls inside a box that fits
// the screen.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QKeyEvent>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

#include "updater/platform/message_box.h"

namespace updater::platform {
namespace {

struct Seen {
  QString icon;  // the icon's kind
  QString title, text;
  QStringList buttons;
  Qt::TextFormat format = Qt::AutoText;
  QString defaultButton;
};

QApplication& Application() {
  static int argc = 1;
  static char name[] = "updater_tests";
  static char* argv[] = {name, nullptr};
  // No display here: draw offscreen even when run outside the test runner.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Never destroyed: its end must not meet the toolkit's statics already gone.
  static auto* application = new QApplication(argc, argv);
  return *application;
}

// Once the box shows: notes what it looks like, lets look see it, then
// acts on it.
void WhenShown(Seen& seen, std::function<void(QDialog&)> act, std::function<void(QDialog&)> look = {},
               int triesLeft = 500) {
  QTimer::singleShot(10, [&seen, act, look, triesLeft] {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) {
      if (triesLeft > 0) {
        WhenShown(seen, act, look, triesLeft - 1);
      } else {
        ADD_FAILURE() << "no box was shown";
        QApplication::exit(1);
      }
      return;
    }
    auto* icon = box->findChild<QLabel*>(QStringLiteral("icon"));
    seen.icon = icon != nullptr ? icon->accessibleName() : QString();
    seen.title = box->windowTitle();
    auto* text = box->findChild<QLabel*>(QStringLiteral("text"));
    seen.text = text->text();
    seen.format = text->textFormat();
    seen.buttons.clear();
    for (QAbstractButton* button : box->findChild<QDialogButtonBox*>()->buttons()) {
      seen.buttons << button->text();
      auto* push = qobject_cast<QPushButton*>(button);
      if (push != nullptr && push->isDefault()) seen.defaultButton = button->text();
    }
    if (look) look(*box);
    act(*box);
  });
}

void Press(QDialog& box, Qt::Key key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(&box, &press);
}

int ShowAnd(unsigned style, Seen& seen, Qt::Key key, const std::string& text = "本文\n二行目") {
  WhenShown(seen, [key](QDialog& box) { Press(box, key); });
  return MakeWindowMessageBox()->Show("キャプション", text, style);
}

TEST(WindowBoxes, StylesAndAnswers) {
  Application();
  Seen seen;
  EXPECT_EQ(ShowAnd(kStyleWarning, seen, Qt::Key_Return), kAnswerNo);  // No is the default
  EXPECT_EQ(seen.icon, "warning");
  EXPECT_EQ(seen.buttons.size(), 2);
  EXPECT_EQ(seen.title.toStdString(), "キャプション");
  EXPECT_EQ(seen.text.toStdString(), "本文\n二行目");
  EXPECT_EQ(seen.format, Qt::PlainText);  // a script's "<b>" is shown, not obeyed

  EXPECT_EQ(ShowAnd(kStyleQuestion, seen, Qt::Key_Return), kAnswerYes);
  EXPECT_EQ(seen.icon, "question");
  EXPECT_EQ(ShowAnd(kStyleQuestion, seen, Qt::Key_Escape), kAnswerNo);
  EXPECT_EQ(ShowAnd(kStyleQuestion, seen, Qt::Key_N), kAnswerNo);  // a button's letter
  EXPECT_EQ(ShowAnd(kStyleWarning, seen, Qt::Key_Y), kAnswerYes);

  EXPECT_EQ(ShowAnd(kStyleError, seen, Qt::Key_Return), kAnswerOk);
  EXPECT_EQ(seen.icon, "critical");
  EXPECT_EQ(seen.buttons.size(), 1);
  EXPECT_EQ(ShowAnd(kStyleInformation, seen, Qt::Key_Escape), kAnswerOk);
  EXPECT_EQ(seen.icon, "information");
}

// The buttons read as Marebook's do, whatever the locale.
TEST(WindowBoxes, ButtonsSpeakJapanese) {
  Application();
  Seen seen;
  ShowAnd(kStyleWarning, seen, Qt::Key_Return);
  ASSERT_EQ(seen.buttons.size(), 2);
  EXPECT_TRUE(seen.buttons[0].startsWith(QStringLiteral("はい"))) << seen.buttons[0].toStdString();
  EXPECT_TRUE(seen.buttons[1].startsWith(QStringLiteral("いいえ"))) << seen.buttons[1].toStdString();
  EXPECT_EQ(seen.defaultButton, seen.buttons[1]);
}

// A question of 360 KB: the box stays within the screen, the text scrolls,
// and both buttons lie inside the box, where a click reaches them.
TEST(WindowBoxes, AHugeTextScrollsInsideABoxThatFitsTheScreen) {
  Application();
  std::string huge;
  for (int line = 0; huge.size() < 360000; ++line) {
    huge += "行 " + std::to_string(line) + ": " + std::string(40 + line % 60, 'x') + "\n";
  }
  huge += std::string(3000, 'w');  // and one line far wider than any screen
  Seen seen;
  QRect screen, box, text;
  QList<QRect> buttons;
  bool scrollBar = false;
  WhenShown(
      seen,
      [](QDialog& dialog) {
        auto* no = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::No);
        no->click();
      },
      [&](QDialog& dialog) {
        screen = dialog.screen()->availableGeometry();
        box = dialog.frameGeometry();
        auto* area = dialog.findChild<QScrollArea*>();
        text = area->geometry();
        scrollBar = area->verticalScrollBar()->isVisible();
        for (QAbstractButton* button : dialog.findChild<QDialogButtonBox*>()->buttons()) {
          buttons << QRect(button->mapTo(&dialog, QPoint(0, 0)), button->size());
        }
      });
  EXPECT_EQ(MakeWindowMessageBox()->Show("キャプション", huge, kStyleQuestion), kAnswerNo);
  EXPECT_EQ(seen.text.toUtf8().size(), static_cast<qsizetype>(huge.size()));
  EXPECT_TRUE(screen.contains(box)) << box.width() << "x" << box.height();
  EXPECT_TRUE(scrollBar);
  EXPECT_GE(text.height(), 100);
  ASSERT_EQ(buttons.size(), 2);
  for (const QRect& button : buttons) {
    EXPECT_TRUE(QRect(QPoint(0, 0), box.size()).contains(button));
    EXPECT_GT(button.width(), 0);
  }
}

}  // namespace
}  // namespace updater::platform
