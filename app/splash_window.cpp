// The splash window and its timer.
#include "app/splash_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QTimer>
#include <cstdlib>
#include <utility>

#include <unistd.h>

#include "app/pictures.h"
#include "platform/gui/busy.h"
#include "platform/gui/window_placement.h"

namespace app {
namespace {

constexpr int kClientWidth = 402;
constexpr int kClientHeight = 275;

// The descriptor the start-up benchmark reads; -1 when the program runs
// for a user.
int PaintedDescriptor() {
  const char* text = std::getenv("MAREBOOK_SPLASH_PAINTED_FD");
  if (text == nullptr || *text == '\0') return -1;
  char* end = nullptr;
  const long descriptor = std::strtol(text, &end, 10);
  return (*end == '\0' && descriptor > 2 && descriptor < 1024) ? static_cast<int>(descriptor) : -1;
}

}  // namespace

TTitleF::TTitleF(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setWindowTitle(QStringLiteral("Sorrelbrooke"));
  setFixedSize(kClientWidth, kClientHeight);
  Image1 = new QLabel(this);
  Image2 = new QLabel(this);
  for (QLabel* image : {Image1, Image2}) {
    image->setGeometry(rect());
    image->setScaledContents(true);  // stretched to fill
  }
  Image1->setPixmap(SplashPicture(0));
  Image2->setPixmap(SplashPicture(1));
  Image2->hide();
  platform::gui::CentreOnScreen(*this);
  Timer1.setInterval(kTickMilliseconds);
  connect(&Timer1, &QTimer::timeout, this, &TTitleF::Timer1Timer);
  paintedDescriptor_ = PaintedDescriptor();
  if (paintedDescriptor_ >= 0) Image1->installEventFilter(this);
}

// The first picture's paint comes within the window's first paint; the
// byte goes once that paint is through and on its way to the screen.
bool TTitleF::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Image1 && event->type() == QEvent::Paint && paintedDescriptor_ >= 0) {
    const int descriptor = std::exchange(paintedDescriptor_, -1);
    Image1->removeEventFilter(this);
    QTimer::singleShot(0, this, [descriptor] {
      const char byte = 1;
      (void)::write(descriptor, &byte, 1);
      ::close(descriptor);
    });
  }
  return QWidget::eventFilter(watched, event);
}

// The pictures are timed from the splash's first showing, once every window
// exists: a question asked while the windows are made (the rebuild offer)
// runs an event loop of its own, and ticks under it would show the main
// window before the splash itself has been seen, leaving the splash up for
// good once it is shown.
void TTitleF::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (tickCount_ == 0 && !Timer1.isActive()) Timer1.start();
}

void TTitleF::Timer1Timer() {
  if (tickCount_ == 0) {
    Image1->hide();
    Image2->show();
  } else {
    Timer1.stop();
    if (ShowMainWindow) ShowMainWindow();
    platform::gui::ProcessPendingEvents();
    hide();
  }
  ++tickCount_;
}

void TTitleF::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  // The splash is the application's main window: its close ends the run.
  QCoreApplication::quit();
}

}  // namespace app
