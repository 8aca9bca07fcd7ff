// The letter key tracker; see key_state.h.
#include "platform/gui/key_state.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <cctype>

namespace platform::gui {

TrackedLetterKey::TrackedLetterKey(char letter) {
  const int upper = std::toupper(static_cast<unsigned char>(letter));
  key_ = upper >= 'A' && upper <= 'Z' ? Qt::Key_A + (upper - 'A') : Qt::Key_unknown;
  if (qApp != nullptr) qApp->installEventFilter(this);
}

TrackedLetterKey::~TrackedLetterKey() {
  if (qApp != nullptr) qApp->removeEventFilter(this);
}

bool TrackedLetterKey::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      // Each key event reaches a top-level window once; the widgets it is
      // then passed to (and their parents) are not counted again.
      if (!watched->isWindowType()) break;
      const auto* key = static_cast<const QKeyEvent*>(event);
      // Auto-repeat sends press and release pairs while the key stays down.
      if (key->key() == key_ && !key->isAutoRepeat()) held_ = event->type() == QEvent::KeyPress;
      break;
    }
    case QEvent::ApplicationDeactivate:
      held_ = false;
      break;
    default:
      break;
  }
  return false;
}

}  // namespace platform::gui
