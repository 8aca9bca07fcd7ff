// The wait window `TWaitF` that long operations show.
//
// Always on top, no close box, centred, client area 305 x 91: the animation
// of "wait.avi" from the program's folder at the left, the caller's line
// (`Label1`) and the fixed line "しばらく、お待ち下さい。" at the right.
// Callers set the caption and the line, show the window, let pending events
// through, work, and hide it. Showing starts the animation, hiding stops
// it. A missing or unreadable animation file leaves the window without
// animation and is not reported.
#pragma once

#include <QDialog>
#include <filesystem>
#include <string>

#include "platform/gui/avi_animation.h"
#include "platform/gui/busy.h"

class QLabel;
class QTimer;

namespace platform::gui {

// Windows that stand over long work, always on top of the others (the
// wait window, the rebuild's progress window), would cover a message box
// opened during that work: the user would see "しばらく、お待ち下さい。" and
// nothing happen. So while a box of the program is open (a BoxAboveWaits
// lasts), each such window that shows steps aside, hidden, unless the box
// is its own (opened as its child, which stays above it), and the busy
// cursor gives way to the arrow. When the last box closes, a window that
// stepped aside comes back on the next turn of the event loop, and only
// if its work goes on: one that its owner hid (the work ended) or showed
// meanwhile stays as the owner left it.
//
// A window takes part for the lifetime of its StepsAsideForBoxes, and
// calls OwnerSetVisible from its setVisible, so a show or hide by its
// owner is told apart from stepping aside.
class StepsAsideForBoxes {
 public:
  explicit StepsAsideForBoxes(QWidget& window);
  ~StepsAsideForBoxes();
  StepsAsideForBoxes(const StepsAsideForBoxes&) = delete;
  StepsAsideForBoxes& operator=(const StepsAsideForBoxes&) = delete;

  void OwnerSetVisible();
  // Hidden for a box and not yet back.
  bool SteppedAside() const { return aside_; }

 private:
  friend class BoxAboveWaits;
  void StepAside();
  void ComeBack();

  QWidget& window_;
  bool ours_ = false;  // the show or hide under way is this object's
  bool aside_ = false;
};

// A box of the program open for the lifetime of the object; owner is the
// box's parent (may be null).
class BoxAboveWaits {
 public:
  explicit BoxAboveWaits(QWidget* owner);
  ~BoxAboveWaits();
  BoxAboveWaits(const BoxAboveWaits&) = delete;
  BoxAboveWaits& operator=(const BoxAboveWaits&) = delete;

 private:
  bool arrow_ = false;  // the busy cursor was covered with the arrow
};

class TWaitF : public QDialog {
  Q_OBJECT

 public:
  // animationFile: the "wait.avi" to play; loaded here, not started.
  explicit TWaitF(const std::filesystem::path& animationFile, QWidget* parent = nullptr);

  void setVisible(bool visible) override;

  // Caption and line, CP932.
  void SetCaption(const std::string& caption);
  void SetLine(const std::string& line);
  // Shows the window with caption and line and lets pending events through.
  void Begin(const std::string& caption, const std::string& line);

  bool HasAnimation() const { return !animation_.frames.empty(); }
  bool IsAnimating() const;
  QLabel* Label1() const { return label1_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void FormShow();
  void FormHide();
  void NextFrame();

  AviAnimation animation_;
  std::size_t frame_ = 0;
  QLabel* picture_;
  QLabel* label1_;
  QTimer* timer_;
  StepsAsideForBoxes stepsAside_{*this};
};

// A long operation's wait, for the lifetime of the object: a busy period
// over control, then the wait window (when there is one) shown with
// caption and line and pending events let through; at the end, however
// the work ends (an error from a page renderer included), the wait window
// is hidden and the busy period ends.
class WaitPeriod {
 public:
  WaitPeriod(TWaitF* wait, QWidget* control, const std::string& caption, const std::string& line);
  ~WaitPeriod();
  WaitPeriod(const WaitPeriod&) = delete;
  WaitPeriod& operator=(const WaitPeriod&) = delete;

 private:
  BusyPeriod busy_;
  TWaitF* wait_;
};

}  // namespace platform::gui
