// The search sheets' logic with a fake grid, a fake window and a counting
// fake database: finds and their checks, the history, lazy row loading,
// selection, sorting and shared column widths.
#include "app/main_model.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <map>
#include <set>

#include "app/grid_fakes.h"
#include "platform/gui/message_box.h"
#include "platform/gui/test_application.h"
#include "platform/text.h"

namespace app {
namespace {

using platform::Sjis;

// Gets the shared test application, which the fixture constructor calls before any model work.
QApplication& App() { return platform::gui::TestApplication(); }

using testing::FakeGrid;

// Records each wait caption and counts the EndWait calls. Each slot has its own fake grid.
class FakeView : public MainView {
 public:
  GridView& Grid(int slot) override { return grids[static_cast<std::size_t>(slot)]; }
  void BeginWait(const std::string& caption, const std::string&) override { waits.push_back(caption); }
  void EndWait() override { ++ended; }
  std::array<FakeGrid, kSlotCount> grids;
  std::vector<std::string> waits;
  int ended = 0;
};

// Horses 1..n named by a table; the search hands back a fixed list.
class FakeHorses : public HorseSource {
 public:
  // Records the arguments of the last call and hands back hits, whatever the text and conditions.
  void SearchHorses(bool narrow, int slot, const std::string& text, const database::SearchConditions& conditions,
                    std::vector<int>& results) override {
    lastText = text;
    lastSlot = slot;
    lastNarrow = narrow;
    lastConditions = conditions;
    results = hits;
  }
  // Counts fetches so the tests can see lazy loading. Field 0 is the name (H plus the ID when it
  // is not in names), and field 2 is 1980 + id % 30, so 25 gives 2005.
  void GetHorseRecord(int id, database::HorseRecord& rec) override {
    ++fetches;
    rec = {};
    rec[0] = names.count(id) ? names[id] : "H" + std::to_string(id);
    rec[2] = std::to_string(1980 + id % 30);
  }
  // The key follows names only for item 0; for any other item it is the ID as decimal text.
  // dropKeyOf leaves that one ID without a key.
  void CollectSortKeys(std::vector<int> ids, std::vector<database::SortKey>& keys, int item) override {
    keys.clear();
    for (int id : ids) {
      if (dropKeyOf == id) continue;  // as a database without the horse's row might
      keys.push_back({item == 0 && names.count(id) ? names[id] : std::to_string(id), id});
    }
  }

  std::vector<int> hits;
  std::map<int, std::string> names;
  int fetches = 0;
  int dropKeyOf = 0;
  std::string lastText;
  int lastSlot = -1;
  bool lastNarrow = false;
  database::SearchConditions lastConditions;
};

// Every test starts from the startup settings, reset slots and filled grids.
class MainModelTest : public ::testing::Test {
 protected:
  MainModelTest() : model(settings, horses, view) {
    App();
    settings.SetStartupValues();
    model.ResetSlots();
    model.RefreshAllGrids();
  }
  // Sets the fake's hits and runs a NewFind, which also fills the grid.
  void Find(int slot, std::vector<int> hits, const std::string& text = "") {
    horses.hits = std::move(hits);
    model.NewFind(slot, text);
  }
  // A press and a release with no move in between, so MouseUp sorts by that display column.
  void ClickHeader(int slot, int column) {
    model.MouseDown(slot, true, column, 0, false);
    model.MouseUp(slot);
  }

