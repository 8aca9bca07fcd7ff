// Search slots, finds, result grids and sorting of the main window.
#include "app/main_model.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <numeric>
#include <unordered_map>

#include "app/name_normaliser.h"
#include "platform/gui/busy.h"
#include "platform/gui/message_box.h"
#include "platform/gui/qt_colour.h"
#include "platform/gui/qt_text.h"
#include "platform/text.h"

namespace app {
namespace {

using platform::Sjis;
using platform::gui::MessageKind;

// The find's messages.
const char* const kNoSexChecked = "性別がﾁｪｯｸされていません。\rどれか選んで下さい。";
// Shown as warnings by RunFind when the parsed lower end of a range is above its upper end. The
// find then returns before any state changes, so the slot keeps its old results.
const char* const kYearsReversed = "生年の範囲が逆です。\r正しいパラメータを入れて下さい。";
const char* const kDatesReversed = "勝ち上がり日の範囲が逆です。\r正しいパラメータを入れて下さい。";
const char* const kNoHorseFound = "該当する馬は存在しません。。";
// Caption and line of the wait window during a find. The sort shows its own pair, below.
const char* const kSearchCaption = "検索中...";
const char* const kSearchLine = "検索をしています";
const char* const kSortCaption = "並べ替え中...";
const char* const kSortLine = "並べ替えをしています";

// One column item: its long name and the default width that DefaultColumnWidth hands out and the
// model's constructor copies into ColumnWidths.
struct ColumnItem {
  const char* longName;
  int width;
};
// Indexed by item number, not by display position. ColumnOrder.Working maps a display column to
// one of these items, and item 3 gets a shorter header in ItemHeaderName.
constexpr std::array<ColumnItem, kColumnCount> kItems = {{
    {"馬名", 144}, {"印", 24}, {"生年", 36}, {"性別", 24}, {"父馬", 144}, {"母馬", 144},
    {"ＢＭＳ", 144}, {"厩舎", 144}, {"所属", 36}, {"馬主名", 144}, {"生産者名", 144}, {"勝ち上がり日", 72},
}};

// Colours of the grids, as colour values (red in the low byte).
constexpr platform::Colour kSortedAscending = 0x0000FF;     // red
constexpr platform::Colour kSortedDescending = 0xFF0000;    // blue
constexpr platform::Colour kSelectedBackground = 0x800000;  // navy

// True when any byte is above 0x20, so text made only of ASCII spaces and control bytes stays out
// of the history. A full-width space is kept, as the test shows, because its bytes are above 0x20.
bool HasCharacter(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) > 0x20; });
}

}  // namespace

// An item outside 0..kColumnCount-1 gives an empty string rather than indexing past the table.
std::string ItemLongName(int item) {
  return item >= 0 && item < kColumnCount ? Sjis(kItems[static_cast<std::size_t>(item)].longName) : std::string();
}

// Item 3 shows a one-character header instead of its long name. Every other item's header is its
// long name, and an out-of-range item gives an empty one.
std::string ItemHeaderName(int item) { return item == 3 ? Sjis("性") : ItemLongName(item); }

// Returns 0 for an item outside the table, for example -1.
int DefaultColumnWidth(int item) {
  return item >= 0 && item < kColumnCount ? kItems[static_cast<std::size_t>(item)].width : 0;
}

void DbHorseSource::SearchHorses(bool narrow, int slot, const std::string& text,
                                 const database::SearchConditions& conditions, std::vector<int>& results) {
  database::SearchHorses(db_, narrow, slot, text, conditions, results);
}

void DbHorseSource::GetHorseRecord(int id, database::HorseRecord& rec) { db_.GetHorseRecord(id, rec); }

// ids arrives by value and is moved on to the form, so the caller's vector is never touched.
void DbHorseSource::CollectSortKeys(std::vector<int> ids, std::vector<database::SortKey>& keys, int item) {
  db_.CollectSortKeys(std::move(ids), keys, item);
}

// Each item's width starts at its default. MouseUp later replaces a width with one dragged in any
// grid.
MainModel::MainModel(platform::gui::AppSettings& settings, HorseSource& horses, MainView& view)
    : settings_(settings), horses_(horses), view_(view) {
  for (int item = 0; item < kColumnCount; ++item) ColumnWidths[static_cast<std::size_t>(item)] = DefaultColumnWidth(item);
}

