// The margins dialog and its logic.
#include "views/print/print_margins.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

#include "platform/gui/app_settings.h"
#include "platform/gui/fonts.h"
#include "platform/gui/message_box.h"
#include "platform/gui/qt_text.h"
#include "platform/text.h"

namespace views {
namespace {

const QString kGroupCaption = QStringLiteral("　印刷余白 ");
const QString kCancel = QStringLiteral("ｷｬﾝｾﾙ");

// Zero and kMarginMaximum are both allowed; anything outside them fails the OK check.
bool InRange(int margin) { return margin >= 0 && margin <= platform::gui::kMarginMaximum; }

// The edit boxes in the group box, in the margins' order, with the label
// of each and where it stands.
struct EditPlace {
  int left;
  int top;
  const char* label;
  int labelTop;
};
// The order is left, top, right, bottom, and index i matches Edits[i], edits_[i] and the model's
// margin i.
constexpr EditPlace kPlaces[4] = {
    {24, 72, "左余白", 56},    // Edit1, left
    {104, 32, "上余白", 16},   // Edit2, top
    {184, 72, "右余白", 56},   // Edit3, right
    {104, 120, "下余白", 144},  // Edit4, bottom: its label below the box
};
// Each arrow button is 15 wide and half the edit's height (10 pixels), placed right after the
// edit.
constexpr int kEditWidth = 65;
constexpr int kEditHeight = 20;
constexpr int kUpDownWidth = 15;

}  // namespace

// Writes each margin into its edit text as a decimal number.
void PrintMarginsModel::FormShow() {
  for (std::size_t i = 0; i < Edits.size(); ++i) Edits[i] = std::to_string(margins_[i]);
}

// Each edit is parsed, with text that is not a number read as 0; if any of the four margins falls
// outside the range, a warning is shown, all four are set back to the default, the edits are
// refilled, and false keeps the dialog open.
bool PrintMarginsModel::OKBtnClick() {
  for (std::size_t i = 0; i < Edits.size(); ++i) margins_[i] = platform::ParseIntOr(Edits[i], 0);
  if (std::all_of(margins_.begin(), margins_.end(), InRange)) return true;
  platform::gui::ShowMessage(messageParent, platform::gui::MessageKind::Warning, platform::Sjis(kMarginsOutOfRange));
  margins_.fill(platform::gui::kMarginDefault);
  FormShow();
  return false;
}

// A bad index is ignored; the text is clamped into range before the step is added and clamped
// again after, so "-3" plus 1 gives "1" rather than "-2", and the maximum plus 1 stays at the
// maximum.
void PrintMarginsModel::UpDownClick(int index, int step) {
  if (index < 0 || index >= static_cast<int>(Edits.size())) return;
  std::string& text = Edits[static_cast<std::size_t>(index)];
  const int current = std::clamp(platform::ParseIntOr(text, 0), 0, platform::gui::kMarginMaximum);
  text = std::to_string(std::clamp(current + step, 0, platform::gui::kMarginMaximum));
}

TPrintYohakuF::TPrintYohakuF(PrintMarginValues& margins, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), model_(margins) {
  // The out-of-range warning is parented to this dialog.
  model_.messageParent = this;
  setWindowTitle(QString::fromUtf8(kPrintMarginsCaption));
  setFont(platform::gui::WindowFont(9));
  setFixedSize(305, 235);
  setModal(true);

  auto* group = new QGroupBox(kGroupCaption, this);
  group->setGeometry(8, 8, 289, 180);
  // For each of the four margins: a label, an edit box and an up/down pair built from two arrow
  // buttons.
  for (std::size_t i = 0; i < edits_.size(); ++i) {
    const EditPlace& place = kPlaces[i];
    auto* label = new QLabel(QString::fromUtf8(place.label), group);
    label->setGeometry(place.left, place.labelTop, kEditWidth, 16);
    QLineEdit* edit = edits_[i] = new QLineEdit(group);
    edit->setGeometry(place.left, place.top, kEditWidth, kEditHeight);
    for (int half = 0; half < 2; ++half) {
      auto* button = new QToolButton(group);
      button->setArrowType(half == 0 ? Qt::UpArrow : Qt::DownArrow);
      // The up arrow takes the top half of the edit's height and the down arrow the bottom half.
      button->setGeometry(place.left + kEditWidth, place.top + half * kEditHeight / 2, kUpDownWidth,
                          kEditHeight / 2);
      // Holding an arrow keeps stepping.
      button->setAutoRepeat(true);
      const int step = half == 0 ? 1 : -1;
      // The typed text is read into the model first, so the step starts from what is in the box,
      // and the result is shown again.
      connect(button, &QToolButton::clicked, this, [this, i, step] {
        TakeEdits();
        model_.UpDownClick(static_cast<int>(i), step);
        ShowEdits();
      });
    }
  }

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setGeometry(40, 200, 113, 25);
  // Default, so Enter in an edit box presses OK.
  ok->setDefault(true);
  auto* cancel = new QPushButton(kCancel, this);
  cancel->setGeometry(160, 200, 113, 25);
  connect(ok, &QPushButton::clicked, this, &TPrintYohakuF::OKBtnClick);
  connect(cancel, &QPushButton::clicked, this, &TPrintYohakuF::CancelBtnClick);
}

// The edits are refilled from the margins each time the dialog appears, so text left by a Cancel
// is not shown again.
void TPrintYohakuF::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TPrintYohakuF::FormShow() {
  model_.FormShow();
  ShowEdits();
}

// The edits are shown again before any accept, so a rejected entry shows the reset defaults while
// the dialog stays open.
void TPrintYohakuF::OKBtnClick() {
  TakeEdits();
  const bool close = model_.OKBtnClick();
  ShowEdits();
  if (close) accept();
}

void TPrintYohakuF::ShowEdits() {
  for (std::size_t i = 0; i < edits_.size(); ++i) edits_[i]->setText(platform::gui::ToQString(model_.Edits[i]));
}

void TPrintYohakuF::TakeEdits() {
  for (std::size_t i = 0; i < edits_.size(); ++i) model_.Edits[i] = platform::gui::FromQString(edits_[i]->text());
}

}  // namespace views
