// The find options dialog and its logic.
#include "app/find_options.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <numeric>
#include <utility>

#include "app/main_model.h"
#include "platform/gui/fonts.h"
#include "platform/gui/list_box.h"
#include "platform/gui/qt_text.h"

namespace app {
namespace {

const QString kCaption = QStringLiteral("検索ｵﾌﾟｼｮﾝ - Sorrelbrooke");
const QString kDisplayPanel = QStringLiteral("　表示の設定　");
const QString kOtherPanel = QStringLiteral("　その他の設定　");
const QString kOrderLabel = QStringLiteral("候補馬ﾘｽﾄの項目表示順変更");
const QString kClearHistory = QStringLiteral("検索文字列の履歴をｸﾘｱする");
const QString kCancel = QStringLiteral("ｷｬﾝｾﾙ");
const QString kSave = QStringLiteral("設定を保存する");
const QString kReset = QStringLiteral("初期設定に戻す");

}  // namespace

// Rebuilds Entries from item indexes, each paired with its long name, and selects the first entry;
// an empty list leaves Selected at -1, which makes the up and down buttons do nothing.
void FindOptionsModel::ListItems(const std::vector<int>& items) {
  Entries.clear();
  for (int item : items) Entries.push_back({ItemLongName(item), item});
  Selected = Entries.empty() ? -1 : 0;
}

// The list starts from the first kColumnCount entries of the working order, not the saved one.
void FindOptionsModel::FormShow() {
  std::vector<int> items;
  for (int k = 0; k < kColumnCount; ++k) items.push_back(settings_.ColumnOrder.Working[static_cast<std::size_t>(k)]);
  ListItems(items);
}

// Selected must lie in 1..size-1. For example, Selected 3 swaps entries 3 and 2 and becomes 2, so
// the selection follows the entry that moved. Row 0, -1 or a row past the end changes nothing.
void FindOptionsModel::UpBtnClick() {
  if (Selected <= 0 || Selected >= static_cast<int>(Entries.size())) return;
  std::swap(Entries[static_cast<std::size_t>(Selected)], Entries[static_cast<std::size_t>(Selected - 1)]);
  --Selected;
}

// Needs Selected+1 < size, so the last row, -1 or an empty list change nothing.
void FindOptionsModel::DownBtnClick() {
  if (Selected < 0 || Selected + 1 >= static_cast<int>(Entries.size())) return;
  std::swap(Entries[static_cast<std::size_t>(Selected)], Entries[static_cast<std::size_t>(Selected + 1)]);
  ++Selected;
}

// Only the working order is written; at most kColumnCount entries are copied, so a shorter list
// leaves the later slots as they were.
void FindOptionsModel::OKBtnClick() {
  for (std::size_t k = 0; k < Entries.size() && k < kColumnCount; ++k) settings_.ColumnOrder.Working[k] = Entries[k].item;
}

// Touches only the saved order, so the working order keeps whatever it had until OK.
void FindOptionsModel::SaveBtnClick() {
  for (std::size_t k = 0; k < Entries.size() && k < kColumnCount; ++k) settings_.ColumnOrder.Saved[k] = Entries[k].item;
}

// Lists 0..kColumnCount-1 in order (with three columns: 0, 1, 2); settings change only if OK or
// save follows.
void FindOptionsModel::ResetBtnClick() {
  std::vector<int> items(kColumnCount);
  std::iota(items.begin(), items.end(), 0);
  ListItems(items);
}

// Empties the search history and every horse history.
void FindOptionsModel::ClaerHistBtnClick() {
  settings_.SearchHistory.clear();
  for (auto& history : settings_.HorseHistory) history.clear();
  // The display windows' boxes mirror these lists entry for entry; left
  // filled, their next pick would read past the emptied list.
  if (clearHistoryBoxes) clearHistoryBoxes();
}

TFindOptionF::TFindOptionF(platform::gui::AppSettings& settings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), model_(settings) {
  setWindowTitle(kCaption);
  setFont(platform::gui::WindowFont(9));
  setFixedSize(456, 300);

  auto* display = new QGroupBox(kDisplayPanel, this);
  display->setGeometry(10, 10, 240, 240);
  auto* label = new QLabel(kOrderLabel, display);
  label->setGeometry(10, 22, 220, 18);
  ItemNameListBox = new platform::gui::ListBox(display);
  ItemNameListBox->setGeometry(10, 44, 160, 186);
  auto* up = new QPushButton(QStringLiteral("▲"), display);
  up->setGeometry(180, 90, 50, 30);
  auto* down = new QPushButton(QStringLiteral("▼"), display);
  down->setGeometry(180, 130, 50, 30);

  auto* other = new QGroupBox(kOtherPanel, this);
  other->setGeometry(260, 10, 186, 240);
  auto* clear = new QPushButton(kClearHistory, other);
  clear->setGeometry(8, 30, 170, 44);
  clear->setStyleSheet(QStringLiteral("text-align: center;"));

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  auto* cancel = new QPushButton(kCancel, this);
  auto* save = new QPushButton(kSave, this);
  auto* reset = new QPushButton(kReset, this);
  ok->setGeometry(10, 262, 96, 28);
  cancel->setGeometry(118, 262, 96, 28);
  save->setGeometry(226, 262, 104, 28);
  reset->setGeometry(342, 262, 104, 28);
  ok->setDefault(true);

  // Row changes in the list feed Selected directly; ShowEntries blocks these signals while it
  // refills, so its clear and adds cannot overwrite Selected.
  connect(ItemNameListBox, &QListWidget::currentRowChanged, this, [this](int row) { model_.Selected = row; });
  // Up, down and reset change Entries, so they go through Run, which redraws the list afterwards;
  // save and clear leave Entries alone and call the model directly.
  connect(up, &QPushButton::clicked, this, [this] { Run(&FindOptionsModel::UpBtnClick); });
  connect(down, &QPushButton::clicked, this, [this] { Run(&FindOptionsModel::DownBtnClick); });
  connect(reset, &QPushButton::clicked, this, [this] { Run(&FindOptionsModel::ResetBtnClick); });
  connect(save, &QPushButton::clicked, this, [this] { model_.SaveBtnClick(); });
  connect(clear, &QPushButton::clicked, this, [this] { model_.ClaerHistBtnClick(); });
  // OK stores the working order before accept; cancel only rejects, so moves made before a cancel
  // never reach the settings.
  connect(ok, &QPushButton::clicked, this, [this] {
    model_.OKBtnClick();
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFindOptionF::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The model is reloaded on every showing, so entries left over from a cancelled showing are
  // discarded.
  model_.FormShow();
  ShowEntries();
}

void TFindOptionF::Run(void (FindOptionsModel::*handler)()) {
  (model_.*handler)();
  ShowEntries();
}

void TFindOptionF::ShowEntries() {
  // Without the blocker, clear() would emit currentRowChanged(-1) and reset Selected before
  // setCurrentRow could restore it.
  const QSignalBlocker block(ItemNameListBox);
  ItemNameListBox->clear();
  for (const auto& entry : model_.Entries) ItemNameListBox->addItem(platform::gui::ToQString(entry.name));
  ItemNameListBox->setCurrentRow(model_.Selected);
}

}  // namespace app
