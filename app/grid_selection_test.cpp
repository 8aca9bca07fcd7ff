// The result grids of the main window, driven as a user drives them: after
// every way of moving (a click, the keys with and without Control, the
// wheel, the scroll bar, a sort, a new find) the row drawn selected, the
// grid's current row and the horse the sheet's buttons hand on are one;
// after every click, control-click and key on the first grid the rows
// painted selected are its selection, whose topmost row the sheet's
// display buttons take and all of whose rows the pick-up list takes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/command_fakes.h"
#include "app/main_commands.h"
#include "app/main_window.h"
#include "platform/gui/message_box.h"
#include "platform/gui/owner_drawn_grid.h"
#include "platform/gui/test_application.h"

namespace app {
namespace {

using platform::gui::OwnerDrawnGrid;

constexpr int kHorses = 120;
constexpr int kClickedRow = 8;

// kHorses hits per find, each named after its ID; the sort keys run
// against the IDs, so a sort by the first column turns the list round.
class Stable : public HorseSource {
 public:
  explicit Stable(int firstId) : firstId_(firstId) {}
  void SearchHorses(bool, int, const std::string&, const database::SearchConditions&,
                    std::vector<int>& results) override {
    results.clear();
    for (int i = 0; i < kHorses; ++i) results.push_back(firstId_ + i);
  }
  void GetHorseRecord(int id, database::HorseRecord& rec) override {
    rec = {};
    rec[0] = "H" + std::to_string(id);
  }
  void CollectSortKeys(std::vector<int> ids, std::vector<database::SortKey>& keys, int) override {
    keys.clear();
    for (int id : ids) keys.push_back({std::to_string(9999999 - id), id});
  }

 private:
  int firstId_;
};

// The moves below drive the window through the fixture's helpers.
class GridSelectionTest : public ::testing::Test, public testing::CommandFakes {
 public:
  GridSelectionTest() {
    platform::gui::TestApplication();
    char pattern[] = "/tmp/marebook-grid-XXXXXX";
    folder = ::mkdtemp(pattern);
    for (int id = 900100; id < 900100 + kHorses; ++id) db.records[id][0] = "H" + std::to_string(id);
    main = std::make_unique<TMainF>(settings, horses, folder);
    wired = std::make_unique<MainCommands>(main->Model(), settings, db, results, host, dialogs, key);
    wired->Windows = Windows();
    main->Commands = wired.get();
    main->show();
  }
  ~GridSelectionTest() override {
    main.reset();
    std::filesystem::remove_all(folder);
  }

  // The button of the sheet that holds the slot's grid.
  QPushButton* Button(int slot, const char* caption) {
    for (QPushButton* b : main->findChildren<QPushButton*>()) {
      if (b->text() == QString::fromUtf8(caption) && b->parentWidget() == Grid(slot)->parentWidget()) return b;
    }
    return nullptr;
  }
  OwnerDrawnGrid* Grid(int slot) { return main->StringGrid(slot); }

