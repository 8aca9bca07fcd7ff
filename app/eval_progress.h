// The small window that shows a rebuild of the stored evaluations, the
// start-up offer that opens it, and the message boxes of the evaluation
// driver.
//
// At start-up, once every window exists and before the event loop runs,
// the program calls OfferRebuild: when the marker file "評価の再構築を実行"
// is in the current folder it asks "評価の再構築を実行しますか？", and on Yes
// shows this window and starts the rebuild of both files a second later.
// The window is modal for the whole application while it is shown, so the
// main window's commands cannot reach the rules or the files meanwhile; its
// "中断" button and its close box stop the running rebuild.
//
// Like the wait window it steps aside while a box that is not its own is
// open (StepsAsideForBoxes); its own boxes open over it as its children.
//
// It stays in sight over the windows that appear while it runs: it is a
// transient of the main window, which a window manager keeps above it, and
// it raises itself whenever the splash or the main window is shown or
// activated, for window managers that honour neither that nor stay-on-top
// and for a display without any.
//
// A close of the main window asked for during a rebuild (by the program
// rather than the user, who cannot reach it) goes through
// DeferWhileRebuilding: the rebuild is interrupted and the close is
// carried out once it has returned.
#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/eval_driver.h"
#include "engine/rebuild.h"
#include "platform/gui/wait_window.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace app {

// The driver's messages as message boxes.
class EvalMessageBoxes final : public engine::EvalNotifier {
 public:
  void ShowMessage(const std::string& text) override;
};

class EvalProgressWindow final : public QWidget, private engine::RebuildObserver {
  Q_OBJECT

 public:
  explicit EvalProgressWindow(engine::TEvalF& driver, QWidget* parent = nullptr);

  // Makes the window a transient of owner and keeps it above owner and
  // the others while it is shown; called before OfferRebuild.
  void KeepAbove(QWidget& owner, std::initializer_list<QWidget*> others);

  // Asks for the rebuild when the marker file is in the current folder;
  // true when it was accepted and is about to start.
  bool OfferRebuild();

  // When a rebuild runs: asks it to stop, keeps action for when it has
  // returned, and answers true; otherwise false and action is not kept.
  bool DeferWhileRebuilding(std::function<void()> action);

  // The timer's event: both rebuilds, then the window hides.
  void Timer1Timer();
  // "中断".
  void Button1Click();

  void setVisible(bool visible) override;

  QProgressBar* ProgressBar1 = nullptr;
  QLabel* Label1 = nullptr;  // the count line
  QLabel* Label2 = nullptr;  // the time line
  QPushButton* Button1 = nullptr;
  QTimer Timer1;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Progress(int done, int total, std::int64_t elapsedMs) override;
  void Notify(const std::string& text) override;
  void ShowLines(int done, int total, std::int64_t elapsedMs);

  engine::TEvalF& driver_;
  std::vector<QWidget*> keptUnder_;
  std::vector<std::function<void()>> afterRebuild_;
  std::int64_t shownAtMs_ = 0;   // when the lines were last drawn
  std::int64_t pumpedAtMs_ = 0;  // when window messages were last let through
  // The last horse reported and not yet drawn, if any: done, total, time.
  bool undrawn_ = false;
  int lastDone_ = 0, lastTotal_ = 0;
  std::int64_t lastElapsedMs_ = 0;
  platform::gui::StepsAsideForBoxes stepsAside_{*this};
};

}  // namespace app
