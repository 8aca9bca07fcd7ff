// The program's message boxes, with a replaceable back-end.
#include "platform/gui/message_box.h"

#include "platform/gui/message_box_window.h"
#include "platform/gui/wait_window.h"

namespace platform::gui {
namespace {

// The back-end SetMessageBackend installed, or null for the real window. Only the pointer is held,
// so the installer must keep the back-end alive until it is removed.
MessageBackend* installed = nullptr;

}  // namespace

MessageAnswer ShowMessage(QWidget* parent, MessageKind kind, const std::string& text,
                          MessageButtons buttons, const std::string& caption) {
  const MessageRequest request{kind, buttons, text, caption};
  // Never under a wait window, whatever the path that says it.
  const BoxAboveWaits above(parent);
  // The guard above is already in force here, so a back-end's box also lifts the wait windows
  // while it answers.
  if (installed != nullptr) return installed->Show(parent, request);
  MessageBoxWindow box(parent, request);
  // exec blocks until the box closes. Answer then gives the clicked button, or the escape button's
  // answer after Esc or the window's close.
  box.exec();
  return box.Answer();
}

void SetMessageBackend(MessageBackend* backend) { installed = backend; }

MessageAnswer RecordingMessageBackend::Show(QWidget*, const MessageRequest& request) {
  shown.push_back(request);
  // Queued answers are used once each, oldest first.
  if (!answers.empty()) {
    const MessageAnswer answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  }
  // With the queue empty, Ok and OkCancel boxes get Ok, and YesNo and YesCancel boxes get Yes.
  return request.buttons == MessageButtons::Ok || request.buttons == MessageButtons::OkCancel
             ? MessageAnswer::Ok
             : MessageAnswer::Yes;
}

}  // namespace platform::gui
