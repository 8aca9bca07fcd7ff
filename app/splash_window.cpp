// The splash window and its timer.
#include "app/splash_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "app/pictures.h"
#include "platform/gui/busy.h"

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
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
  Timer1.setInterval(kTickMilliseconds);
  connect(&Timer1, &QTimer::timeout, this, &TTitleF::Timer1Timer);
  Timer1.start();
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
