// The main window's commands with fake windows, database, host and
// dialogs: what each command calls, in which order, and what it leaves
// alone when its slot has no selection or a window is missing.
#include "app/main_commands.h"

#include <gtest/gtest.h>

#include <map>

#include <QAction>
#include <QPushButton>

#include "app/command_fakes.h"
#include "app/grid_fakes.h"
#include "app/main_window.h"
#include "platform/gui/message_box.h"
#include "platform/gui/test_application.h"
#include "platform/text.h"

namespace app {
namespace {

using platform::Sjis;
using testing::CallLog;
using Log = std::vector<std::string>;

using testing::FakeGrid;

// The model's view with one fake grid per slot, indexed by slot number. Its wait calls do nothing,
// so the evaluation's wait shows in the log only through the fake host.
class GridsOnly : public MainView {
 public:
  GridView& Grid(int slot) override { return grids[static_cast<std::size_t>(slot)]; }
  void BeginWait(const std::string&, const std::string&) override {}
  void EndWait() override {}
  std::array<FakeGrid, kSlotCount> grids;
};

// A horse source whose searches find nothing and whose records and keys come back empty, so the
// model never changes the slots the tests fill by hand.
class NoSearch : public HorseSource {
 public:
  void SearchHorses(bool, int, const std::string&, const database::SearchConditions&, std::vector<int>& results) override {
    results.clear();
  }
  void GetHorseRecord(int, database::HorseRecord& rec) override { rec = {}; }
  void CollectSortKeys(std::vector<int>, std::vector<database::SortKey>& keys, int) override { keys.clear(); }
};

// Message boxes into the shared log, so their place in the order shows.
class LoggedMessages : public platform::gui::MessageBackend {
 public:
  // Every message box goes to this object for the fixture's life. The destructor sets the backend
  // back to null, so no later test reaches this object once it is gone.
  explicit LoggedMessages(CallLog& log) : log_(log) { platform::gui::SetMessageBackend(this); }
  ~LoggedMessages() override { platform::gui::SetMessageBackend(nullptr); }
  LoggedMessages(const LoggedMessages&) = delete;
  LoggedMessages& operator=(const LoggedMessages&) = delete;
  // Each box is logged as "Message " plus its text and answered Ok, without a window.
  platform::gui::MessageAnswer Show(QWidget*, const platform::gui::MessageRequest& request) override {
    log_.push_back("Message " + request.text);
    return platform::gui::MessageAnswer::Ok;
  }

 private:
  CallLog& log_;
};

class MainCommandsTest : public ::testing::Test, public testing::CommandFakes {
 protected:
  // Each ID used below gets a record beginning with "H" plus the ID. The names in the log, such as
  // H12 and H900100, come from these records.
  MainCommandsTest() {
    platform::gui::TestApplication();
    settings.SetStartupValues();
    model.ResetSlots();
    // The fakes' windows, so each window's calls are logged under its name, as in
    // "CrossDispF.SetHorse 11".
    commands.Windows = Windows();
    for (int id : {10, 11, 12, 20, 21, 900100, 900101, 900102}) db.records[id] = {"H" + std::to_string(id)};
  }
  // Puts ids into a slot's grid, every row loaded, and selects rows.
  void Fill(int slot, std::vector<int> ids, std::vector<int> selectedRows = {1}) {
    SearchSlot& s = model.Slots[static_cast<std::size_t>(slot)];
    // Negated IDs mark rows as loaded. AddPickUpBtn1Click takes std::abs and the delete removes
    // both signs, so the tests meet both forms.
    for (int& id : ids) id = -id;
    s.Results = std::move(ids);
    // Only the search slot keeps a many-row Selection. The other slots go by SelectedRow alone,
    // which is -1 when no row is chosen.
    s.Selection = slot == 0 ? selectedRows : std::vector<int>{};
    s.SelectedRow = selectedRows.empty() ? -1 : selectedRows.front();
  }
  int Fills(int slot) const { return view.grids[static_cast<std::size_t>(slot)].fills; }

