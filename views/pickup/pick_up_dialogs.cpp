// The title dialog and the dropped-entry notice (see pick_up_dialogs.h).
#include "views/pickup/pick_up_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/gui/box_text.h"
#include "platform/gui/fonts.h"
#include "platform/gui/qt_text.h"

namespace views {
namespace {

// The title line edit's minimum width, in pixels.
constexpr int kTitleEditWidth = 420;

// Both of the title dialog's buttons are made here, so neither one takes Enter from the edit box.
QPushButton* Button(const char* caption, QWidget* parent) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  // Enter belongs to the edit box, which takes it as OK once.
  button->setAutoDefault(false);
  return button;
}

}  // namespace

// `title_` refers to the caller's string, and only OK writes the edit back into it; Cancel leaves
// it unchanged.
TPickUpTitleF::TPickUpTitleF(std::string& title, QWidget* parent) : QDialog(parent), title_(title) {
  setWindowTitle(QString::fromUtf8(kPickUpTitleCaption));
  setFont(platform::gui::WindowFont(9));
  auto* label = new QLabel(QString::fromUtf8(kPickUpTitleLabel), this);
  Edit1 = new QLineEdit(this);
  Edit1->setMinimumWidth(kTitleEditWidth);
  OKBtn = Button("OK", this);
  CancelBtn = Button("ｷｬﾝｾﾙ", this);
  // Pressing Return in the edit box runs the same handler as clicking OK.
  connect(Edit1, &QLineEdit::returnPressed, this, &TPickUpTitleF::OKBtnClick);
  connect(OKBtn, &QPushButton::clicked, this, &TPickUpTitleF::OKBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, &TPickUpTitleF::CancelBtnClick);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(Edit1);
  layout->addLayout(buttons);
  // The size is fixed at the layout's hint once every widget has been added, so the dialog cannot
  // be resized.
  setFixedSize(sizeHint());
}

// The base show runs first, and FormShow then reloads the edit from `title_` on every showing, so
// edits from a cancelled showing do not carry over.
void TPickUpTitleF::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TPickUpTitleF::FormShow() { Edit1->setText(platform::gui::ToQString(title_)); }

// The text is converted back to the stored encoding before accept closes the dialog with a
// positive result.
void TPickUpTitleF::OKBtnClick() {
  title_ = platform::gui::FromQString(Edit1->text());
  accept();
}

TPickUpAskF::TPickUpAskF(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QString::fromUtf8(kPickUpAskCaption));
  setFont(platform::gui::WindowFont(9));
  Label1 = new platform::gui::BoxText(this);
  Label2 = new QLabel(QString::fromUtf8(kPickUpAskNotFound), this);
  Label3 = new QLabel(QString::fromUtf8(kPickUpAskCloseUp), this);
  Button1 = new QPushButton(QStringLiteral("OK"), this);
  // As the default button, OK takes Enter, so a single key press closes each notice.
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, &TPickUpAskF::Button1Click);

  auto* button = new QHBoxLayout;
  button->addStretch();
  button->addWidget(Button1);
  button->addStretch();
  auto* layout = new QVBoxLayout(this);
  // The notice takes the size of what it holds, the line sized by SetLine.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(Label1);
  layout->addWidget(Label2);
  layout->addWidget(Label3);
  layout->addLayout(button);
}

void TPickUpAskF::SetLine(const std::string& line) {
  // Line breaks in the entry's text break the line, as in every box.
  Label1->setPlainText(platform::gui::MessageText(line));
  // The fit is worked out after the text is set, so it measures the new line.
  Label1->FitToScreen();
}

}  // namespace views
