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

class TWaitF : public QDialog {
  Q_OBJECT

 public:
  // animationFile: the "wait.avi" to play; loaded here, not started.
  explicit TWaitF(const std::filesystem::path& animationFile, QWidget* parent = nullptr);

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