  // Members are built in declaration order. The log from the CommandFakes base exists before this
  // line, the model needs settings, horses and view from above it, and the commands need the
  // model.
  LoggedMessages messages{log};
  platform::gui::AppSettings settings;
  GridsOnly view;
  NoSearch horses;
  MainModel model{settings, horses, view};
  MainCommands commands{model, settings, db, results, host, dialogs, key};
};

TEST_F(MainCommandsTest, ADisplayWindowGetsTheHorseRightAfterItsPedigreeIsBuiltAndIsShownAgain) {
  struct Case {
    void (MainCommands::*command)();
    int slot;
    const char* window;
  };
  // Each case pairs a command with the slot it reads and the window name its calls are logged
  // under.
  const Case cases[] = {{&MainCommands::DispCrossBtn1Click, 0, "CrossDispF"},
                        {&MainCommands::DispCrossTblBtn1Click, 0, "CrossTblDispF"},
                        {&MainCommands::DispCrossBtn4Click, 5, "CrossDispF"}};
  for (const Case& c : cases) {
    log.clear();
    // In {10, 11, 12}, row 2 is the topmost selected row, so the horse is 11. For slot 5,
    // SelectedRow is also 2.
    Fill(c.slot, {10, 11, 12}, {2, 3});  // slot 0: the topmost selected row
    (commands.*c.command)();
    const std::string w = c.window;
    EXPECT_EQ(log, (Log{"BuildPedigree 11", w + ".SetHorse 11", w + ".ShowAgain"})) << w;
    log.clear();
    // With no rows selected, SelectedRow is -1 and the command neither builds nor shows anything.
    Fill(c.slot, {10}, {});
    (commands.*c.command)();
    EXPECT_TRUE(log.empty()) << "no selection, nothing happens";
  }
}

TEST_F(MainCommandsTest, TheEvaluationRunsInsideTheBusyPeriodAndTheWaitWindow) {
  Fill(5, {900100, 900101}, {2});
  commands.DispEvalBtn4Click();
  // The fake joins caption and line with a space. EndWait comes before EndBusy because
  // EvaluationWait's destructor ends them in the reverse of their start order.
  EXPECT_EQ(log, (Log{"BeginBusy", "BeginWait " + Sjis("評価更新中... 評価の更新をしています"),
                      "BuildPedigree 900101", "EvalDispF.SetHorse 900101", "EvalDispF.ShowAgain", "EndWait",
                      "EndBusy"}));
}

TEST_F(MainCommandsTest, TheLetterKeyLiftsTheRestrictionOnceAndOnlyFromTheSearchSheet) {
  Fill(0, {10});
  Fill(1, {20});
  Fill(2, {21});
  Fill(5, {900100});
  // The key is held for the registered-horse and planned-mating buttons, and neither lifts the
  // restriction: only DispEvalBtn1Click reads the key.
  key.held = true;
  commands.DispEvalBtn4Click();
  commands.DispEvalBtn2Click();
  EXPECT_TRUE(settings.BirthYearRestriction);
  key.held = false;
  log.clear();
  commands.DispEvalBtn1Click();
  EXPECT_TRUE(settings.BirthYearRestriction);
  EXPECT_EQ(log.front(), "BeginBusy");

  key.held = true;
  log.clear();
  commands.DispEvalBtn1Click();
  EXPECT_FALSE(settings.BirthYearRestriction);
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], "Message " + Sjis("生年による評価の制限を解除します。"));  // before the wait window
  EXPECT_EQ(log[1], "BeginBusy");
  log.clear();
  commands.DispEvalBtn1Click();
  EXPECT_EQ(log.front(), "BeginBusy");  // a second press says nothing

  // Without a selection the button does nothing, the key included.
  settings.BirthYearRestriction = true;
  // The key is still held here. With no selected row, the search sheet's command state stops the
  // button before the key is looked at.
  Fill(0, {10}, {});
  log.clear();
  commands.DispEvalBtn1Click();
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(settings.BirthYearRestriction);
}

TEST_F(MainCommandsTest, APlannedMatingIsTheSlotOneSireWithTheSlotTwoDam) {
  // Row 2 of slot 1 gives sire 10 and row 1 of slot 2 gives dam 21. The fake's pair ID, 1000000,
  // is the horse shown.
  Fill(1, {20, 10}, {2});
  Fill(2, {21, 11}, {1});
  commands.DispCrossTblBtn2Click();
  EXPECT_EQ(log, (Log{"VirtualIdForPair 10 21", "BuildPedigree 1000000", "CrossTblDispF.SetHorse 1000000",
                      "CrossTblDispF.ShowAgain"}));
  log.clear();
  commands.DispEvalBtn2Click();
  // VirtualIdForPair comes before BeginBusy because PlannedMating runs as ShowEvaluation's
  // argument, before its EvaluationWait exists.
  EXPECT_EQ(log, (Log{"VirtualIdForPair 10 21", "BeginBusy", "BeginWait " + Sjis("評価更新中... 評価の更新をしています"),
                      "BuildPedigree 1000000", "EvalDispF.SetHorse 1000000", "EvalDispF.ShowAgain", "EndWait",
                      "EndBusy"}));
  log.clear();
  // With the dam's slot unselected, PlannedMating returns 0 before asking for a pair ID, and
  // ShowIn drops the zero.
  Fill(2, {21}, {});
  commands.DispCrossBtn2Click();
  EXPECT_TRUE(log.empty());
}

