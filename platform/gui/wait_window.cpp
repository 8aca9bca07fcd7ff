// The wait window and its animation.
#include "platform/gui/wait_window.h"

#include <QLabel>
#include <QTimer>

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

}  // namespace

TWaitF::TWaitF(const std::filesystem::path& animationFile, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      animation_(LoadAvi(animationFile)),
      picture_(new QLabel(this)),
      label1_(new QLabel(this)),
      timer_(new QTimer(this)) {
  setModal(false);
  setFixedSize(kClientWidth, kClientHeight);
  setFont(WindowFont(9));
  picture_->setGeometry(12, (kClientHeight - kPictureSide) / 2, kPictureSide, kPictureSide);
  picture_->setAlignment(Qt::AlignCenter);
  label1_->setGeometry(90, 22, kClientWidth - 100, 20);
  auto* fixed = new QLabel(kPleaseWait, this);
  fixed->setGeometry(90, 50, kClientWidth - 100, 20);
  if (HasAnimation()) {
    const QSize size = animation_.frames.front().size();
    picture_->setGeometry(12, std::max(0, (kClientHeight - size.height()) / 2), std::min(size.width(), 76),
                          std::min(size.height(), kClientHeight));
    picture_->setPixmap(QPixmap::fromImage(animation_.frames.front()));
  }
  timer_->setInterval(std::max(15, animation_.frameMicroseconds / 1000));
  connect(timer_, &QTimer::timeout, this, &TWaitF::NextFrame);
  AllowInputWhileBusy(this);  // it takes no input, but must never be held back from painting
}

void TWaitF::SetCaption(const std::string& caption) { setWindowTitle(ToQString(caption)); }
void TWaitF::SetLine(const std::string& line) { label1_->setText(ToQString(line)); }

void TWaitF::Begin(const std::string& caption, const std::string& line) {
  SetCaption(caption);
  SetLine(line);
  CentreOnScreen(*this);
  show();
  raise();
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
