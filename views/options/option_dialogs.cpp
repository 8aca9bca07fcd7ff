// The four option dialogs' windows: their captions, controls and layout.
#include "views/options/option_dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <utility>

#include "platform/gui/fonts.h"
#include "platform/gui/qt_colour.h"
#include "platform/gui/qt_text.h"

namespace views {
namespace {

// Window titles handed to OptionDialog by the four subclasses. The test compares each one exactly,
// including the full-width space before the hyphen in kCrossTblCaption, so any change here must be
// matched there.
const QString kCrossCaption = QStringLiteral("血統表ｵﾌﾟｼｮﾝ - Sorrelbrooke");
const QString kCrossTblCaption = QStringLiteral("ｸﾛｽ馬集計表ｵﾌﾟｼｮﾝ　- Sorrelbrooke");
const QString kEvalDispCaption = QStringLiteral("評価ﾃﾞｰﾀｵﾌﾟｼｮﾝ - Sorrelbrooke");
const QString kPickUpCaption = QStringLiteral("ピックアップリストオプション - Sorrelbrooke");

const QString kCancel = QStringLiteral("ｷｬﾝｾﾙ");
const QString kSave = QStringLiteral("設定を保存する");
const QString kReset = QStringLiteral("初期設定に戻す");

// Group titles keep their full-width padding spaces. The test looks texts up by exact equality, so
// trimming them would break those lookups.
const QString kGenerationsGroup = QStringLiteral("　表示する世代　");
const QString kSixGenerations = QStringLiteral("６代血統表");
const QString kNineGenerations = QStringLiteral("９代血統表");
const QString kBlocksGroup = QStringLiteral("　表示するブロック数　");
const QString kFourBlocks = QStringLiteral("４ブロックで分割表示");
const QString kEightBlocks = QStringLiteral("８ブロックで分割表示");
const QString kFontGroup = QStringLiteral("　表示する書体　");
const QString kGothic = QStringLiteral("ゴシック体");
const QString kMincho = QStringLiteral("明朝体");
const QString kItemsGroup = QStringLiteral("　表示する項目　");
const QString kShowCrossMarks = QStringLiteral("クロス馬マークを表示する");
const QString kShowShiftMarks = QStringLiteral("世代ズレマークを表示する");
const QString kShowInfluence = QStringLiteral("影響度数を表示する");
const QString kShowCrossCount = QStringLiteral("クロス馬数を表示する");
const QString kShowBirthYear = QStringLiteral("生年を表示する");
const QString kShowTotal = QStringLiteral("クロス馬総数を表示する");
const QString kColourCells = QStringLiteral("色分け表示する");
const QString kBySireLine = QStringLiteral("父系別");
const QString kByChefDeRace = QStringLiteral("シェフ・ド・ラス・サイアー別");
const QString kByChosenCross = QStringLiteral("指定したクロス馬別");
const QString kMainFieldGroup = QStringLiteral("　評価欄 (ﾒｲﾝ) ");
const QString kSubFieldGroup = QStringLiteral("　評価欄　（ｻﾌﾞ） ");
const QString kShownEvaluationGroup = QStringLiteral("　表示する評価　");
const QString kOfficialList = QStringLiteral("公式Ｖ理論評価");
const QString kOfficialGraph = QStringLiteral("公式Ｖ理論評価グラフ");
const QString kLogicList = QStringLiteral("ロジックＶ理論評価");
const QString kLogicGraph = QStringLiteral("ロジックＶ理論評価グラフ");
const QString kDosage = QStringLiteral("ドサージュ理論評価");
const QString kNoSubField = QStringLiteral("表示なし");
const QString kSkipWarning = QStringLiteral("警告ﾒｯｾｰｼﾞ表示なし");

// A group box whose controls stand one under the other.
QGroupBox* Group(const QString& title, QVBoxLayout*& column) {
  // The box is created without a parent. It becomes a child of the dialog only once Finish
  // installs its layout chain on the dialog.
  auto* box = new QGroupBox(title);
  // Passing box to the layout constructor installs the layout on the box, so every widget the
  // caller adds to column is reparented into the box.
  column = new QVBoxLayout(box);
  column->setSpacing(4);
  return box;
}

// Shows the model's buttons in their widgets without the widgets
// reporting it back.
template <typename Control, typename Widget>
void Mirror(const std::vector<Control>& controls, const std::map<int, Widget*>& widgets) {
  for (const Control& control : controls) {
    // Model controls with no widget in this dialog are skipped, so a model may describe more
    // buttons than a dialog lays out.
    const auto it = widgets.find(control.Number);
    if (it == widgets.end()) continue;
    // Without the blocker, setChecked would emit toggled and reach PressRadio or ClickCheck, which
    // would call ShowControls again while this loop is still running.
    const QSignalBlocker block(it->second);
    it->second->setChecked(control.Checked);
    it->second->setEnabled(control.Enabled);
  }
}

}  // namespace

OptionDialog::OptionDialog(platform::gui::AppSettings& settings, platform::gui::OptionBlockKind kind,
                           const database::TCrossTbl* crossTbl, NameById nameById, const QString& caption,
                           QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      model_(settings, kind, crossTbl, std::move(nameById)) {
  setWindowTitle(caption);
  setFont(platform::gui::WindowFont(9));
}

QRadioButton* OptionDialog::AddRadio(int number, const QString& text) {
  const OptionRadio& radio = model_.Radio(number);
  auto* button = new QRadioButton(text);
  radios_[number] = button;
  // Radios are grouped by the model's Word, not by the group box they sit in. The first button of
  // a word default-inserts a null entry here and creates the group, owned by the dialog; later
  // buttons of that word join it.
  QButtonGroup*& group = groups_[radio.Word];
  if (group == nullptr) group = new QButtonGroup(this);
  group->addButton(button);

  // The model decides what is checked; the button only reports the press.
  // Buttons that check at mouse-down do so before the click, which then
  // finds them checked and changes nothing.
  auto press = [this, number] {
    model_.PressRadio(number);
    ShowControls();
  };
  // Only buttons the model marks ChecksOnPress react to mouse-down; the others wait for toggled.
  if (radio.ChecksOnPress) connect(button, &QAbstractButton::pressed, this, press);
  // Clicks and the keyboard.
  connect(button, &QAbstractButton::toggled, this, [press](bool checked) {
    if (checked) press();
  });
  return button;
}

QRadioButton* OptionDialog::AddSchemeRadio(int number, platform::Colour colour) {
  // The empty text is how the test tells scheme buttons apart from the other radios.
  QRadioButton* button = AddRadio(number, QString());
  // Without auto-fill the palette's background role is not painted, so the colour set below would
  // not show.
  button->setAutoFillBackground(true);
  QPalette palette = button->palette();
  palette.setColor(button->backgroundRole(), platform::gui::ToQColor(colour));
  button->setPalette(palette);
  // With no text the button would size to its indicator alone; the minimum gives the colour a
  // visible area.
  button->setMinimumSize(56, 22);
  return button;
}

QCheckBox* OptionDialog::AddCheck(int number, const QString& text) {
  auto* box = new QCheckBox(text);
  checks_[number] = box;
  // Keyboard, mouse and accessible toggles all arrive as toggled with the new state. The model
  // receives that state before all controls are repainted.
  connect(box, &QCheckBox::toggled, this, [this, number](bool checked) {
    model_.ClickCheck(number, checked);
    ShowControls();
  });
  return box;
}

QComboBox* OptionDialog::AddMarkBox() {
  // Each dialog has at most one mark box. markBox_ stays null in dialogs that never call this, and
  // ShowControls checks for that.
  markBox_ = new QComboBox;
  markBox_->setEditable(false);
  markBox_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  markBox_->setMinimumContentsLength(16);
  // Choosing an entry only tells the model and does not repaint. ShowControls blocks this signal
  // while it refills the list, so the clear and refill never reach ChooseMark.
  connect(markBox_, &QComboBox::currentIndexChanged, this, [this](int index) { model_.ChooseMark(index); });
  return markBox_;
}

void OptionDialog::Finish(QLayout* controls) {
  auto* ok = new QPushButton(QStringLiteral("OK"));
  auto* cancel = new QPushButton(kCancel);
  auto* save = new QPushButton(kSave);
  auto* reset = new QPushButton(kReset);
  ok->setDefault(true);
  // OK lets the model store its state before the dialog closes with Accepted.
  connect(ok, &QPushButton::clicked, this, [this] {
    model_.OKBtnClick();
    accept();
  });
  // Cancel goes straight to reject without telling the model, so whatever Save or reset has
  // already stored stays stored.
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Save leaves the dialog open and repaints nothing.
  connect(save, &QPushButton::clicked, this, [this] { model_.SaveBtnClick(); });
  // Reset repaints because the model's controls change under the open dialog.
  connect(reset, &QPushButton::clicked, this, [this] {
    model_.ResetBtnClick();
    ShowControls();
  });

  // Giving the dialog this layout reparents the whole tree of group boxes built before it. Finish
  // must therefore be called once, after all controls exist.
  auto* page = new QVBoxLayout(this);
  page->addLayout(controls);
  page->addSpacing(6);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {ok, cancel, save, reset}) {
    button->setMinimumWidth(100);
    buttons->addWidget(button);
  }
  page->addLayout(buttons);
  // The dialog's size follows the layout's size hint and cannot be changed by the user, matching
  // the fixed-size window hint set in the constructor.
  page->setSizeConstraint(QLayout::SetFixedSize);
}

void OptionDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A window system's own show (a restore) keeps what the user has set.
  if (event->spontaneous()) return;
  // The controls are built in the constructor but show the model's state only from here, so they
  // must not be read before the first show.
  model_.FormShow();
  ShowControls();
}

