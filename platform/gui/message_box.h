// Modal message boxes with the program's fixed texts.
//
// Every notice and question of the program goes through ShowMessage, so the
// texts are shown exactly as stored (CP932, "\r" breaking lines) with the
// caption "Sorrelbrooke" unless the caller names another, and the wait
// windows of a long work that is under way step aside while the box is
// open (BoxAboveWaits, wait_window.h). Tests install a
// MessageBackend that records each box and answers it, so a handler's
// messages can be checked without a display.
#pragma once

#include <string>
#include <vector>

class QWidget;

namespace platform::gui {

enum class MessageKind { Plain, Information, Warning, Error, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesCancel };
// The button that closed the box. Escape gives No in a Yes/No box and
// Cancel where there is a Cancel button.
enum class MessageAnswer { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

struct MessageRequest {
  MessageKind kind = MessageKind::Plain;
  MessageButtons buttons = MessageButtons::Ok;
  std::string text;     // CP932
  std::string caption;  // CP932
};

class MessageBackend {
 public:
  virtual ~MessageBackend() = default;
  virtual MessageAnswer Show(QWidget* parent, const MessageRequest& request) = 0;
};

// Caption of every box that does not name its own.
inline constexpr const char* kApplicationTitle = "Sorrelbrooke";

MessageAnswer ShowMessage(QWidget* parent, MessageKind kind, const std::string& text,
                          MessageButtons buttons = MessageButtons::Ok,
                          const std::string& caption = kApplicationTitle);

// Replaces the Qt message boxes (nullptr puts them back). The caller keeps
// the backend alive while it is installed.
void SetMessageBackend(MessageBackend* backend);

// A backend for tests: records every box and answers from a queue (Ok, or
// Yes for a question, when the queue is empty).
class RecordingMessageBackend : public MessageBackend {
 public:
  RecordingMessageBackend() { SetMessageBackend(this); }
  ~RecordingMessageBackend() override { SetMessageBackend(nullptr); }
  RecordingMessageBackend(const RecordingMessageBackend&) = delete;
  RecordingMessageBackend& operator=(const RecordingMessageBackend&) = delete;

  MessageAnswer Show(QWidget* parent, const MessageRequest& request) override;

  std::vector<MessageRequest> shown;
  std::vector<MessageAnswer> answers;  // taken from the front
};

}  // namespace platform::gui
