// The wait window and its animation.
#include "platform/gui/wait_window.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "platform/gui/busy.h"
#include "platform/gui/fonts.h"
#include "platform/gui/qt_text.h"
#include "platform/gui/window_placement.h"

namespace platform::gui {
namespace {

const QString kPleaseWait = QStringLiteral("しばらく、お待ち下さい。");
constexpr int kClientWidth = 305;
constexpr int kClientHeight = 91;
constexpr int kPictureSide = 64;

// StepsAsideForBoxes adds itself here on construction and removes itself on destruction, so
// BoxAboveWaits only reaches live windows.
std::vector<StepsAsideForBoxes*> standing;  // every window that steps aside
// Count of live BoxAboveWaits objects; boxes can nest, so windows come back only when it drops to
// zero.
int openBoxes = 0;

}  // namespace

StepsAsideForBoxes::StepsAsideForBoxes(QWidget& window) : window_(window) { standing.push_back(this); }

StepsAsideForBoxes::~StepsAsideForBoxes() { std::erase(standing, this); }

void StepsAsideForBoxes::OwnerSetVisible() {
  // A show or hide that StepAside or ComeBack did not start comes from the owner, so the window no
  // longer counts as aside and ComeBack will leave it alone.
  if (!ours_) aside_ = false;
}

void StepsAsideForBoxes::StepAside() {
  // ours_ is set around hide() because hide reaches setVisible and OwnerSetVisible, which would
  // otherwise clear aside_.
  ours_ = true;
  window_.hide();
  ours_ = false;
  aside_ = true;
}

void StepsAsideForBoxes::ComeBack() {
  // Runs from a queued timer, so by now the owner may have hidden or shown the window, or another
  // box may have opened.
  if (!aside_ || openBoxes > 0) return;
  aside_ = false;
  ours_ = true;
  window_.show();
  window_.raise();
  ours_ = false;
}

BoxAboveWaits::BoxAboveWaits(QWidget* owner) {
  ++openBoxes;
  QWidget* ownerWindow = owner != nullptr ? owner->window() : nullptr;
  for (StepsAsideForBoxes* window : standing) {
    // The box's own top-level window stays, since the box is its child and shows above it.
    if (window->window_.isVisible() && &window->window_ != ownerWindow) window->StepAside();
  }
  // The box is answered with the mouse: no hour-glass over it.
  if (QApplication::overrideCursor() != nullptr) {
    QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    arrow_ = true;
  }
}

BoxAboveWaits::~BoxAboveWaits() {
  if (arrow_) QApplication::restoreOverrideCursor();
  // With two boxes open, the first to close brings the count to 1 and returns here.
  if (--openBoxes > 0) return;
  // Back once the work that opened the box lets events through again; a
  // work that ends first hides its window, which keeps it hidden.
  for (StepsAsideForBoxes* window : standing) {
    if (!window->aside_) continue;
    // The window is the timer's context, so if it is destroyed first, the call is dropped.
    QTimer::singleShot(0, &window->window_, [window] { window->ComeBack(); });
  }
}

TWaitF::TWaitF(const std::filesystem::path& animationFile, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      animation_(LoadAvi(animationFile)),
      picture_(new QLabel(this)),
      label1_(new QLabel(this)),
      timer_(new QTimer(this)) {
  setModal(false);
  setFixedSize(kClientWidth, kClientHeight);
  setFont(WindowFont(9));
  // With no animation, the picture is centred vertically: (91 - 64) / 2 = 13.
  picture_->setGeometry(12, (kClientHeight - kPictureSide) / 2, kPictureSide, kPictureSide);
  picture_->setAlignment(Qt::AlignCenter);
  label1_->setGeometry(90, 22, kClientWidth - 100, 20);
  auto* fixed = new QLabel(kPleaseWait, this);
  fixed->setGeometry(90, 50, kClientWidth - 100, 20);
  if (HasAnimation()) {
    const QSize size = animation_.frames.front().size();
    // The frame is clipped to 76 by 91; a 100 by 120 frame gives y = max(0, -14) = 0 and a size of
    // 76 by 91.
    picture_->setGeometry(12, std::max(0, (kClientHeight - size.height()) / 2), std::min(size.width(), 76),
                          std::min(size.height(), kClientHeight));
    picture_->setPixmap(QPixmap::fromImage(animation_.frames.front()));
  }
  // For example, 66666 µs per frame gives 66 ms; 10000 µs is raised to the 15 ms floor.
  timer_->setInterval(std::max(15, animation_.frameMicroseconds / 1000));
  connect(timer_, &QTimer::timeout, this, &TWaitF::NextFrame);
  AllowInputWhileBusy(this);  // it takes no input, but must never be held back from painting
}

void TWaitF::setVisible(bool visible) {
  // This must run before the base call, whose hide or show re-enters through OwnerSetVisible's
  // check of ours_.
  stepsAside_.OwnerSetVisible();
  QDialog::setVisible(visible);
}

void TWaitF::SetCaption(const std::string& caption) { setWindowTitle(ToQString(caption)); }
void TWaitF::SetLine(const std::string& line) { label1_->setText(ToQString(line)); }

void TWaitF::Begin(const std::string& caption, const std::string& line) {
  SetCaption(caption);
  SetLine(line);
  CentreOnScreen(*this);
  show();
  raise();
  // Lets the window paint before the caller's work blocks the event loop.
  ProcessPendingEvents();
}

bool TWaitF::IsAnimating() const { return timer_->isActive(); }

void TWaitF::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TWaitF::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  FormHide();
}

void TWaitF::FormShow() {
  if (!HasAnimation()) return;
  // Each show restarts the animation from the first frame.
  frame_ = 0;
  picture_->setPixmap(QPixmap::fromImage(animation_.frames.front()));
  timer_->start();
}

void TWaitF::FormHide() { timer_->stop(); }

void TWaitF::NextFrame() {
  frame_ = (frame_ + 1) % animation_.frames.size();
  picture_->setPixmap(QPixmap::fromImage(animation_.frames[frame_]));
}

WaitPeriod::WaitPeriod(TWaitF* wait, QWidget* control, const std::string& caption, const std::string& line)
    : busy_(control), wait_(wait) {
  if (wait_ != nullptr) {
    wait_->Begin(caption, line);
  } else {
    ProcessPendingEvents();
  }
}

WaitPeriod::~WaitPeriod() {
  if (wait_ != nullptr) wait_->hide();
}

}  // namespace platform::gui