void OptionDialog::ShowControls() {
  // An exclusive group refuses to clear its checked button, which a word
  // outside its values needs.
  for (auto& [word, group] : groups_) group->setExclusive(false);
  Mirror(model_.Radios, radios_);
  // Exclusivity is restored after mirroring, so a group may stay with no button checked until the
  // user presses one.
  for (auto& [word, group] : groups_) group->setExclusive(true);
  Mirror(model_.Checks, checks_);
  if (markBox_ != nullptr) {
    const QSignalBlocker block(markBox_);
    // The list is rebuilt on every repaint because its items come from the model and can change
    // between calls. The current index and enabled state are then set from the model too.
    markBox_->clear();
    for (const std::string& item : model_.MarkBox.Items) markBox_->addItem(platform::gui::ToQString(item));
    markBox_->setCurrentIndex(model_.MarkBox.ItemIndex);
    markBox_->setEnabled(model_.MarkBox.Enabled);
  }
}

QGroupBox* OptionDialog::ColourGroup(int colourCheck) {
  QVBoxLayout* column = nullptr;
  // The colour part has no title.
  QGroupBox* box = Group(QString(), column);
  column->addWidget(AddCheck(colourCheck, kColourCells));
  // The bases, the scheme colours and the mark box stand indented under
  // the check box that enables them.
  auto* bases = new QVBoxLayout;
  bases->setContentsMargins(20, 0, 0, 0);
  bases->addWidget(AddRadio(5, kBySireLine));
  bases->addWidget(AddRadio(6, kByChefDeRace));
  bases->addWidget(AddRadio(7, kByChosenCross));
  auto* mark = new QHBoxLayout;
  mark->setContentsMargins(20, 0, 0, 0);
  mark->addWidget(AddMarkBox(), 1);
  bases->addLayout(mark);
  bases->addSpacing(4);
  auto* schemes = new QHBoxLayout;
  // Scheme k becomes RadioButton<8+k> painted with kSchemeColours[k], so k 0 gives RadioButton8
  // the first colour and k 2 gives RadioButton10 the third. The test expects the colours in that
  // order.
  for (int k = 0; k < 3; ++k) {
    schemes->addWidget(AddSchemeRadio(8 + k, platform::gui::kSchemeColours[static_cast<std::size_t>(k)]), 1);
  }
  bases->addLayout(schemes);
  column->addLayout(bases);
  column->addStretch(1);
  return box;
}

