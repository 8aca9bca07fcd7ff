// The rebuild's progress window and the start-up offer; see eval_progress.h.
#include "app/eval_progress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWindow>
#include <filesystem>
#include <system_error>

#include "platform/gui/fonts.h"
#include "platform/gui/message_box.h"
#include "platform/gui/qt_text.h"
#include "platform/gui/window_placement.h"
#include "platform/text.h"

namespace app {
namespace {

constexpr const char* kCaption = "再評価 - Sorrelbrooke";
constexpr const char* kInterruptButton = "中断";
constexpr int kStartDelayMs = 1000;
constexpr std::int64_t kRedrawIntervalMs = 50;
constexpr std::int64_t kPumpIntervalMs = 10;

}  // namespace

void EvalMessageBoxes::ShowMessage(const std::string& text) {
  platform::gui::ShowMessage(nullptr, platform::gui::MessageKind::Plain, text);
}

EvalProgressWindow::EvalProgressWindow(engine::TEvalF& driver, QWidget* parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                  Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      driver_(driver) {
  setWindowTitle(QString::fromUtf8(kCaption));
  setFont(platform::gui::WindowFont());
  setFixedSize(275, 125);
  // While it is shown nothing else of the program takes input: the
  // rebuild owns the rules and the data files until it returns.
  setWindowModality(Qt::ApplicationModal);

  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setGeometry(32, 56, 217, 24);
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);

  Label1 = new QLabel(this);
  Label1->setGeometry(32, 16, 217, 12);
  Label2 = new QLabel(this);
  Label2->setGeometry(24, 32, 233, 12);

  Button1 = new QPushButton(QString::fromUtf8(kInterruptButton), this);
  Button1->setGeometry(104, 88, 75, 25);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

  Timer1.setSingleShot(true);
  Timer1.setInterval(kStartDelayMs);
  connect(&Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

void EvalProgressWindow::KeepAbove(QWidget& owner, std::initializer_list<QWidget*> others) {
  // The transient parent is told to the window system when this window is
  // first shown; both native windows must exist by then.
  owner.winId();
  winId();
  windowHandle()->setTransientParent(owner.windowHandle());
  keptUnder_.assign(others);
  keptUnder_.insert(keptUnder_.begin(), &owner);
  for (QWidget* window : keptUnder_) window->installEventFilter(this);
}

bool EvalProgressWindow::eventFilter(QObject* watched, QEvent* event) {
  if ((event->type() == QEvent::Show || event->type() == QEvent::WindowActivate) && isVisible()) {
    // The other window is mapped after its show event: raised on the next
    // turn of the event loop, this window comes out on top.
    // A box this window has opened ("中断しました。") stays above it.
    QTimer::singleShot(0, this, [this] {
      if (!isVisible()) return;
      raise();
      QWidget* top = QApplication::activeModalWidget();
      if (top == nullptr || top == this) {
        activateWindow();
      } else {
        top->raise();
        top->activateWindow();
      }
    });
  }
  return QWidget::eventFilter(watched, event);
}

bool EvalProgressWindow::OfferRebuild() {
  std::error_code error;
  std::filesystem::path current = std::filesystem::current_path(error);
  if (error || !engine::RebuildMarkerPresent(current)) return false;
  auto answer = platform::gui::ShowMessage(nullptr, platform::gui::MessageKind::Question, engine::RebuildQuestion(),
                                           platform::gui::MessageButtons::YesNo);
  if (answer != platform::gui::MessageAnswer::Yes) return false;
  // Centred like every window; its "中断しました。" box opens over it.
  platform::gui::CentreOnScreen(*this);
  show();
  Timer1.start();
  return true;
}

bool EvalProgressWindow::DeferWhileRebuilding(std::function<void()> action) {
  if (!driver_.IsRebuilding()) return false;
  driver_.RequestInterrupt();
  afterRebuild_.push_back(std::move(action));
  return true;
}

void EvalProgressWindow::Timer1Timer() {
  Timer1.stop();
  // One run: tables found damaged in either rebuild keep both files.
  driver_.Rebuild(false, *this, engine::RebuildCommit::WithNext);
  driver_.Rebuild(true, *this);
  hide();
  // A close asked for meanwhile, carried out now that nothing runs.
  auto actions = std::move(afterRebuild_);
  afterRebuild_.clear();
  for (auto& action : actions) action();
}

void EvalProgressWindow::Button1Click() { driver_.RequestInterrupt(); }

void EvalProgressWindow::setVisible(bool visible) {
  stepsAside_.OwnerSetVisible();
  QWidget::setVisible(visible);
}

void EvalProgressWindow::closeEvent(QCloseEvent* event) {
  // The close box is another "中断"; the window goes when the rebuilds
  // have returned.
  if (driver_.IsRebuilding()) {
    Button1Click();
    event->ignore();
    return;
  }
  Timer1.stop();
  event->accept();
}

void EvalProgressWindow::Progress(int done, int total, std::int64_t elapsedMs) {
  // Drawing the lines and looking for window messages after every horse
  // would cost more than many horses' rules; a few times a second reads
  // the same, and "中断" is still answered at once. The first and the last
  // horse are always shown.
  const bool edge = done == 0 || done + 1 == total;
  undrawn_ = true;
  lastDone_ = done;
  lastTotal_ = total;
  lastElapsedMs_ = elapsedMs;
  if (edge || elapsedMs - shownAtMs_ >= kRedrawIntervalMs) ShowLines(done, total, elapsedMs);
  if (edge || elapsedMs - pumpedAtMs_ >= kPumpIntervalMs) {
    pumpedAtMs_ = elapsedMs;
    QCoreApplication::processEvents();
  }
}

void EvalProgressWindow::ShowLines(int done, int total, std::int64_t elapsedMs) {
  shownAtMs_ = elapsedMs;
  undrawn_ = false;
  engine::RebuildProgressTexts texts = engine::MakeRebuildProgressTexts(done, total, elapsedMs);
  Label1->setText(platform::gui::ToQString(texts.CountLine));
  Label2->setText(platform::gui::ToQString(texts.TimeLine));
  ProgressBar1->setValue(texts.Bar);
}

void EvalProgressWindow::Notify(const std::string& text) {
  // A box ("中断しました。" above all) finds the count of the records the
  // file keeps, not the one drawn last.
  if (undrawn_) ShowLines(lastDone_, lastTotal_, lastElapsedMs_);
  auto kind = text == engine::TEvalF::InterruptedNotice() ? platform::gui::MessageKind::Information
                                                          : platform::gui::MessageKind::Error;
  platform::gui::ShowMessage(this, kind, text);
}

}  // namespace app