TEST_F(MainCommandsTest, EverySelectedHorseGoesToThePickUpListInRowOrder) {
  // Rows 1 and 3 of {12, 10, 11} give 12 and then 11. Show comes once, after all the entries.
  Fill(0, {12, 10, 11}, {1, 3});
  commands.AddPickUpBtn1Click();
  EXPECT_EQ(log, (Log{"PickUpF.AddPickUpEntry H12 12", "PickUpF.AddPickUpEntry H11 11", "PickUpF.Show"}));
  log.clear();
  commands.OpenMItemClick();
  commands.PrinterSetupClick();
  EXPECT_EQ(log, (Log{"PickUpF.OpenBtnClick", "PrinterSetup"}));
}

TEST_F(MainCommandsTest, ARegistrationTakesTheParentsOfSlotsThreeAndFourAndFillsNoGrid) {
  // Every grid is filled once first, so the counts below start after that fill.
  model.RefreshAllGrids();
  Fill(3, {10, 12}, {2});
  Fill(4, {11}, {1});
  const int fills = Fills(3) + Fills(4) + Fills(5);
  commands.AddNewDataBtnClick();
  // "RunNewData 0" means EditId 0, a new horse. By default the fake dialog writes nothing, so no
  // window is told.
  EXPECT_EQ(log, (Log{"RunNewData 0"}));
  const NewDataRequest& request = dialogs.requests.at(0);
  EXPECT_EQ(request.SireId, 12);
  EXPECT_EQ(request.DamId, 11);
  EXPECT_EQ(request.Caption, Sjis("新規登録 - Sorrelbrooke"));
  EXPECT_EQ(request.OkCaption, Sjis("新規登録"));
  EXPECT_EQ(request.Record, nullptr);
  EXPECT_EQ(Fills(3) + Fills(4) + Fills(5), fills);

  // A planned mating's ID would not fit the parent column: never a parent.
  log.clear();
  // With row 1 selected, 1000002 would be the sire. It fails IsTableHorse, so the form never
  // opens.
  Fill(3, {1000002});
  commands.AddNewDataBtnClick();
  EXPECT_TRUE(log.empty());
}

TEST_F(MainCommandsTest, AChangeOpensTheFormFromTheRecordAndReloadsTheGridWhateverItsEnd) {
  // Sets field 7 of the stored record, so the check below shows the form was handed that record
  // and not an empty one.
  db.records[900101][7] = Sjis("調教師");
  Fill(5, {900100, 900101}, {2});
  commands.EditDataBtnClick();
  EXPECT_EQ(log, (Log{"RunNewData 900101"}));
  const NewDataRequest& request = dialogs.requests.at(0);
  EXPECT_EQ(request.SireId, 0);
  EXPECT_EQ(request.DamId, 0);
  EXPECT_EQ(request.Caption, Sjis("データ編集 - Sorrelbrooke"));
  EXPECT_EQ(request.OkCaption, "OK");
  EXPECT_EQ(dialogs.records.at(0)[7], Sjis("調教師"));
  // FillResultGrid runs once whatever the dialog returned. It turns the entries that Fill had
  // negated positive again.
  EXPECT_EQ(Fills(5), 1);
  EXPECT_EQ(model.Slots[5].Results, (std::vector<int>{900100, 900101}));  // to be loaded again

  // A slot that somehow holds a shipped horse changes nothing.
  log.clear();
  Fill(5, {10});
  commands.EditDataBtnClick();
  commands.DelDataBtnClick();
  EXPECT_TRUE(log.empty());
}

