// Centring windows on the screen.
#include "platform/gui/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace platform::gui {

void CentreOnScreen(QWidget& window) {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    // Moves the window by the distance from its frame's centre to the available area's centre;
    // before the frame is known, the client rectangle is what gets centred.
    window.move(screen->availableGeometry().center() - window.frameGeometry().center() + window.pos());
  }
}

void BringToFront(QWidget& window) {
  // A minimised window is restored, not only shown.
  if (window.isMinimized()) {
    window.showNormal();
  } else {
    window.show();
  }
  window.raise();
  window.activateWindow();
}

}  // namespace platform::gui