// Every field goes back to its default, including results, selection and sort state. Then each
// slot gets its start sex mask (bits 1, 2 and 4, as in SearchSlot).
void MainModel::ResetSlots() {
  static constexpr std::array<int, kSlotCount> kSexMasks = {7, 1, 2, 1, 2, 7};
  for (int s = 0; s < kSlotCount; ++s) {
    SearchSlot& slot = Slots[static_cast<std::size_t>(s)];
    slot = SearchSlot{};
    slot.SexMask = kSexMasks[static_cast<std::size_t>(s)];
  }
}

// Slots.at throws std::out_of_range for a slot outside 0..5, as in every method here that uses at.
void MainModel::SetMatchMode(int slot, int tag) { Slots.at(static_cast<std::size_t>(slot)).MatchMode = tag; }

void MainModel::SetConditions(int slot, bool male, bool female, bool gelding, const std::string& yearFrom,
                              const std::string& yearTo, const std::string& dateFrom, const std::string& dateTo) {
  SearchSlot& s = Slots.at(static_cast<std::size_t>(slot));
  // A bit sum: male and gelding give 1 + 4 = 5. With all boxes unchecked the mask is 0, which
  // RunFind refuses.
  s.SexMask = (male ? 1 : 0) + (female ? 2 : 0) + (gelding ? 4 : 0);
  s.BirthYearFrom = yearFrom;
  s.BirthYearTo = yearTo;
  s.WinDateFrom = dateFrom;
  s.WinDateTo = dateTo;
}

// Each check returns before any state changes, so a refused find keeps the old results, sort state
// and history. An empty From parses as 0 and an empty To as 99999999, so a missing end never
// reverses a range.
void MainModel::RunFind(int slot, const std::string& typed, bool narrow) {
  SearchSlot& s = Slots.at(static_cast<std::size_t>(slot));
  if (s.SexMask == 0) {
    platform::gui::ShowMessage(nullptr, MessageKind::Warning, Sjis(kNoSexChecked));
    return;
  }
  // The check reads whole numbers only ("1990x" counts as 0 here, though
  // the search reads its leading 1990).
  if (platform::ParseIntOr(s.BirthYearFrom, 0) > platform::ParseIntOr(s.BirthYearTo, 99999999)) {
    platform::gui::ShowMessage(nullptr, MessageKind::Warning, Sjis(kYearsReversed));
    return;
  }
  if (platform::ParseIntOr(s.WinDateFrom, 0) > platform::ParseIntOr(s.WinDateTo, 99999999)) {
    platform::gui::ShowMessage(nullptr, MessageKind::Warning, Sjis(kDatesReversed));
    return;
  }
  // The text is made full width first and then cut to at most kMaxSearchText bytes. A full-width
  // letter takes two bytes, so 600 letters end at 254 bytes, not 255.
  const std::string text(platform::CutToBytes(NormaliseToFullWidth(typed), kMaxSearchText));
  {
    // The block calls EndWait and destroys the busy period before the no-hit message is shown.
    platform::gui::BusyPeriod busy(nullptr);
    view_.BeginWait(Sjis(kSearchCaption), Sjis(kSearchLine));
    // Only text with a visible character joins the history. A find with empty text still runs.
    if (HasCharacter(text)) platform::gui::AddToHistory(settings_.SearchHistory, text);
    // A find drops any sort, so the headers lose their sort colour on the next fill.
    s.SortState = 0;
    const database::SearchConditions conditions{s.MatchMode,   s.SexMask,   s.BirthYearFrom,
                                                s.BirthYearTo, s.WinDateFrom, s.WinDateTo};
    // The search writes straight into s.Results. narrow is true only for AndFind.
    horses_.SearchHorses(narrow, slot, text, conditions, s.Results);
    view_.EndWait();
  }
  if (s.Results.empty()) platform::gui::ShowMessage(nullptr, MessageKind::Information, Sjis(kNoHorseFound));
}

// NewFind and AndFind fill the grid even after a refused find. In that case the old results are
// redrawn with their loaded marks cleared.
void MainModel::NewFind(int slot, const std::string& text) {
  RunFind(slot, text, false);
  FillResultGrid(slot);
}