QGroupBox* OptionDialog::RadioGroup(const QString& title, std::initializer_list<std::pair<int, QString>> buttons) {
  QVBoxLayout* column = nullptr;
  QGroupBox* box = Group(title, column);
  for (const auto& [number, text] : buttons) column->addWidget(AddRadio(number, text));
  column->addStretch(1);
  return box;
}

void OptionDialog::LayOutCrossDialog(QGroupBox* firstGroup, std::initializer_list<QString> items, int colourCheck) {
  QVBoxLayout* itemColumn = nullptr;
  QGroupBox* itemsBox = Group(kItemsGroup, itemColumn);
  // Item check boxes are numbered from 1 in list order, so colourCheck has to be the number after
  // the last item. The pedigree dialog's five items take CheckBox1 to 5 and pass 6; the table's
  // single item takes CheckBox1 and passes 2.
  int number = 1;
  for (const QString& text : items) itemColumn->addWidget(AddCheck(number++, text));
  itemColumn->addStretch(1);

  auto* grid = new QGridLayout;
  grid->addWidget(firstGroup, 0, 0);
  // Both cross dialogs use RadioButton3 and 4 for the typefaces and 5 to 10 inside ColourGroup, so
  // their first group must use 1 and 2.
  grid->addWidget(RadioGroup(kFontGroup, {{3, kGothic}, {4, kMincho}}), 0, 1);
  grid->addWidget(itemsBox, 1, 0);
  grid->addWidget(ColourGroup(colourCheck), 1, 1);
  Finish(grid);
}