  platform::gui::RecordingMessageBackend messages;
  platform::gui::AppSettings settings;
  FakeHorses horses;
  FakeView view;
  // Declared after settings, horses and view, which it holds by reference, so those are
  // constructed first.
  MainModel model;
};

// Grid 0 starts with a header and one blank row. Items 12 and -1 are out of range and give empty
// or 0.
TEST_F(MainModelTest, SlotsStartWithTheirSexesAndGridsWithTheItemHeaders) {
  EXPECT_EQ(model.Slots[0].SexMask, 7);
  EXPECT_EQ(model.Slots[1].SexMask, 1);
  EXPECT_EQ(model.Slots[4].SexMask, 2);
  EXPECT_EQ(model.Slots[5].SexMask, 7);
  EXPECT_EQ(view.grids[0].rows, 2);
  EXPECT_EQ(view.grids[0].Cell(3, 0), Sjis("性"));
  EXPECT_EQ(view.grids[0].Cell(11, 0), Sjis("勝ち上がり日"));
  EXPECT_EQ(view.grids[0].ColWidth(0), 144);
  EXPECT_EQ(ItemLongName(3), Sjis("性別"));
  EXPECT_EQ(ItemLongName(12), "");
  EXPECT_EQ(DefaultColumnWidth(-1), 0);
  EXPECT_EQ(model.Commands().searchSheet, false);
}

// Each case starts from results 5, 6. A refused find must keep them; a find that runs replaces
// them with 7.
TEST_F(MainModelTest, FindChecksRefuseWithTheirMessagesAndKeepTheResults) {
  Find(0, {5, 6});
  struct Case {
    int sexMask;
    const char* yearFrom;
    const char* yearTo;
    const char* dateFrom;
    const char* dateTo;
    const char* message;  // nullptr: the find runs
  };
  const Case cases[] = {
      {0, "", "", "", "", "性別がﾁｪｯｸされていません。\rどれか選んで下さい。"},
      {7, "2000", "1990", "", "", "生年の範囲が逆です。\r正しいパラメータを入れて下さい。"},
      {7, "", "", "20000101", "19991231", "勝ち上がり日の範囲が逆です。\r正しいパラメータを入れて下さい。"},
      {7, "1990", "", "", "", nullptr},       // an empty upper end counts as 99999999
      {7, "abc", "1990", "", "", nullptr},    // not a number: 0
      {7, "1990x", "1980", "", "", nullptr},  // not a whole number: 0 for the check
  };
  for (const Case& c : cases) {
    messages.shown.clear();
    horses.hits = {7};
    model.Slots[0].Results = {5, 6};
    // The mask bits become the three sex box arguments.
    model.SetConditions(0, c.sexMask & 1, c.sexMask & 2, c.sexMask & 4, c.yearFrom, c.yearTo, c.dateFrom, c.dateTo);
    model.RunFind(0, "x", false);
    if (c.message != nullptr) {
      ASSERT_EQ(messages.shown.size(), 1u) << c.yearFrom;
      EXPECT_EQ(messages.shown[0].text, Sjis(c.message));
      EXPECT_EQ(messages.shown[0].kind, platform::gui::MessageKind::Warning);
      EXPECT_EQ(model.Slots[0].Results, (std::vector<int>{5, 6}));
    } else {
      EXPECT_TRUE(messages.shown.empty()) << c.yearFrom;
      EXPECT_EQ(model.Slots[0].Results, (std::vector<int>{7}));
    }
  }
}

// Slot 3's mask is 1 from ResetSlots. The match mode set just before must reach the search
// unchanged.
TEST_F(MainModelTest, AFindNormalisesItsTextKeepsItInTheHistoryAndSaysWhenNothingIsFound) {
  model.SetMatchMode(3, 4);
  Find(3, {}, "abc");
  EXPECT_EQ(horses.lastText, Sjis("ａｂｃ"));
  EXPECT_EQ(horses.lastSlot, 3);
  EXPECT_EQ(horses.lastConditions.MatchMode, 4);
  EXPECT_EQ(horses.lastConditions.SexMask, 1);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, Sjis("該当する馬は存在しません。。"));
  EXPECT_EQ(messages.shown[0].kind, platform::gui::MessageKind::Information);
  EXPECT_EQ(view.waits, (std::vector<std::string>{Sjis("検索中...")}));
  EXPECT_EQ(view.ended, 1);
  // Zero hits still give a header and a blank row.
  EXPECT_EQ(view.grids[3].rows, 2);  // one blank row

  // The history lists the full-width space of the later find before the ABC of the earlier one.
  // The empty text adds nothing.
  Find(0, {1}, "ABC");
  Find(0, {1}, " ");
  Find(0, {1}, "");  // no character: not kept
  ASSERT_EQ(settings.SearchHistory.size(), 2u);
  EXPECT_EQ(settings.SearchHistory[0].text, Sjis("　"));
  EXPECT_EQ(settings.SearchHistory[1].text, Sjis("ＡＢＣ"));

