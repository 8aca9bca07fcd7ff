// Qt message boxes for the program's notices, with a replaceable back-end.
#include "platform/gui/message_box.h"

#include <QMessageBox>
#include <QPushButton>

#include "platform/gui/qt_text.h"
#include "platform/gui/wait_window.h"
#include "platform/text.h"

namespace platform::gui {
namespace {

MessageBackend* installed = nullptr;

const QString kOk = QStringLiteral("OK");
const QString kCancel = QStringLiteral("キャンセル");
const QString kYes = QStringLiteral("はい(&Y)");
const QString kNo = QStringLiteral("いいえ(&N)");

QMessageBox::Icon IconOf(MessageKind kind) {
  switch (kind) {
    case MessageKind::Information: return QMessageBox::Information;
    case MessageKind::Warning: return QMessageBox::Warning;
    case MessageKind::Error: return QMessageBox::Critical;
    case MessageKind::Question: return QMessageBox::Question;
    case MessageKind::Plain: break;
  }
  return QMessageBox::NoIcon;
}

MessageAnswer ShowWithQt(QWidget* parent, const MessageRequest& request) {
  QMessageBox box(IconOf(request.kind), ToQString(request.caption), MessageText(request.text),
                  QMessageBox::NoButton, parent);
  // Texts name horses, files and what the user typed: shown as they stand,
  // never read as markup.
  box.setTextFormat(Qt::PlainText);
  QPushButton* escapeButton = nullptr;
  QPushButton* ok = nullptr;
  QPushButton* cancel = nullptr;
  QPushButton* yes = nullptr;
  QPushButton* no = nullptr;
  // The buttons as a Japanese system labels them.
  auto add = [&box](QMessageBox::StandardButton which, const QString& caption) {
    QPushButton* button = box.addButton(which);
    button->setText(caption);
    return button;
  };
  switch (request.buttons) {
    case MessageButtons::Ok:
      ok = add(QMessageBox::Ok, kOk);
      escapeButton = ok;
      break;
    case MessageButtons::OkCancel:
      ok = add(QMessageBox::Ok, kOk);
      cancel = escapeButton = add(QMessageBox::Cancel, kCancel);
      break;
    case MessageButtons::YesNo:
      yes = add(QMessageBox::Yes, kYes);
      no = escapeButton = add(QMessageBox::No, kNo);
      break;
    case MessageButtons::YesCancel:
      yes = add(QMessageBox::Yes, kYes);
      cancel = escapeButton = add(QMessageBox::Cancel, kCancel);
      break;
  }
  box.setEscapeButton(escapeButton);
  box.exec();
  const auto* clicked = box.clickedButton();
  if (clicked == nullptr) clicked = escapeButton;
  if (clicked == yes) return MessageAnswer::Yes;
  if (clicked == no) return MessageAnswer::No;
  if (clicked == cancel) return MessageAnswer::Cancel;
  (void)ok;
  return MessageAnswer::Ok;
}

}  // namespace

MessageAnswer ShowMessage(QWidget* parent, MessageKind kind, const std::string& text,
                          MessageButtons buttons, const std::string& caption) {
  const MessageRequest request{kind, buttons, text, caption};
  // Never under a wait window, whatever the path that says it.
  const BoxAboveWaits above(parent);
  if (installed != nullptr) return installed->Show(parent, request);
  return ShowWithQt(parent, request);
}

void SetMessageBackend(MessageBackend* backend) { installed = backend; }

MessageAnswer RecordingMessageBackend::Show(QWidget*, const MessageRequest& request) {
  shown.push_back(request);
  if (!answers.empty()) {
    const MessageAnswer answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  }
  return request.buttons == MessageButtons::Ok || request.buttons == MessageButtons::OkCancel
             ? MessageAnswer::Ok
             : MessageAnswer::Yes;
}

}  // namespace platform::gui
