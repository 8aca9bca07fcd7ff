// The busy cursor with its nesting depth and the input filter of busy periods.
#include "platform/gui/busy.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace platform::gui {
namespace {

int depth = 0;
std::vector<QPointer<QWidget>> exemptWindows;
std::vector<QPointer<QWidget>> deferredCloses;

bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
      return true;
    default:
      return false;
  }
}

bool TakesInputWhileBusy(QWidget* widget) {
  QWidget* window = widget->window();
  for (const auto& exempt : exemptWindows) {
    if (exempt && exempt == window) return true;
  }
  // A modal dialog opened during the busy period (a warning above the wait
  // window) must stay usable, or the program could never leave it.
  QWidget* modal = QApplication::activeModalWidget();
  return modal != nullptr && window == modal;
}

class BusyInputFilter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (depth == 0 || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::Close && widget->isWindow() &&
        !TakesInputWhileBusy(widget)) {
      deferredCloses.emplace_back(widget);
      event->ignore();
      return true;
    }
    if (IsUserInput(event->type()) && !TakesInputWhileBusy(widget)) return true;
    return false;
  }
};

BusyInputFilter* filter = nullptr;

}  // namespace

void SetBusyCursor(QWidget* control, bool on) {
  (void)control;  // the cursor and the block cover every window of the program
  if (on) {
    if (depth++ == 0) {
      if (filter == nullptr && qApp != nullptr) {
        filter = new BusyInputFilter;
        qApp->installEventFilter(filter);
      }
      QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    return;
  }
  if (depth == 0) return;  // an unpaired end changes nothing
  if (--depth == 0) {
    QApplication::restoreOverrideCursor();
    std::vector<QPointer<QWidget>> closes;
    closes.swap(deferredCloses);
    for (const auto& window : closes) {
      if (window) window->close();
    }
  }
}

bool IsBusy() { return depth > 0; }

void AllowInputWhileBusy(QWidget* window) { exemptWindows.emplace_back(window); }

void ProcessPendingEvents() { QCoreApplication::processEvents(); }

}  // namespace platform::gui
