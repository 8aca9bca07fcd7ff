// The probes' shared looks at the screen; see box_probe.h.
#include "app/testdata/box_probe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QScreen>
#include <QWindow>
#include <cstdio>

namespace boxprobe {

// Spins instead of sleeping so that timers and window-system replies keep being handled the whole
// time; zero or a negative count returns at once.
void Settle(int milliseconds) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < milliseconds) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

void SettleUntilExposed(QWidget& window) {
  // The ten seconds are counted as 500 rounds rather than by a clock, and a round returns early
  // once no events are pending, so the wait can end well before ten seconds.
  for (int waited = 0; waited < 10000; waited += 20) {
    if (window.windowHandle() != nullptr && window.windowHandle()->isExposed()) break;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  // The extra 200 ms is spent even when the window never became exposed.
  Settle(200);
}

platform::gui::MessageBoxWindow* ExposedBox() {
  // Only a modal MessageBoxWindow counts: any other modal widget casts to null, as does a box
  // whose window is not yet exposed.
  auto* box = qobject_cast<platform::gui::MessageBoxWindow*>(QApplication::activeModalWidget());
  if (box == nullptr || box->windowHandle() == nullptr || !box->windowHandle()->isExposed()) return nullptr;
  return box;
}

double ShareSeen(QWidget& box) {
  // Both pictures are brought to RGB32 so that pixel() compares like with like.
  const QImage drawn = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QPoint origin = box.mapToGlobal(QPoint(0, 0));
  const QImage screen = box.screen()
                            ->grabWindow(0, origin.x(), origin.y(), box.width(), box.height())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
  // A screen grab of a different size, as when the box is clipped at the screen edge, or an empty
  // drawing gives 0; this also avoids dividing by zero.
  if (screen.size() != drawn.size() || drawn.isNull()) return 0.0;
  long same = 0;
  for (int y = 0; y < drawn.height(); ++y) {
    for (int x = 0; x < drawn.width(); ++x) same += drawn.pixel(x, y) == screen.pixel(x, y);
  }
  // For example, 59,400 matching pixels of a 400x150 box gives 0.99.
  return static_cast<double>(same) / (static_cast<double>(drawn.width()) * drawn.height());
}

void Findings::Fail(const std::string& what) { text_ += what + "\n"; }

void Findings::ExpectSeen(QWidget& box) {
  const double seen = ShareSeen(box);
  if (seen < 0.98) {
    // The percentage is truncated, so a share of 0.979 reads as 97.
    Fail("the box is not on top or not painted: " + std::to_string(static_cast<int>(seen * 100)) + "% of it shows");
  }
}

int Findings::Report() const {
  std::fputs(text_.c_str(), stdout);
  // Any recorded failure makes the exit code 1.
  return text_.empty() ? 0 : 1;
}

}  // namespace boxprobe
