// Where the program's windows open: centred on the screen, as every window
// of the program is, whatever the window manager would choose; and bringing
// a window that is already open back in front.
#pragma once

class QWidget;

namespace platform::gui {

// Moves a top-level window so that it is centred on the primary screen's
// available area (its frame counted once it has one).
void CentreOnScreen(QWidget& window);

// Shows the window (restored when it was minimised), raised and active.
void BringToFront(QWidget& window);

}  // namespace platform::gui