void MainModel::AndFind(int slot, const std::string& text) {
  RunFind(slot, text, true);
  FillResultGrid(slot);
}

// The grid has a header row plus one row per result. With no results it gets one blank row
// instead, so zero results give 2 rows and n results give n + 1.
void MainModel::FillResultGrid(int slot) {
  SearchSlot& s = Slots.at(static_cast<std::size_t>(slot));
  GridView& grid = view_.Grid(slot);
  grid.SetColCount(kColumnCount);
  grid.SetRowCount(s.Results.empty() ? 2 : static_cast<int>(s.Results.size()) + 1);
  for (int k = 0; k < kColumnCount; ++k) {
    // Display column k shows item Working[k], and its width comes from ColumnWidths indexed by
    // item. A width therefore follows its item to wherever that item is placed.
    const int item = settings_.ColumnOrder.Working[static_cast<std::size_t>(k)];
    grid.SetColWidth(k, ColumnWidths[static_cast<std::size_t>(item)]);
    grid.SetCell(k, 0, ItemHeaderName(item));
  }
  // A positive ID means not loaded, and LoadRow negates an entry when it loads it. Clearing the
  // signs forces every row to be fetched again when it is next drawn.
  for (int& id : s.Results) id = std::abs(id);  // every row counts as not loaded
  s.Selection.clear();
  s.SelectedRow = -1;
  // With results, row 1 is selected. SelectCell starts from the cleared selection, so for slot 0
  // the selection holds only row 1.
  if (!s.Results.empty()) {
    SelectCell(slot, 0, 1, false);
    s.SelectedRow = 1;
  }
  // The grid's own current row is set to 1 even for an empty grid, whose row 1 is the blank row.
  grid.SetRow(1);
  grid.InvalidateGrid();
}

// MouseUp calls this after a width change. Each slot is refilled, so each one reselects row 1 and
// reloads its rows when they are drawn.
void MainModel::RefreshAllGrids() {
  for (int slot = 0; slot < kSlotCount; ++slot) FillResultGrid(slot);
}

// Grid row r shows Results[r - 1]; row 0 is the header.
bool MainModel::IsResultRow(int slot, int row) const {
  return row >= 1 && static_cast<std::size_t>(row) <= Slots.at(static_cast<std::size_t>(slot)).Results.size();
}

void MainModel::LoadRow(int slot, int row) {
  SearchSlot& s = Slots.at(static_cast<std::size_t>(slot));
  GridView& grid = view_.Grid(slot);
  // This is the blank row. Cells are cleared only where they still hold text.
  if (!IsResultRow(slot, row)) {
    // The blank row of an empty grid.
    for (int c = 0; c < kColumnCount; ++c) {
      if (!grid.Cell(c, row).empty()) grid.SetCell(c, row, {});
    }
    return;
  }
  // The sign of the entry is its loaded mark.
  int& entry = s.Results[static_cast<std::size_t>(row - 1)];
  if (entry <= 0) return;  // loaded since the last fill
  // After the flip, -entry is the positive ID again, which is what the fetch takes.
  entry = -entry;          // marked before the fetch
  database::HorseRecord rec;
  horses_.GetHorseRecord(-entry, rec);
  for (int c = 0; c < kColumnCount; ++c) {
    // A record is indexed by item, so display column c takes field Working[c]. A cell is set only
    // when its text differs.
    const std::string& text = rec[static_cast<std::size_t>(settings_.ColumnOrder.Working[static_cast<std::size_t>(c)])];
    if (grid.Cell(c, row) != text) grid.SetCell(c, row, text);
  }
}