  void Key(int slot, int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(Grid(slot), &press);
  }
  void Mouse(int slot, QEvent::Type type, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* viewport = Grid(slot)->viewport();
    QMouseEvent event(type, QPointF(at), viewport->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton), modifiers);
    QApplication::sendEvent(viewport, &event);
  }
  void Click(int slot, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Mouse(slot, QEvent::MouseButtonPress, at, modifiers);
    Mouse(slot, QEvent::MouseButtonRelease, at, modifiers);
  }
  // A click on a data row that is in view.
  void ClickRow(int slot, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const int top = Grid(slot)->RowHeight() * (1 + row - Grid(slot)->TopRow());
    Click(slot, QPoint(20, top + 5), modifiers);
  }
  void Wheel(int slot) {
    QWidget* viewport = Grid(slot)->viewport();
    QWheelEvent wheel(QPointF(20, 40), viewport->mapToGlobal(QPointF(20, 40)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
  }

  // Every row the model would draw selected, the whole list through.
  std::set<int> Highlighted(int slot) {
    std::set<int> rows;
    const QColor navy(0x00, 0x00, 0x80);
    for (int row = 1; row < Grid(slot)->RowCount(); ++row) {
      if (main->Model().DrawCell(slot, 0, row).background == navy) rows.insert(row);
    }
    return rows;
  }
  // The rows in view that are painted navy on the screen: the window's
  // pixels once its pending repaints are done, not a fresh drawing of the
  // grid, so a row that was never repainted shows as it was left.
  std::set<int> PaintedSelected(int slot) {
    OwnerDrawnGrid* grid = Grid(slot);
    QApplication::processEvents();
    const QPoint origin = grid->viewport()->mapTo(main.get(), QPoint(0, 0));
    const QImage image = main->screen()
                             ->grabWindow(main->winId(), origin.x(), origin.y(), grid->viewport()->width(),
                                          grid->viewport()->height())
                             .toImage();
    std::set<int> rows;
    for (int row = grid->TopRow(); row < grid->RowCount() && row < grid->TopRow() + grid->VisibleRowCount(); ++row) {
      const int top = grid->RowHeight() * (1 + row - grid->TopRow());
      if (image.pixelColor(1, top + 1) == QColor(0x00, 0x00, 0x80)) rows.insert(row);
    }
    return rows;
  }

  std::filesystem::path folder;
  platform::gui::RecordingMessageBackend messages;
  platform::gui::AppSettings settings;
  Stable horses{900100};
  std::unique_ptr<TMainF> main;
  std::unique_ptr<MainCommands> wired;
};

struct Move {
  const char* name;
  // Moves the grid of the slot from its clicked row.
  std::function<void(GridSelectionTest&, int slot)> act;
  // The row then selected, from the grid's page height.
  std::function<int(int page)> row;
};

std::vector<Move> Moves() {
  auto key = [](int k, Qt::KeyboardModifiers m) {
    return [k, m](GridSelectionTest& t, int slot) { t.Key(slot, k, m); };
  };
  const auto none = Qt::KeyboardModifiers(Qt::NoModifier);
  const auto control = Qt::KeyboardModifiers(Qt::ControlModifier);
  const auto stay = [](int) { return kClickedRow; };
  const auto first = [](int) { return 1; };
  const auto last = [](int) { return kHorses; };
  return {
      {"click", [](GridSelectionTest& t, int slot) { t.ClickRow(slot, 3); }, [](int) { return 3; }},
      {"Down", key(Qt::Key_Down, none), [](int) { return kClickedRow + 1; }},
      {"Up", key(Qt::Key_Up, none), [](int) { return kClickedRow - 1; }},
      {"ctrl+Down", key(Qt::Key_Down, control), [](int) { return kClickedRow + 1; }},
      {"ctrl+Up", key(Qt::Key_Up, control), [](int) { return kClickedRow - 1; }},
      {"Home", key(Qt::Key_Home, none), first},
      {"End", key(Qt::Key_End, none), last},
      {"ctrl+Home", key(Qt::Key_Home, control), first},
      {"ctrl+End", key(Qt::Key_End, control), last},
      {"PageDown", key(Qt::Key_PageDown, none), [](int page) { return kClickedRow + page; }},
      {"ctrl+PageDown", key(Qt::Key_PageDown, control), [](int page) { return kClickedRow + page; }},
      {"PageUp", key(Qt::Key_PageUp, none), [](int page) { return std::max(1, kClickedRow - page); }},
      {"ctrl+End then ctrl+Home", [](GridSelectionTest& t, int slot) {
         t.Key(slot, Qt::Key_End, Qt::ControlModifier);
         t.Key(slot, Qt::Key_Home, Qt::ControlModifier);
       }, first},
      {"wheel", [](GridSelectionTest& t, int slot) { t.Wheel(slot); }, stay},
      {"scroll bar", [](GridSelectionTest& t, int slot) { t.Grid(slot)->verticalScrollBar()->setValue(80); }, stay},
      {"sort", [](GridSelectionTest& t, int slot) { t.Click(slot, QPoint(20, 5)); }, first},
      {"new find", [](GridSelectionTest& t, int slot) { t.main->NewFindBtnClick(slot); }, first},
  };
}

// What the sheet's buttons handed on: the horses given to the display
// windows, the pick-up list, the edit and the delete question.
std::set<std::string> HorsesHandedOn(const testing::CallLog& log) {
  std::set<std::string> names;
  for (const std::string& line : log) {
    for (const char* prefix :
         {"CrossDispF.SetHorse ", "CrossTblDispF.SetHorse ", "EvalDispF.SetHorse ", "RunNewData "}) {
      if (line.rfind(prefix, 0) == 0) names.insert("H" + line.substr(std::string(prefix).size()));
    }
    for (const char* prefix : {"PickUpF.AddPickUpEntry ", "RunDelDataAsk "}) {
      if (line.rfind(prefix, 0) == 0) {
        const std::string rest = line.substr(std::string(prefix).size());
        names.insert(rest.substr(0, rest.find(' ')));
      }
    }
  }
  return names;
}

TEST_F(GridSelectionTest, TheRowShownSelectedIsTheRowTheButtonsUseAfterEveryMove) {
  struct Sheet {
    int slot;
    const char* name;
    QPoint tab;  // where the tab band is clicked
    std::vector<const char*> buttons;
  };
  const Sheet sheets[] = {{0, "search", {10, 16}, {"血統表", "クロス馬集計表", "評価", "ピックアップ"}},
                          {5, "registered horses", {600, 40}, {"血統表", "評価", "削除", "編集"}}};
  for (const Sheet& sheet : sheets) {
    main->Image1MouseDown(sheet.tab.x(), sheet.tab.y());
    ASSERT_EQ(Grid(sheet.slot)->parentWidget()->isVisible(), true) << sheet.name;
    const int page = Grid(sheet.slot)->VisibleRowCount();
    ASSERT_GT(page, 3);
    ASSERT_LT(kClickedRow + page, kHorses);
    for (const Move& move : Moves()) {
      SCOPED_TRACE(std::string(sheet.name) + ": " + move.name);
      main->NewFindBtnClick(sheet.slot);
      ClickRow(sheet.slot, kClickedRow);
      ASSERT_EQ(Grid(sheet.slot)->Row(), kClickedRow);
      move.act(*this, sheet.slot);

      const int expected = move.row(page);
      EXPECT_EQ(Highlighted(sheet.slot), std::set<int>{expected});
      EXPECT_EQ(Grid(sheet.slot)->Row(), expected);
      const std::set<int> painted = PaintedSelected(sheet.slot);
      EXPECT_TRUE(painted.empty() || painted == std::set<int>{expected});
      // The selected row in view, and the name the user reads in it.
      OwnerDrawnGrid* grid = Grid(sheet.slot);
      grid->SetTopRow(expected);
      EXPECT_EQ(PaintedSelected(sheet.slot), std::set<int>{expected});
      const std::string shown = grid->Cell(0, expected);
      ASSERT_FALSE(shown.empty());
      for (const char* caption : sheet.buttons) {
        QPushButton* button = Button(sheet.slot, caption);
        ASSERT_NE(button, nullptr) << caption;
        ASSERT_TRUE(button->isEnabled()) << caption;
        log.clear();
        dialogs.delDataAnswers = {kRetry};  // the delete only asks
        button->click();
        EXPECT_EQ(HorsesHandedOn(log), std::set<std::string>{shown}) << caption;
      }
    }
  }
}

// A control-click still adds a row to the first grid's selection, and a
// key then leaves the row it reached as the only one selected.
TEST_F(GridSelectionTest, AKeyAfterControlClicksSelectsTheRowItReachesAlone) {
  main->NewFindBtnClick(0);
  ClickRow(0, 2);
  ClickRow(0, 5, Qt::ControlModifier);
  EXPECT_EQ(Highlighted(0), (std::set<int>{2, 5}));
  Key(0, Qt::Key_End, Qt::ControlModifier);
  Key(0, Qt::Key_End, Qt::ControlModifier);  // already there: still alone
  EXPECT_EQ(Highlighted(0), std::set<int>{kHorses});

  ClickRow(0, Grid(0)->TopRow());
  ClickRow(0, kHorses, Qt::ControlModifier);
  EXPECT_EQ(Highlighted(0).size(), 2u);
  Key(0, Qt::Key_End, Qt::NoModifier);  // no move, yet a key: the row it is on
  EXPECT_EQ(Highlighted(0), std::set<int>{kHorses});
  log.clear();
  Button(0, "ピックアップ")->click();
  EXPECT_EQ(HorsesHandedOn(log), std::set<std::string>{"H" + std::to_string(900100 + kHorses - 1)});
}

// Control-clicks that take rows out of the first grid's selection, the
// row clicked last among them, followed by clicks, control-clicks and keys:
// after each step the rows painted selected are the selection, the
// display buttons take its topmost row and the pick-up list all its rows.
TEST_F(GridSelectionTest, TheRowsPaintedSelectedAreTheSelectionAfterEveryStep) {
  struct Step {
    const char* what;
    std::function<void(GridSelectionTest&)> act;
    std::set<int> selected;
  };
  auto click = [](int row) { return [row](GridSelectionTest& t) { t.ClickRow(0, row); }; };
  auto controlClick = [](int row) { return [row](GridSelectionTest& t) { t.ClickRow(0, row, Qt::ControlModifier); }; };
  auto key = [](int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    return [k, m](GridSelectionTest& t) { t.Key(0, k, m); };
  };
  struct Sequence {
    const char* name;
    std::vector<Step> steps;
  };
  const Sequence sequences[] = {
      {"a click after a control-click took the row clicked before out",
       {{"click 2", click(2), {2}},
        {"ctrl 4", controlClick(4), {2, 4}},
        {"ctrl 2", controlClick(2), {4}},
        {"click 7", click(7), {7}}}},
      {"a key after a control-click took the row clicked before out",
       {{"click 2", click(2), {2}},
        {"ctrl 4", controlClick(4), {2, 4}},
        {"ctrl 2", controlClick(2), {4}},
        {"Down", key(Qt::Key_Down), {3}},
        {"ctrl 6", controlClick(6), {3, 6}},
        {"ctrl 3", controlClick(3), {6}},
        {"ctrl+Home", key(Qt::Key_Home, Qt::ControlModifier), {1}}}},
      {"control-clicks that add, take out and keep the last row",
       {{"click 3", click(3), {3}},
        {"ctrl 5", controlClick(5), {3, 5}},
        {"ctrl 7", controlClick(7), {3, 5, 7}},
        {"ctrl 5", controlClick(5), {3, 7}},
        {"ctrl 3", controlClick(3), {7}},
        {"ctrl 7", controlClick(7), {7}},
        {"ctrl 2", controlClick(2), {2, 7}},
        {"click 2", click(2), {2}},
        {"Up", key(Qt::Key_Up), {1}}}},
  };
  for (const Sequence& sequence : sequences) {
    main->NewFindBtnClick(0);
    for (const Step& step : sequence.steps) {
      SCOPED_TRACE(std::string(sequence.name) + ": " + step.what);
      step.act(*this);
      EXPECT_EQ(Highlighted(0), step.selected);
      EXPECT_EQ(PaintedSelected(0), step.selected);
      std::set<std::string> shown;
      for (int row : step.selected) shown.insert(Grid(0)->Cell(0, row));
      const std::string topmost = Grid(0)->Cell(0, *step.selected.begin());
      for (const char* caption : {"血統表", "クロス馬集計表", "評価"}) {
        log.clear();
        Button(0, caption)->click();
        EXPECT_EQ(HorsesHandedOn(log), std::set<std::string>{topmost}) << caption;
      }
      log.clear();
      Button(0, "ピックアップ")->click();
      EXPECT_EQ(HorsesHandedOn(log), shown);
    }
  }
}

// The planned mating takes the sire and the dam that their grids show
// selected.
TEST_F(GridSelectionTest, APlannedMatingTakesTheRowsItsGridsShowSelected) {
  main->Image1MouseDown(179, 16);
  main->NewFindBtnClick(1);
  main->NewFindBtnClick(2);
  ClickRow(1, kClickedRow);
  Key(1, Qt::Key_End, Qt::ControlModifier);
  ClickRow(2, kClickedRow);
  Key(2, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(Highlighted(1), std::set<int>{kHorses});
  EXPECT_EQ(Highlighted(2), std::set<int>{1});
  log.clear();
  Button(1, "血統表")->click();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "VirtualIdForPair " + std::to_string(900100 + kHorses - 1) + " 900100");
}

}  // namespace
}  // namespace app
