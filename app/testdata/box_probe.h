// What the probes that look at the program's boxes on a real display share:
// letting the window system settle, finding a box once it is on the screen,
// telling whether the screen shows it, and keeping what was found wrong.
//
// The screen is read with one GetImage of the root window over the box
// (QScreen::grabWindow of window 0), as the X server composes it. A
// screenshot with xwd -root is no judge of a box: xwd builds its picture
// window by window, by visual and colormap, and leaves black a window that
// lies wholly inside another window of the same colormap other than the
// screen's default. Qt gives all of a program's windows one such colormap,
// so a box standing over one of the program's windows, painted and on top,
// comes out as a black rectangle there ("import -window root" shows it).
#pragma once

#include <string>

#include "platform/gui/message_box_window.h"

class QWidget;

namespace boxprobe {

// Lets the window system and the toolkit settle for a while.
void Settle(int milliseconds);

// Lets events through until the window is on the screen (ten seconds at
// most), then a moment more for the window system to place it.
void SettleUntilExposed(QWidget& window);

// The box the program has open, once its window is on the screen; null
// while there is none.
platform::gui::MessageBoxWindow* ExposedBox();

// The share of the box's pixels that the screen shows as the box draws
// them: near 1 when the box is on top and painted (its text, icon and
// button), near 0 when it is covered or unpainted.
double ShareSeen(QWidget& box);

// What was found wrong, one line each.
class Findings {
 public:
  void Fail(const std::string& what);
  // Fails unless the screen shows at least 98 % of the box's own pixels:
  // the box is on top and painted.
  void ExpectSeen(QWidget& box);
  // Prints what was wrong; the probe's exit code.
  int Report() const;

 private:
  std::string text_;
};

}  // namespace boxprobe