TCrossOptionF::TCrossOptionF(platform::gui::AppSettings& settings, const database::TCrossTbl* crossTbl,
                             NameById nameById, QWidget* parent)
    : OptionDialog(settings, platform::gui::OptionBlockKind::Cross, crossTbl, std::move(nameById), kCrossCaption,
                   parent) {
  LayOutCrossDialog(RadioGroup(kGenerationsGroup, {{1, kSixGenerations}, {2, kNineGenerations}}),
                    {kShowCrossMarks, kShowShiftMarks, kShowInfluence, kShowCrossCount, kShowBirthYear}, 6);
}

TCrossTblOptionF::TCrossTblOptionF(platform::gui::AppSettings& settings, const database::TCrossTbl* crossTbl,
                                   NameById nameById, QWidget* parent)
    : OptionDialog(settings, platform::gui::OptionBlockKind::CrossTbl, crossTbl, std::move(nameById), kCrossTblCaption,
                   parent) {
  LayOutCrossDialog(RadioGroup(kBlocksGroup, {{1, kFourBlocks}, {2, kEightBlocks}}), {kShowTotal}, 2);
}

TEvalDispOptionF::TEvalDispOptionF(platform::gui::AppSettings& settings, QWidget* parent)
    : OptionDialog(settings, platform::gui::OptionBlockKind::EvalDisp, nullptr, {}, kEvalDispCaption, parent) {
  // Numbers here do not follow the screen order: the main field lists 1, 11, 2, 12, 3, the sub
  // field 4 to 8 and the typefaces 9 and 10. Which buttons exclude each other comes from the
  // model's words, not from these boxes.
  auto* grid = new QGridLayout;
  grid->addWidget(
      RadioGroup(kMainFieldGroup,
                 {{1, kOfficialList}, {11, kOfficialGraph}, {2, kLogicList}, {12, kLogicGraph}, {3, kDosage}}),
      0, 0);
  grid->addWidget(
      RadioGroup(kSubFieldGroup,
                 {{4, kNoSubField}, {5, kOfficialList}, {6, kOfficialGraph}, {7, kLogicList}, {8, kLogicGraph}}),
      0, 1);
  grid->addWidget(RadioGroup(kFontGroup, {{9, kGothic}, {10, kMincho}}), 1, 0);
  // This is the evaluation dialog's only check box, the one the test finds with findChild.
  grid->addWidget(AddCheck(kSkipMsgCBox, kSkipWarning), 1, 1, Qt::AlignLeft | Qt::AlignVCenter);
  Finish(grid);
}

TPickUpOptionF::TPickUpOptionF(platform::gui::AppSettings& settings, QWidget* parent)
    : OptionDialog(settings, platform::gui::OptionBlockKind::PickUp, nullptr, {}, kPickUpCaption, parent) {
  // The pick-up dialog has radios only, so it has no check boxes and markBox_ stays null.
  auto* row = new QHBoxLayout;
  row->addWidget(RadioGroup(kShownEvaluationGroup, {{1, kOfficialList}, {2, kLogicList}}), 1);
  row->addWidget(RadioGroup(kFontGroup, {{3, kGothic}, {4, kMincho}}), 1);
  Finish(row);
}

}  // namespace views