CellLook MainModel::DrawCell(int slot, int column, int row) {
  const SearchSlot& s = Slots.at(static_cast<std::size_t>(slot));
  GridView& grid = view_.Grid(slot);
  CellLook look;
  // A column outside the grid gets a default CellLook.
  if (column < 0 || column >= kColumnCount) return look;
  if (row == 0) {
    look.header = true;
    look.text = grid.Cell(column, 0);
    look.background = QColor(0xF0, 0xF0, 0xF0);  // button face
    // SortState +k or -k marks display column k - 1. For example, column 0 sorted ascending has
    // SortState 1 and is drawn red; -1 is drawn blue.
    look.textColour = s.SortState == column + 1    ? platform::gui::ToQColor(kSortedAscending)
                      : s.SortState == -(column + 1) ? platform::gui::ToQColor(kSortedDescending)
                                                     : QColor(Qt::black);
    look.pressed = PressedColumn == column;
    return look;
  }
  // The row is loaded before its text is taken, so a row never shows the
  // texts of another horse for one frame.
  LoadRow(slot, row);
  // Slot 0 looks up its sorted multi-selection with a binary search. The other slots compare
  // against their single SelectedRow.
  const bool selected = slot == 0 ? std::binary_search(s.Selection.begin(), s.Selection.end(), row)
                                  : row == s.SelectedRow;
  look.text = grid.Cell(column, row);
  look.background = selected ? platform::gui::ToQColor(kSelectedBackground) : QColor(Qt::white);
  look.textColour = selected ? QColor(Qt::white) : QColor(Qt::black);
  return look;
}

void MainModel::SelectCell(int slot, int /*column*/, int row, bool control) {
  SearchSlot& s = Slots.at(static_cast<std::size_t>(slot));
  // Nothing happens when the slot has no results, so the blank row is never selected.
  if (s.Results.empty()) return;
  GridView& grid = view_.Grid(slot);
  if (slot == 0) {
    auto& selection = s.Selection;
    // The row last clicked need not be selected any more (a control-click
    // takes it out), so the rows drawn selected are known only from the
    // selection itself: every row that enters or leaves it is redrawn.
    const std::vector<int> before = selection;
    const auto found = std::find(selection.begin(), selection.end(), row);
    if (!control) {
      selection.assign(1, row);
    } else if (found != selection.end()) {
      if (selection.size() > 1) selection.erase(found);  // the only selected row stays
    } else {
      selection.push_back(row);
    }
    // Sorting keeps the set difference and DrawCell's binary search valid. For example, from {3,
    // 5, 7} a control-click on 5 gives {3, 7} and a changed list of {5}.
    std::sort(selection.begin(), selection.end());
    std::vector<int> changed;
    std::set_symmetric_difference(before.begin(), before.end(), selection.begin(), selection.end(),
                                  std::back_inserter(changed));
    for (int r : changed) grid.InvalidateRow(r);
  }
  // In every slot, the previous SelectedRow and the new row are both redrawn. The previous row is
  // redrawn only while it is still a result row.
  const int previous = s.SelectedRow;
  s.SelectedRow = row;
  if (previous != -1 && IsResultRow(slot, previous)) grid.InvalidateRow(previous);
  grid.InvalidateRow(row);
}

void MainModel::MouseDown(int slot, bool leftButton, int column, int row, bool resizing) {
  // A press that starts a column resize is never a header press, so the
  // drag can never end in a sort.
  if (!leftButton || resizing || row != 0 || column < 0) return;
  // Only this press sets PressedColumn, which MouseUp turns into a sort.
  PressedColumn = column;
  view_.Grid(slot).InvalidateCell(column, 0);
}

void MainModel::MouseMove(int slot, int column, int row) {
  // Moving off the pressed header cell cancels the press for good. Moving back onto it does not
  // restore it.
  if (PressedColumn == -1) return;
  if (row == 0 && column == PressedColumn) return;
  const int released = PressedColumn;
  PressedColumn = -1;
  view_.Grid(slot).InvalidateCell(released, 0);
}

// Widths are read back from the grid on every release. A changed width is stored for its item, and
// every grid is refilled so all of them show it. Then a header that is still pressed sorts by that
// display column.
void MainModel::MouseUp(int slot) {
  GridView& grid = view_.Grid(slot);
  bool widthChanged = false;
  for (int k = 0; k < kColumnCount; ++k) {
    const int item = settings_.ColumnOrder.Working[static_cast<std::size_t>(k)];
    const int width = grid.ColWidth(k);
    if (width != ColumnWidths[static_cast<std::size_t>(item)]) {
      ColumnWidths[static_cast<std::size_t>(item)] = width;
      widthChanged = true;
    }
  }
  // The refill also resets every slot's selection to row 1.
  if (widthChanged) RefreshAllGrids();
  if (PressedColumn != -1) SortSlot(slot, PressedColumn + 1);
}

