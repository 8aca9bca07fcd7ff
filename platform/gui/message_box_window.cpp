// The program's message box window (see message_box_window.h).
#include "platform/gui/message_box_window.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "platform/gui/box_text.h"
#include "platform/gui/qt_text.h"

namespace platform::gui {
namespace {

// The buttons as a Japanese system labels them.
const QString kOk = QStringLiteral("OK");
const QString kCancel = QStringLiteral("キャンセル");
const QString kYes = QStringLiteral("はい(&Y)");
const QString kNo = QStringLiteral("いいえ(&N)");

// The icon of a kind; none for a plain box.
bool IconOf(MessageKind kind, QStyle::StandardPixmap& icon) {
  switch (kind) {
    case MessageKind::Information: icon = QStyle::SP_MessageBoxInformation; return true;
    case MessageKind::Warning: icon = QStyle::SP_MessageBoxWarning; return true;
    case MessageKind::Error: icon = QStyle::SP_MessageBoxCritical; return true;
    case MessageKind::Question: icon = QStyle::SP_MessageBoxQuestion; return true;
    case MessageKind::Plain: break;
  }
  return false;
}

}  // namespace

MessageBoxWindow::MessageBoxWindow(QWidget* parent, const MessageRequest& request) : QDialog(parent) {
  setWindowTitle(ToQString(request.caption));
  auto* grid = new QGridLayout(this);
  // The box takes the size of what it holds, the text sized below.
  grid->setSizeConstraint(QLayout::SetFixedSize);
  QStyle::StandardPixmap kind{};
  if (IconOf(request.kind, kind)) {
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("icon"));
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(kind, nullptr, this).pixmap(size, size));
    grid->addWidget(icon, 0, 0, Qt::AlignTop);
  }
  text_ = new BoxText(this);
  text_->setObjectName(QStringLiteral("text"));
  // Texts name horses, files and what the user typed: shown as they stand,
  // never read as markup.
  text_->setPlainText(MessageText(request.text));
  grid->addWidget(text_, 0, 1);

  buttons_ = new QDialogButtonBox(this);
  buttons_->setCenterButtons(style()->styleHint(QStyle::SH_MessageBox_CenterButtons, nullptr, this) != 0);
  QPushButton* first = nullptr;
  switch (request.buttons) {
    case MessageButtons::Ok:
      first = Add(QDialogButtonBox::Ok, kOk, MessageAnswer::Ok);
      answer_ = MessageAnswer::Ok;
      break;
    case MessageButtons::OkCancel:
      first = Add(QDialogButtonBox::Ok, kOk, MessageAnswer::Ok);
      Add(QDialogButtonBox::Cancel, kCancel, MessageAnswer::Cancel);
      answer_ = MessageAnswer::Cancel;
      break;
    case MessageButtons::YesNo:
      first = Add(QDialogButtonBox::Yes, kYes, MessageAnswer::Yes);
      Add(QDialogButtonBox::No, kNo, MessageAnswer::No);
      answer_ = MessageAnswer::No;
      break;
    case MessageButtons::YesCancel:
      first = Add(QDialogButtonBox::Yes, kYes, MessageAnswer::Yes);
      Add(QDialogButtonBox::Cancel, kCancel, MessageAnswer::Cancel);
      answer_ = MessageAnswer::Cancel;
      break;
  }
  first->setDefault(true);
  first->setFocus();
  grid->addWidget(buttons_, 1, 0, 1, 2);
  text_->FitToScreen();
}

QPushButton* MessageBoxWindow::Add(QDialogButtonBox::StandardButton which, const QString& caption,
                                   MessageAnswer answer) {
  QPushButton* button = buttons_->addButton(which);
  button->setText(caption);
  connect(button, &QPushButton::clicked, this, [this, answer] {
    answer_ = answer;
    accept();
  });
  return button;
}

QString MessageBoxWindow::Text() const { return text_->toPlainText(); }

void MessageBoxWindow::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    QApplication::clipboard()->setText(Text());
    return;
  }
  // A button's letter alone presses it.
  if ((event->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) == 0) {
    for (QAbstractButton* button : buttons_->buttons()) {
      const QKeySequence shortcut = button->shortcut();
      if (!shortcut.isEmpty() && shortcut[0].key() == event->key()) {
        button->animateClick();
        return;
      }
    }
  }
  // Esc and the close button reject: answer_ still holds the escape
  // button's answer.
  QDialog::keyPressEvent(event);
}

}  // namespace platform::gui
