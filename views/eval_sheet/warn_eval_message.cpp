// The birth-year warning dialog (see warn_eval_message.h).
#include "views/eval_sheet/warn_eval_message.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "platform/gui/fonts.h"
#include "platform/gui/option_words.h"
#include "platform/gui/qt_text.h"
#include "platform/gui/wait_window.h"

namespace views {
namespace {

const QString kCaption = QStringLiteral("Velder理論評価 - Sorrelbrooke");
const QString kDontShowAgain = QStringLiteral("次回からこのﾒｯｾｰｼﾞを表示しない");
constexpr int kClientWidth = 376;
constexpr int kClientHeight = 154;

using platform::gui::EvalDispOptionWord;

}  // namespace

// The dialog is modal, always on top and fixed at 376 × 154. OK is the default button, so Enter
// accepts, and its click ends in done like every other close.
TWarnEvalMessageF::TWarnEvalMessageF(platform::gui::AppSettings& settings, QWidget* centreOn)
    : QDialog(centreOn, Qt::Dialog | Qt::WindowStaysOnTopHint), settings_(settings), centreOn_(centreOn) {
  setWindowTitle(kCaption);
  setModal(true);
  setFixedSize(kClientWidth, kClientHeight);
  setFont(platform::gui::WindowFont(9));
  Label1 = new QLabel(this);
  Label1->setGeometry(16, 24, kClientWidth - 32, 20);
  QFont labelFont = font();
  labelFont.setPixelSize(13);
  Label1->setFont(labelFont);
  CheckBox1 = new QCheckBox(kDontShowAgain, this);
  CheckBox1->setGeometry(40, 64, 321, 17);
  Button1 = new QPushButton(QStringLiteral("OK"), this);
  Button1->setGeometry(152, 112, 75, 25);
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);  // Button1Click
}

void TWarnEvalMessageF::FormShow() {
  // Read on every showing, so the box follows the working word even when the same dialog is shown
  // again.
  CheckBox1->setChecked(settings_.EvalDispOptions.Working[EvalDispOptionWord::SkipBirthYearWarning] != 0);
}

void TWarnEvalMessageF::showEvent(QShowEvent* event) {
  FormShow();
  // Moved before the base showEvent, so the dialog opens centred on centreOn's geometry.
  if (centreOn_ != nullptr) move(centreOn_->geometry().center() - rect().center());
  QDialog::showEvent(event);
}

void TWarnEvalMessageF::done(int result) {
  // Written before QDialog::done, for accept and reject alike.
  settings_.EvalDispOptions.Working[EvalDispOptionWord::SkipBirthYearWarning] = CheckBox1->isChecked() ? 1 : 0;
  QDialog::done(result);
}

void TWarnEvalMessageF::RunAboveWait(const std::string& message) {
  Label1->setText(platform::gui::ToQString(message));
  // The guard lives until exec returns, so the wait window and cursor come back only after the
  // notice closes.
  const platform::gui::BoxAboveWaits above(parentWidget());
  exec();
}

}  // namespace views