void MainModel::SortSlot(int slot, int key) {
  SearchSlot& s = Slots.at(static_cast<std::size_t>(slot));
  platform::gui::BusyPeriod busy(nullptr);
  view_.BeginWait(Sjis(kSortCaption), Sjis(kSortLine));
  // The same key again flips the direction (1, then -1, then 1). A different key starts ascending.
  s.SortState = s.SortState == key ? -key : key;
  PressedColumn = -1;
  std::vector<int> work;
  work.reserve(s.Results.size());
  // The signs are dropped here because the grid is refilled after the sort anyway.
  for (int id : s.Results) work.push_back(std::abs(id));
  // The grid is shown with one blank row while the keys are collected. Pending events are
  // processed so that it repaints.
  s.Results.clear();
  FillResultGrid(slot);
  platform::gui::ProcessPendingEvents();

  // One key per ID, whatever the database hands back: a sort never
  // changes which horses a grid lists.
  const int item = settings_.ColumnOrder.Working[static_cast<std::size_t>(key - 1)];
  // The keys are asked for in ascending ID order and matched back through textById. The database's
  // order does not matter, emplace keeps the first key of a duplicate ID, and an ID without a key
  // sorts as an empty string.
  std::vector<int> ascendingIds = work;
  std::sort(ascendingIds.begin(), ascendingIds.end());
  std::vector<database::SortKey> collected;
  horses_.CollectSortKeys(ascendingIds, collected, item);
  std::unordered_map<int, std::string> textById;
  textById.reserve(collected.size());
  for (auto& k : collected) textById.emplace(k.Id, std::move(k.Text));

  // Japanese collation, case-insensitive. Each row's sort key is built once here rather than
  // comparing strings on every comparison.
  QCollator collator{QLocale(QLocale::Japanese, QLocale::Japan)};
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::vector<QCollatorSortKey> sortKeys;
  sortKeys.reserve(work.size());
  for (int id : work) {
    const auto found = textById.find(id);
    sortKeys.push_back(collator.sortKey(found == textById.end() ? QString() : platform::gui::ToQString(found->second)));
  }
  // Sorting indices rather than IDs keeps work and sortKeys aligned.
  std::vector<std::size_t> order(work.size());
  std::iota(order.begin(), order.end(), 0);
  // Equal keys keep ascending ID order, so the order is the same every time.
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const int compared = sortKeys[a].compare(sortKeys[b]);
    return compared != 0 ? compared < 0 : work[a] < work[b];
  });
  // Descending is the ascending order reversed, ties included. In the test, horses 2 and 4 have
  // equal names, so ascending gives 2, 4, 3, 1 and descending gives 1, 3, 4, 2.
  if (s.SortState < 0) std::reverse(order.begin(), order.end());
  s.Results.reserve(work.size());
  for (std::size_t index : order) s.Results.push_back(work[index]);
  // The refill selects row 1 and clears the loaded marks.
  FillResultGrid(slot);
  view_.EndWait();
}

// Slots 1 and 2, and slots 3 and 4, each enable their buttons only when both slots of the pair
// have a selected row.
CommandStates MainModel::Commands() const {
  CommandStates states;
  states.searchSheet = !Slots[0].Selection.empty();
  states.matingSheet = Slots[1].SelectedRow != -1 && Slots[2].SelectedRow != -1;
  states.newDataSheet = Slots[3].SelectedRow != -1 && Slots[4].SelectedRow != -1;
  states.userHorseSheet = Slots[5].SelectedRow != -1;
  return states;
}

// Selection is kept sorted, so front() is the topmost row. The stored sign is dropped, so a loaded
// row still gives its positive ID, and 0 means no horse.
int MainModel::SelectedHorse(int slot) const {
  const SearchSlot& s = Slots.at(static_cast<std::size_t>(slot));
  const int row = slot == 0 ? (s.Selection.empty() ? -1 : s.Selection.front()) : s.SelectedRow;
  if (row < 1 || static_cast<std::size_t>(row) > s.Results.size()) return 0;
  return std::abs(s.Results[static_cast<std::size_t>(row - 1)]);
}

}  // namespace app
