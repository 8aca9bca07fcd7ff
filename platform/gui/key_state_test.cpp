// The letter key tracker: presses and releases of its letter as the window
// system delivers them, through busy periods, auto-repeat and a change of
// program.
#include "platform/gui/key_state.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

#include "platform/gui/busy.h"
#include "platform/gui/test_application.h"

namespace platform::gui {
namespace {

class KeyStateTest : public ::testing::Test {
 protected:
  KeyStateTest() {
    window.resize(100, 100);
    window.show();
  }
  // As the window system delivers a key: to the top-level window, which
  // passes it on to the focused widget.
  void Send(QEvent::Type type, int key, bool autoRepeat = false) {
    QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
    QCoreApplication::sendEvent(window.windowHandle(), &event);
  }

  QApplication& application = TestApplication();  // before any widget
  QWidget window;
};

TEST_F(KeyStateTest, OnlyItsLetterInEitherCaseCounts) {
  TrackedLetterKey y('y');
  Send(QEvent::KeyPress, Qt::Key_X);
  EXPECT_FALSE(y.IsHeld());
  Send(QEvent::KeyPress, Qt::Key_Y);
  EXPECT_TRUE(y.IsHeld());
  Send(QEvent::KeyRelease, Qt::Key_X);
  EXPECT_TRUE(y.IsHeld());
  Send(QEvent::KeyRelease, Qt::Key_Y);
  EXPECT_FALSE(y.IsHeld());

  TrackedLetterKey none('1');
  Send(QEvent::KeyPress, Qt::Key_1);
  EXPECT_FALSE(none.IsHeld());
}

TEST_F(KeyStateTest, AutoRepeatKeepsTheKeyDown) {
  TrackedLetterKey y('Y');
  Send(QEvent::KeyPress, Qt::Key_Y);
  Send(QEvent::KeyRelease, Qt::Key_Y, true);
  Send(QEvent::KeyPress, Qt::Key_Y, true);
  EXPECT_TRUE(y.IsHeld());
}

// A busy period drops the widgets' input; the release must still count,
// or the key would stay down for the rest of the run.
TEST_F(KeyStateTest, AReleaseDuringABusyPeriodIsSeen) {
  TrackedLetterKey y('Y');
  Send(QEvent::KeyPress, Qt::Key_Y);
  {
    BusyPeriod busy(&window);
    Send(QEvent::KeyRelease, Qt::Key_Y);
  }
  EXPECT_FALSE(y.IsHeld());
}

TEST_F(KeyStateTest, LosingTheKeyboardToAnotherProgramForgetsTheKey) {
  TrackedLetterKey y('Y');
  Send(QEvent::KeyPress, Qt::Key_Y);
  QEvent deactivate(QEvent::ApplicationDeactivate);
  QCoreApplication::sendEvent(qApp, &deactivate);
  EXPECT_FALSE(y.IsHeld());
}

}  // namespace
}  // namespace platform::gui