// A registration or a change that was written changes what the pages
// draw from the tables: every window is told after the write, and only
// then.
TEST_F(MainCommandsTest, EveryWindowIsToldOfARegistrationOrChangeThatWasWritten) {
  // The four windows, in the order TellStoredHorsesChanged visits them.
  const Log told{"CrossDispF.StoredHorsesChanged", "CrossTblDispF.StoredHorsesChanged",
                 "EvalDispF.StoredHorsesChanged", "PickUpF.StoredHorsesChanged"};
  auto after = [&told](const char* first) {
    Log expected{first};
    expected.insert(expected.end(), told.begin(), told.end());
    return expected;
  };
  Fill(3, {10});
  Fill(4, {11});
  Fill(5, {900100});
  // The false pass comes first, showing that an unwritten form tells no window. The same two
  // commands then run with a write.
  for (const bool written : {false, true}) {
    dialogs.newDataWrites = written;
    log.clear();
    commands.AddNewDataBtnClick();
    EXPECT_EQ(log, written ? after("RunNewData 0") : Log{"RunNewData 0"});
    log.clear();
    // Row 1 of slot 5 gives 900100, which becomes the form's EditId.
    commands.EditDataBtnClick();
    EXPECT_EQ(log, written ? after("RunNewData 900100") : Log{"RunNewData 900100"});
  }
}

TEST_F(MainCommandsTest, DeletingAParentAsksTwiceThenEveryWindowForgetsTheChildrenAndTheHorse) {
  // The children are 900101 and 1000000. Only 900101 passes IsUserHorse, so only it gets its own
  // ClearUserResult after the cached results go.
  db.offspring[900100] = {900101, 1000000};
  Fill(0, {10, 900100, 11, 900100});
  Fill(3, {900100});
  Fill(5, {900101, 900100}, {2});
  // Slot 1 is set directly with both signs: {900100, -900100, 900100} loses the first 900100 and
  // the -900100 and keeps the last.
  model.Slots[1].Results = {900100, -900100, 900100};
  commands.DelDataBtnClick();
  EXPECT_EQ(log, (Log{"RunDelDataAsk H900100", "ProcessPendingEvents", "RunDelAskKasou 900100 900101,1000000",
                      "CrossDispF.ForgetHorses 900101,1000000,900100",
                      "CrossTblDispF.ForgetHorses 900101,1000000,900100",
                      "EvalDispF.ForgetHorses 900101,1000000,900100", "PickUpF.ForgetHorses 900101,1000000,900100",
                      "ClearUserResult 900100", "ForgetCachedResults 900101,1000000", "ClearUserResult 900101",
                      "DeleteUserHorse 900100", "CrossDispF.StoredHorsesChanged",
                      "CrossTblDispF.StoredHorsesChanged", "EvalDispF.StoredHorsesChanged",
                      "PickUpF.StoredHorsesChanged"}));
  // One occurrence each of the ID and its negation goes from every slot.
  EXPECT_EQ(model.Slots[0].Results, (std::vector<int>{10, 11, 900100}));
  EXPECT_TRUE(model.Slots[3].Results.empty());
  EXPECT_EQ(model.Slots[5].Results, (std::vector<int>{900101}));
  EXPECT_EQ(model.Slots[1].Results, (std::vector<int>{900100}));
  // RefreshAllGrids fills every slot once, which also turns Fill's negated entries positive, as
  // slot 0's {10, 11, 900100} shows.
  for (int slot = 0; slot < kSlotCount; ++slot) EXPECT_EQ(Fills(slot), 1) << slot;
}

TEST_F(MainCommandsTest, RetryInEitherQuestionLeavesEverythingAsItWas) {
  db.offspring[900100] = {900101};
  Fill(5, {900100});
  // A retry to the first question ends the command before pending events are processed.
  dialogs.delDataAnswers = {kRetry};
  commands.DelDataBtnClick();
  EXPECT_EQ(log, (Log{"RunDelDataAsk H900100"}));

  log.clear();
  dialogs.kasouAnswers = {kRetry};
  commands.DelDataBtnClick();
  EXPECT_EQ(log, (Log{"RunDelDataAsk H900100", "ProcessPendingEvents", "RunDelAskKasou 900100 900101"}));
  // Slot 5 keeps Fill's negated entry because no grid was refreshed.
  EXPECT_EQ(model.Slots[5].Results, (std::vector<int>{-900100}));

  // A horse without children is asked about once; the close box answers 0.
  log.clear();
  db.offspring.clear();
  // 0 is not kAffirmative, so the close box ends the command just as a retry does.
  dialogs.delDataAnswers = {0};
  commands.DelDataBtnClick();
  EXPECT_EQ(log, (Log{"RunDelDataAsk H900100"}));
}

