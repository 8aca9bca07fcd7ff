// The splash window `TTitleF`: the first window of the run and the one
// whose close ends it. From its showing, its first picture stands for two
// seconds, the second for two more; then the main window is shown and the
// splash hides (it stays the application's main window while hidden).
//
// For the start-up benchmark, which times fresh processes of the program:
// when the environment names a descriptor in MAREBOOK_SPLASH_PAINTED_FD,
// the splash writes one byte to it once its first picture has been painted.
#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>

class QLabel;

namespace app {

class TTitleF : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kTickMilliseconds = 2000;

  explicit TTitleF(QWidget* parent = nullptr);

  // Shows the main window; set before the loop runs.
  std::function<void()> ShowMainWindow;

  // Timer1's tick: the first swaps the pictures, the second shows the main
  // window (and lets pending events through) before the splash hides.
  void Timer1Timer();

  int TickCount() const { return tickCount_; }
  QLabel* Image1 = nullptr;
  QLabel* Image2 = nullptr;
  QTimer Timer1;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int tickCount_ = 0;
  int paintedDescriptor_ = -1;  // from MAREBOOK_SPLASH_PAINTED_FD, -1 when unset
};

}  // namespace app
