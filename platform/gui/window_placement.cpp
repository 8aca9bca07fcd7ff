// Centring windows on the screen.
#include "platform/gui/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace platform::gui {

void CentreOnScreen(QWidget& window) {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    window.move(screen->availableGeometry().center() - window.frameGeometry().center() + window.pos());
  }
}

}  // namespace platform::gui
