// The window of the program's message boxes (message_box.h), a box of our
// own rather than the toolkit's: the toolkit's box grows with its text,
// so a long file name or a list of many files would push it and its
// buttons off the screen. Here the text never takes more than the screen
// leaves (BoxText) and scrolls beyond that.
//
// It behaves as the toolkit's box does: the icon of its kind, Enter for
// the first button, Esc and the window's close for the escape button (No,
// else Cancel, else OK), a button's letter alone presses it, and Ctrl+C
// copies the text.
#pragma once

#include <QDialog>
#include <QDialogButtonBox>

#include "platform/gui/message_box.h"

class QPushButton;

namespace platform::gui {

class BoxText;

class MessageBoxWindow final : public QDialog {
  Q_OBJECT

 public:
  MessageBoxWindow(QWidget* parent, const MessageRequest& request);

  // The text as shown ("\r" become line breaks).
  QString Text() const;
  BoxText& TextArea() { return *text_; }
  QDialogButtonBox& Buttons() { return *buttons_; }
  // The button that closed the box, or the escape button's answer.
  MessageAnswer Answer() const { return answer_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QPushButton* Add(QDialogButtonBox::StandardButton which, const QString& caption, MessageAnswer answer);

  BoxText* text_ = nullptr;
  QDialogButtonBox* buttons_ = nullptr;
  MessageAnswer answer_ = MessageAnswer::Ok;
};

}  // namespace platform::gui
