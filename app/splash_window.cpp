// The splash window and its timer.
#include "app/splash_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>

#include "app/pictures.h"
#include "platform/gui/busy.h"
#include "platform/gui/window_placement.h"

namespace app {
namespace {

constexpr int kClientWidth = 402;
constexpr int kClientHeight = 275;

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
