// The windows' sizes from their pages and their screens (see window_fit.h).
#include "platform/gui/window_fit.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace platform::gui {
namespace {

constexpr int kUnlimited = QWIDGETSIZE_MAX;

QScreen* ScreenOf(const QWidget& window) {
  QScreen* screen = window.screen();
  return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

// The frame as the window system gives it, none until the widget knows
// its frame: the window's margins (each one edge's device pixels, rounded
// once), else the difference of the framed and the inner rectangle (each
// edge rounded on its own). While the manager maps a window Qt can report
// a frame that does not hold the window, or no caption yet; that counts as
// none yet.
QMargins MarginsOf(const QWidget& window) {
  const QRect outer = window.frameGeometry();
  const QRect inner = window.geometry();
  if (outer == inner || !outer.contains(inner)) return {};
  // A manager's frame has its caption along the top: a frame without a
  // top edge is one Qt has not learnt yet.
  const auto whole = [](const QMargins& m) {
    return m.top() > 0 && m.left() >= 0 && m.right() >= 0 && m.bottom() >= 0;
  };
  if (const QWindow* handle = window.windowHandle()) {
    const QMargins margins = handle->frameMargins();
    if (whole(margins)) return margins;
  }
  const QMargins margins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
  return whole(margins) ? margins : QMargins();
}

// At a display scale the frame's device pixels come to a fraction of a
// logical pixel that Qt rounds, down as often as up (a 5-pixel edge is 2.5
// at 200 %): the frame is reckoned a pixel larger on each side, so that it
// stays within the screen.
int RoundingPad(const QWidget& window) { return window.devicePixelRatioF() != 1.0 ? 1 : 0; }

// The size a window is given becomes its base size for the window manager.
// A manager keeps a window to its base size plus whole steps of its resize
// increment, and Qt announces a step of round(scale) device pixels (two at
// 150 % and 175 %) from no base: the manager then cuts a window of an odd
// number of device pixels by one, which takes the page's last pixel row or
// column and brings up both scroll bars. With the size given as the base,
// that size is one the manager keeps. Qt passes a base size on only once
// the window exists on the display, hence the native window first. A base
// size also stands for the smallest size where no minimum is given, so a
// window without one gets the smallest there is.
void AnnounceSize(QWidget& window, QSize size) {
  if (window.minimumWidth() <= 0 && window.minimumHeight() <= 0) window.setMinimumSize(1, 1);
  (void)window.winId();
  window.setBaseSize(size);
}

// Moves the window, frame and all, inside the screen's available area
// where it reaches out of it, or to the area's middle. A window the manager
// has still to place (never shown, never moved) is left to it unless it is
// to be centred.
void Place(QWidget& window, bool centre);

// A window placed before the window manager framed it was placed by a
// guess of its frame; once its own frame is known it is placed again, so
// a frame larger than the guess cannot reach past the screen's edge, and
// given its size again where the manager mapped it at another.
class PlaceWhenFramed final : public QObject {
 public:
  // The window exists on the display: its frame shows by the time it is
  // exposed, moved or activated.
  static constexpr const char* kName = "PlaceWhenFramed";

  explicit PlaceWhenFramed(QWidget& window) : QObject(&window), window_(window) {
    setObjectName(QString::fromLatin1(kName));
    window.installEventFilter(this);
    if (window.windowHandle() != nullptr) window.windowHandle()->installEventFilter(this);
  }
  // size: the client size the window was given, which a manager busy
  // mapping the window may have passed over.
  void Arm(QSize size) {
    armed_ = true;
    size_ = size;
  }
  bool eventFilter(QObject*, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (armed_ &&
        (type == QEvent::Expose || type == QEvent::Move || type == QEvent::Resize ||
         type == QEvent::ActivationChange || type == QEvent::WindowActivate) &&
        !MarginsOf(window_).isNull()) {
      armed_ = false;
      if (window_.size() != size_ && !window_.isMaximized() && !window_.isFullScreen()) window_.resize(size_);
      Place(window_, false);
    }
    return false;
  }

 private:
  QWidget& window_;
  bool armed_ = false;
  QSize size_;
};

void Place(QWidget& window, bool centre) {
  if (!centre && !window.isVisible() && !window.testAttribute(Qt::WA_Moved)) return;
  if (MarginsOf(window).isNull()) {
    auto* again = dynamic_cast<PlaceWhenFramed*>(
        window.findChild<QObject*>(QString::fromLatin1(PlaceWhenFramed::kName), Qt::FindDirectChildrenOnly));
    if (again == nullptr) again = new PlaceWhenFramed(window);
    again->Arm(window.size());
  }
  const QScreen* screen = ScreenOf(window);
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  const QMargins frame = FrameMargins(window);
  const QPoint clientOffset(frame.left(), frame.top());
  const QSize outer = window.size().grownBy(frame);
  QPoint corner = window.geometry().topLeft() - clientOffset;
  if (centre) corner = area.topLeft() + QPoint((area.width() - outer.width()) / 2, (area.height() - outer.height()) / 2);
  const auto into = [](int at, int length, int start, int room) {
    return std::max(start, std::min(at, start + room - length));
  };
  const QPoint at = QPoint(into(corner.x(), outer.width(), area.left(), area.width()),
                           into(corner.y(), outer.height(), area.top(), area.height())) +
                    clientOffset;
  // The client's rectangle, which means the same before and after the
  // manager frames the window (a move means the frame's corner only once
  // Qt knows the frame, and the manager takes it as the client's before).
  if (at != window.geometry().topLeft() || centre) window.setGeometry(QRect(at, window.size()));
}

}  // namespace

WindowSize SizeForPage(const PageFrame& frame, PageFit fit, QSize current, QSize room) {
  room = room.expandedTo(QSize(1, 1));
  if (fit == PageFit::Free) return {current.boundedTo(room).expandedTo(QSize(1, 1)), {kUnlimited, kUnlimited}};
  const QSize whole = frame.page + frame.beside;
  const bool heightFree = fit != PageFit::Whole;
  const int heightLimit = heightFree ? std::min(current.height(), room.height()) : room.height();
  // A bar shows where the page does not fit; each bar takes room from the
  // other direction, so a second bar may follow the first (never more).
  bool vertical = false;
  bool horizontal = false;
  QSize wanted = whole;
  for (int pass = 0; pass < 3; ++pass) {
    wanted = QSize(whole.width() + (vertical ? frame.bars.width() : 0),
                   whole.height() + (horizontal ? frame.bars.height() : 0));
    vertical = wanted.height() > heightLimit;
    horizontal = wanted.width() > room.width();
  }
  wanted = QSize(whole.width() + (vertical ? frame.bars.width() : 0),
                 whole.height() + (horizontal ? frame.bars.height() : 0));
  if (heightFree) {
    const QSize open(std::min(wanted.width(), room.width()), std::max(heightLimit, 1));
    return {open, fit == PageFit::Width ? QSize(wanted.width(), kUnlimited) : QSize(kUnlimited, kUnlimited)};
  }
  return {wanted.boundedTo(room), wanted};
}

PageFrame FrameAround(const QAbstractScrollArea& box, QSize page, QSize beside) {
  const int frame = 2 * box.frameWidth();
  return {page, beside + QSize(frame, frame),
          QSize(box.verticalScrollBar()->sizeHint().width(), box.horizontalScrollBar()->sizeHint().height())};
}

QMargins FrameMargins(const QWidget& window) {
  QMargins frame = MarginsOf(window);
  if (frame.isNull()) {
    // The largest frame of the others: a guess that errs towards room.
    for (const QWidget* other : QApplication::topLevelWidgets()) {
      if (other == &window || !other->isVisible() || other->windowFlags().testFlag(Qt::FramelessWindowHint)) continue;
      const QMargins margins = MarginsOf(*other);
      frame = QMargins(std::max(frame.left(), margins.left()), std::max(frame.top(), margins.top()),
                       std::max(frame.right(), margins.right()), std::max(frame.bottom(), margins.bottom()));
    }
  }
  const int pad = RoundingPad(window);
  return frame + QMargins(pad, pad, pad, pad);
}

QSize ClientRoom(const QWidget& window) {
  const QScreen* screen = ScreenOf(window);
  if (screen == nullptr) return {kUnlimited, kUnlimited};
  const QMargins frame = FrameMargins(window);
  return screen->availableGeometry().size().shrunkBy(frame).expandedTo(QSize(1, 1));
}

void FitWindow(QWidget& window, const PageFrame& frame, PageFit fit) {
  const WindowSize size = SizeForPage(frame, fit, window.size(), ClientRoom(window));
  window.setMaximumSize(kUnlimited, kUnlimited);
  if (window.isMaximized() || window.isFullScreen()) {
    // The screen is the window's size; only the limit is kept for later.
    window.setMaximumSize(size.maximum);
    return;
  }
  AnnounceSize(window, size.open);
  window.resize(size.open);
  window.setMaximumSize(size.maximum);
  Place(window, false);
}

void KeepWithinScreen(QWidget& window) { OpenWithinScreen(window, false); }

void OpenWithinScreen(QWidget& window, bool centre) {
  if (window.isMaximized() || window.isFullScreen()) return;
  const QSize open = window.size().boundedTo(ClientRoom(window));
  AnnounceSize(window, open);
  if (open != window.size()) window.resize(open);
  Place(window, centre);
}

}  // namespace platform::gui