  horses.hits = {9};
  // Only AndFind passes narrow as true.
  model.AndFind(0, "");
  EXPECT_TRUE(horses.lastNarrow);
  const std::string longText(600, 'a');
  Find(0, {1}, longText);
  // 600 letters become 1200 bytes. They are cut to 254 because 255 would split a two-byte letter.
  EXPECT_EQ(horses.lastText.size(), kMaxSearchText - 1);  // cut between two full-width letters
}

// Rows 1..20 are fetched once when first drawn. Redrawing them fetches nothing, and scrolling to
// 15..34 fetches only 21..34, giving 34 in all.
TEST_F(MainModelTest, RowsLoadOnlyWhenDrawnAndAgainAfterARefill) {
  std::vector<int> hits(1000);
  for (int i = 0; i < 1000; ++i) hits[static_cast<std::size_t>(i)] = i + 1;
  Find(0, hits);
  EXPECT_EQ(view.grids[0].rows, 1001);
  auto drawRows = [&](int first, int last) {
    for (int r = first; r <= last; ++r) {
      for (int c = 0; c < kColumnCount; ++c) model.DrawCell(0, c, r);
    }
  };
  drawRows(0, 20);
  EXPECT_EQ(horses.fetches, 20);
  EXPECT_EQ(view.grids[0].Cell(0, 3), "H3");
  // Loaded entry 3 is now stored negated.
  EXPECT_EQ(model.Slots[0].Results[2], -3);
  drawRows(1, 20);
  EXPECT_EQ(horses.fetches, 20);
  drawRows(15, 34);  // scrolled down by 14 rows
  EXPECT_EQ(horses.fetches, 34);
  // The refill clears the marks, so rows 1..5 are fetched again: 34 + 5 = 39.
  model.FillResultGrid(0);
  EXPECT_EQ(model.Slots[0].Results[2], 3);
  drawRows(1, 5);
  EXPECT_EQ(horses.fetches, 39);

  // An emptied grid blanks its one row when drawn.
  Find(0, {});
  // Drawing the blank row clears the cell that horse 1 left in it.
  model.DrawCell(0, 0, 1);
  EXPECT_EQ(view.grids[0].Cell(0, 1), "");
}

TEST_F(MainModelTest, SelectionOfTheFirstSlotFollowsTheControlKey) {
  Find(0, {1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(model.Slots[0].Selection, std::vector<int>{1});
  EXPECT_TRUE(model.Commands().searchSheet);
  struct Step {
    int row;
    bool control;
    std::vector<int> expected;
  };
  // Some control-clicks take out the row clicked just before, which the
  // next plain click must still draw unselected.
  const Step steps[] = {
      {3, false, {3}},     {5, true, {3, 5}}, {7, true, {3, 5, 7}}, {5, true, {3, 7}},
      {3, true, {7}},      {7, true, {7}},    {2, false, {2}},       {6, true, {2, 6}},
      {2, true, {6}},      {4, false, {4}},
  };
  FakeGrid& grid = view.grids[0];
  // A row counts as drawn selected when its background is navy, QColor(0, 0, 128).
  auto drawnSelected = [&](int row) { return model.DrawCell(0, 0, row).background == QColor(0, 0, 128); };
  grid.Repaint(drawnSelected);
  // After each step, the rows the fake grid shows as selected must equal the expected selection.
  for (const Step& step : steps) {
    model.SelectCell(0, 0, step.row, step.control);
    EXPECT_EQ(model.Slots[0].Selection, step.expected) << step.row;
    grid.Repaint(drawnSelected);
    EXPECT_EQ(grid.shownSelected, std::set<int>(step.expected.begin(), step.expected.end())) << step.row;
  }
  // Horse IDs equal their rows in this find, so row 4 holds horse 4.
  EXPECT_EQ(model.SelectedHorse(0), 4);
  const CellLook selected = model.DrawCell(0, 1, 4);
  EXPECT_EQ(selected.background, QColor(0, 0, 128));
  EXPECT_EQ(selected.textColour, QColor(Qt::white));
  EXPECT_EQ(model.DrawCell(0, 1, 5).background, QColor(Qt::white));

  // Other slots ignore the Control key and keep one row.
  Find(1, {10, 11, 12});
  // Outside slot 0 the Control key is ignored and the last click wins.
  model.SelectCell(1, 0, 2, true);
  model.SelectCell(1, 0, 3, true);
  EXPECT_EQ(model.Slots[1].SelectedRow, 3);
  EXPECT_TRUE(model.Slots[1].Selection.empty());
  EXPECT_EQ(model.SelectedHorse(1), 12);
  // Slot 2 has no results yet, so its SelectedRow is -1.
  EXPECT_FALSE(model.Commands().matingSheet);
  Find(2, {13});
  EXPECT_TRUE(model.Commands().matingSheet);
}

TEST_F(MainModelTest, ClickingAHeaderSortsAscendingDescendingAscending) {
  horses.names = {{1, Sjis("ダイワ")}, {2, Sjis("アイネス")}, {3, Sjis("カツラギ")}, {4, Sjis("アイネス")}};
  Find(0, {1, 2, 3, 4});
  const QColor red(255, 0, 0);
  const QColor blue(0, 0, 255);
  ClickHeader(0, 0);
  EXPECT_EQ(model.Slots[0].SortState, 1);
  // Equal names (horses 2 and 4) keep ascending ID order.
  EXPECT_EQ(model.Slots[0].Results, (std::vector<int>{2, 4, 3, 1}));
  EXPECT_EQ(model.DrawCell(0, 0, 0).textColour, red);
  // The sort refills the grid, which selects row 1 again.
  EXPECT_EQ(model.Slots[0].Selection, std::vector<int>{1});
  ClickHeader(0, 0);
  EXPECT_EQ(model.Slots[0].SortState, -1);
  EXPECT_EQ(model.Slots[0].Results, (std::vector<int>{1, 3, 4, 2}));
  EXPECT_EQ(model.DrawCell(0, 0, 0).textColour, blue);
  ClickHeader(0, 0);
  EXPECT_EQ(model.Slots[0].SortState, 1);
  EXPECT_EQ(model.DrawCell(0, 0, 0).textColour, red);
  EXPECT_EQ(model.DrawCell(0, 1, 0).textColour, QColor(Qt::black));
  EXPECT_EQ(view.waits.back(), Sjis("並べ替え中..."));

  // A press dragged off its header cell sorts nothing.
  model.MouseDown(0, true, 2, 0, false);
  EXPECT_TRUE(model.DrawCell(0, 2, 0).pressed);
  model.MouseMove(0, 3, 0);
  EXPECT_FALSE(model.DrawCell(0, 2, 0).pressed);
  model.MouseUp(0);
  EXPECT_EQ(model.Slots[0].SortState, 1);

  // A new find forgets the sort.
  Find(0, {1, 2});
  EXPECT_EQ(model.Slots[0].SortState, 0);
}

// Horse 5 gets no key but stays in the list, sorting with an empty key.
TEST_F(MainModelTest, SortingNeverLosesARowEvenWithoutItsKey) {
  Find(0, {5, 9, 2, 7});
  horses.dropKeyOf = 5;
  ClickHeader(0, 2);
  std::vector<int> sorted = model.Slots[0].Results;
  EXPECT_EQ(sorted.size(), 4u);
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{2, 5, 7, 9}));
}

TEST_F(MainModelTest, AResizeDragNeverSortsAndAWidthReachesEveryGrid) {
  // Both slots get a selection away from row 1, so the refill after the width change can be seen
  // resetting them.
  Find(0, {1, 2, 3});
  Find(1, {1, 2, 3});
  model.SelectCell(0, 0, 3, false);
  model.SelectCell(1, 0, 2, false);
  model.MouseDown(1, true, 4, 0, true);  // the press starts on a header border
  // Sets the fake grid's width the way a resize drag would.
  view.grids[1].SetColWidth(4, 200);     // the drag widens display column 4 (item 4, "父馬")
  model.MouseUp(1);
  EXPECT_EQ(model.Slots[1].SortState, 0);
  // ColumnWidths is indexed by item. With the startup order, display column 4 is item 4.
  EXPECT_EQ(model.ColumnWidths[4], 200);
  for (int slot = 0; slot < kSlotCount; ++slot) EXPECT_EQ(view.grids[static_cast<std::size_t>(slot)].ColWidth(4), 200);
  EXPECT_EQ(model.Slots[0].Selection, std::vector<int>{1});
  EXPECT_EQ(model.Slots[1].SelectedRow, 1);
}

// Swapping items 0 and 2 in the working order moves header, width and field together: display
// column 0 shows the year, 36 wide, and column 2 shows the name.
TEST_F(MainModelTest, TheWorkingColumnOrderPlacesTheItems) {
  settings.ColumnOrder.Working[0] = 2;
  settings.ColumnOrder.Working[2] = 0;
  Find(0, {25});
  EXPECT_EQ(view.grids[0].Cell(0, 0), Sjis("生年"));
  EXPECT_EQ(view.grids[0].ColWidth(0), 36);
  model.DrawCell(0, 0, 1);
  // Horse 25's year is 1980 + 25 % 30 = 2005.
  EXPECT_EQ(view.grids[0].Cell(0, 1), "2005");
  EXPECT_EQ(view.grids[0].Cell(2, 1), "H25");
}

}  // namespace
}  // namespace app
