// How big the windows that show a page open: the display windows, the
// pick-up list and the print preview. One rule for all of them, in logical
// pixels at the display scale in use, so that a page fits its window at
// 100 % as at 125, 150, 175 or 200 %:
// - a window fitted to its page gets the client that shows the page whole
//   and no bigger, and holds it as its largest size;
// - no window opens larger than the room its screen leaves (the available
//   area less the window's frame); a page that does not fit scrolls, and
//   the room one scroll bar takes is added across, where the screen has it;
// - a window stays inside that room when it is sized.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QAbstractScrollArea;
class QWidget;

namespace platform::gui {

// What a window's size is taken from.
enum class PageFit {
  Whole,  // the client fits the page across and down, and is held there
  Width,  // the client fits the page across and is held there; the height is free
  Across, // the client opens fitting the page across; nothing is held
  Free,   // the window keeps the size it has; no limit
};

// A page in a scroll box, and what the window's client holds beside it.
struct PageFrame {
  QSize page;    // the page
  QSize beside;  // the client less the scroll box's viewport when no bar shows
  QSize bars;    // the width of the vertical bar, the height of the horizontal bar
};

// The client size a window opens at and the largest it may take
// (QWIDGETSIZE_MAX where it is free).
struct WindowSize {
  QSize open;
  QSize maximum;
};

// The rule itself. current: the client size the window has (kept where it
// is free); room: the largest client the screen leaves.
WindowSize SizeForPage(const PageFrame& frame, PageFit fit, QSize current, QSize room);

// The page frame of a window whose scroll box shows a page; beside: what
// the window's client holds beside the scroll box (tool bar, list panel).
PageFrame FrameAround(const QAbstractScrollArea& box, QSize page, QSize beside);

// The frame the window manager puts around the window: the window's own
// once it has one, else that of another window on the screen (the same
// manager frames them alike), else none.
QMargins FrameMargins(const QWidget& window);

// The largest client the window can have on its screen: the screen's
// available area less the window's frame.
QSize ClientRoom(const QWidget& window);

// Sizes the window by the rule: its client opens at SizeForPage's size
// on its screen and is held to its maximum; then the window is moved
// inside the available area where it reaches out of it.
void FitWindow(QWidget& window, const PageFrame& frame, PageFit fit);

// The window opens no larger than the room its screen leaves, and inside
// it (for a window that is not fitted to a page); centred on the screen's
// available area when centre is set.
void OpenWithinScreen(QWidget& window, bool centre);
void KeepWithinScreen(QWidget& window);

}  // namespace platform::gui
