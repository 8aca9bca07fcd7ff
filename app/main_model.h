// The logic of the main window's search sheets, free of widgets: the six
// search slots, the find with its checks and history, the six result grids
// (filling, what a cell shows, loading a row when it is drawn, selection,
// header press and sort, column widths shared by item) and which command
// buttons may be used. The window routes its events here; tests drive the
// same calls with a fake grid and a fake database.
#pragma once

#include <QColor>
#include <array>
#include <string>
#include <vector>

#include "database/db_form.h"
#include "database/horse_search.h"
#include "platform/gui/app_settings.h"

namespace app {

inline constexpr int kSlotCount = 6;
inline constexpr int kColumnCount = platform::gui::kColumnItemCount;
// Longest search text kept, in bytes (cut on a character boundary).
inline constexpr std::size_t kMaxSearchText = 255;

struct SearchSlot {
  int SelectedRow = -1;        // grid row last selected, -1 none
  std::vector<int> Selection;  // selected rows, ascending (slot 0 only)
  int SortState = 0;           // 0, +k ascending by display column k-1, -k descending
  int MatchMode = 0;
  int SexMask = 7;             // 1 牡, 2 牝, 4 せん馬
  std::string BirthYearFrom;   // edit texts, CP932
  std::string BirthYearTo;
  std::string WinDateFrom;
  std::string WinDateTo;
  std::vector<int> Results;    // IDs in display order, negated once the row is loaded
};

// The column items: name in the find options dialog, header text, width.
std::string ItemLongName(int item);
std::string ItemHeaderName(int item);
int DefaultColumnWidth(int item);

// What the grids need from the database.
class HorseSource {
 public:
  virtual ~HorseSource() = default;
  virtual void SearchHorses(bool narrow, int slot, const std::string& text,
                            const database::SearchConditions& conditions, std::vector<int>& results) = 0;
  virtual void GetHorseRecord(int id, database::HorseRecord& rec) = 0;
  virtual void CollectSortKeys(std::vector<int> ids, std::vector<database::SortKey>& keys, int item) = 0;
};

// The database form as a HorseSource.
class DbHorseSource : public HorseSource {
 public:
  explicit DbHorseSource(database::TDbF& db) : db_(db) {}
  void SearchHorses(bool narrow, int slot, const std::string& text, const database::SearchConditions& conditions,
                    std::vector<int>& results) override;
  void GetHorseRecord(int id, database::HorseRecord& rec) override;
  void CollectSortKeys(std::vector<int> ids, std::vector<database::SortKey>& keys, int item) override;

 private:
  database::TDbF& db_;
};

// One result grid as the logic sees it: the grid keeps a text per cell.
class GridView {
 public:
  virtual ~GridView() = default;
  virtual void SetColCount(int count) = 0;
  virtual void SetRowCount(int count) = 0;
  virtual int ColWidth(int column) const = 0;
  virtual void SetColWidth(int column, int width) = 0;
  virtual const std::string& Cell(int column, int row) const = 0;
  virtual void SetCell(int column, int row, const std::string& text) = 0;
  virtual void SetRow(int row) = 0;  // the grid's own current row
  virtual void InvalidateCell(int column, int row) = 0;
  virtual void InvalidateRow(int row) = 0;
  virtual void InvalidateGrid() = 0;
};

// What the logic needs from the window.
class MainView {
 public:
  virtual ~MainView() = default;
  virtual GridView& Grid(int slot) = 0;
  // Shows the wait window with caption and line and lets pending events through.
  virtual void BeginWait(const std::string& caption, const std::string& line) = 0;
  virtual void EndWait() = 0;
};

// How a cell is drawn: its text at (left + 2, top + 4), clipped.
struct CellLook {
  std::string text;
  QColor background;
  QColor textColour;
  bool header = false;
  bool pressed = false;  // header bevel: pressed or raised
};

// Enabled state of the command buttons under the grids.
struct CommandStates {
  bool searchSheet = false;     // DispCrossBtn1, DispCrossTblBtn1, DispEvalBtn1, AddPickUpBtn1
  bool matingSheet = false;     // DispCrossBtn2, DispCrossTblBtn2, DispEvalBtn2
  bool newDataSheet = false;    // AddNewDataBtn
  bool userHorseSheet = false;  // DispCrossBtn4, DispEvalBtn4, DelDataBtn, EditDataBtn
};

class MainModel {
 public:
  MainModel(platform::gui::AppSettings& settings, HorseSource& horses, MainView& view);
  MainModel(const MainModel&) = delete;
  MainModel& operator=(const MainModel&) = delete;

  // The slots' start values of the first showing.
  void ResetSlots();

  std::array<SearchSlot, kSlotCount> Slots;
  int PressedColumn = -1;
  std::array<int, kColumnCount> ColumnWidths{};

  // RBtnClick handlers: the radio's tag becomes the match mode.
  void SetMatchMode(int slot, int tag);
  // CheckBoxClick handlers: the sex boxes and the range edits.
  void SetConditions(int slot, bool male, bool female, bool gelding, const std::string& yearFrom,
                     const std::string& yearTo, const std::string& dateFrom, const std::string& dateTo);

  // The find of one slot (checks, normalising, history, wait window,
  // search); the caller refills the grid afterwards.
  void RunFind(int slot, const std::string& text, bool narrow);
  // NewFindBtn / AndFindBtn: RunFind, then FillResultGrid.
  void NewFind(int slot, const std::string& text);
  void AndFind(int slot, const std::string& text);

  void FillResultGrid(int slot);
  void RefreshAllGrids();

  // StringGrid1DrawCell: what the cell shows; drawing a data row loads it
  // from the database when it has not been loaded since the last fill.
  CellLook DrawCell(int slot, int column, int row);
  // StringGrid1SelectCell; control: the Control key was held.
  void SelectCell(int slot, int column, int row, bool control);
  // Header press, move and release (cells from the grid's hit test; -1 none).
  void MouseDown(int slot, bool leftButton, int column, int row, bool resizing);
  void MouseMove(int slot, int column, int row);
  void MouseUp(int slot);

  // Sorts the slot by display column key - 1 (key = PressedColumn + 1).
  void SortSlot(int slot, int key);

  CommandStates Commands() const;
  // The selected horse of a slot: for slot 0 the topmost selected row; 0
  // when none.
  int SelectedHorse(int slot) const;

 private:
  bool IsResultRow(int slot, int row) const;
  void LoadRow(int slot, int row);

  platform::gui::AppSettings& settings_;
  HorseSource& horses_;
  MainView& view_;
};

}  // namespace app