// Until the display windows exist, their commands do nothing at all, and
// the delete still works.
TEST_F(MainCommandsTest, MissingWindowsAreSkipped) {
  // Empty Windows: all four windows are null and there is no PrinterSetup function.
  commands.Windows = {};
  Fill(0, {10});
  Fill(1, {20});
  Fill(2, {21});
  Fill(5, {900100});
  for (auto command : {&MainCommands::DispCrossBtn1Click, &MainCommands::DispCrossTblBtn1Click,
                       &MainCommands::DispEvalBtn1Click, &MainCommands::AddPickUpBtn1Click,
                       &MainCommands::DispCrossBtn2Click, &MainCommands::DispCrossTblBtn2Click,
                       &MainCommands::DispEvalBtn2Click, &MainCommands::DispCrossBtn4Click,
                       &MainCommands::DispEvalBtn4Click, &MainCommands::PrinterSetupClick,
                       &MainCommands::OpenMItemClick}) {
    (commands.*command)();
  }
  // DispEvalBtn1Click logs no BeginBusy: ShowEvaluation checks EvalDispF before it makes the
  // EvaluationWait.
  EXPECT_TRUE(log.empty());
  commands.DelDataBtnClick();
  // The horse has no children here, so there is no second question. With no windows, none forgets
  // a horse or is told of the change.
  EXPECT_EQ(log, (Log{"RunDelDataAsk H900100", "ProcessPendingEvents", "ClearUserResult 900100",
                      "DeleteUserHorse 900100"}));
}

// The main window's buttons, menu items and tool buttons reach the
// commands, and the buttons follow the selection afterwards.
TEST_F(MainCommandsTest, TheMainWindowsButtonsAndMenusRunTheCommands) {
  // A source whose every search gives 900100 and 900101, so the main window's search on slot 5 has
  // rows.
  class Hits : public NoSearch {
   public:
    void SearchHorses(bool, int, const std::string&, const database::SearchConditions&,
                      std::vector<int>& results) override {
      results = {900100, 900101};
    }
  } hits;
  // The real main window on a folder that does not exist. Its Commands points at a MainCommands
  // built over its own model and the fixture's fakes.
  TMainF main(settings, hits, "/nonexistent");
  MainCommands wired(main.Model(), settings, db, results, host, dialogs, key);
  wired.Windows = commands.Windows;
  main.Commands = &wired;
  // Finds a widget whose caption matches exactly, or returns nullptr when none does.
  auto button = [&](const char* caption) -> QPushButton* {
    for (QPushButton* b : main.findChildren<QPushButton*>()) {
      if (b->text() == QString::fromUtf8(caption)) return b;
    }
    return nullptr;
  };
  auto action = [&](const char* caption) -> QAction* {
    for (QAction* a : main.findChildren<QAction*>()) {
      if (a->text() == QString::fromUtf8(caption)) return a;
    }
    return nullptr;
  };
  QPushButton* edit = button("編集");
  QPushButton* remove = button("削除");
  ASSERT_TRUE(edit && remove && button("ピックアップ") && button("新規登録"));
  EXPECT_FALSE(edit->isEnabled());
  // Searching slot 5 selects a row and enables the edit button. The first row, 900100, is the
  // horse the form opens.
  main.NewFindBtnClick(5);
  EXPECT_TRUE(edit->isEnabled());
  edit->click();
  EXPECT_EQ(log, (Log{"RunNewData 900100"}));

  log.clear();
  dialogs.delDataAnswers = {kRetry};
  // The retry answer leaves the horse in place, so the two menu items run against the same slot.
  remove->click();
  action("ﾋﾟｯｸｱｯﾌﾟﾘｽﾄを開く(&O)")->trigger();
  action("ﾌﾟﾘﾝﾀの設定(&P)")->trigger();
  EXPECT_EQ(log, (Log{"RunDelDataAsk H900100", "PickUpF.OpenBtnClick",
                      "PrinterSetup"}));

  log.clear();
  // This delete goes through: 900100 leaves slot 5, and the row that remains keeps the delete
  // button enabled.
  remove->click();  // confirmed: the horse leaves the grid, the other is selected
  EXPECT_TRUE(remove->isEnabled());  // 900101 is still listed
  EXPECT_EQ(main.Model().Slots[5].Results, (std::vector<int>{900101}));
}

}  // namespace
}  // namespace app
