// The main window's display commands with the real display windows
// offscreen: the pedigree built, the horse set, the window shown and
// drawn, in that order; nothing without a selection; the planned mating's
// ID; a deletion's forgetting; the find options dialog emptying the
// windows' history boxes; and their pages printed through the preview.
// The pick-up list the same way: the selected horses added in row order,
// a deletion forgotten, its pages printed one by one.
#include "app/display_windows.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include "app/command_fakes.h"
#include "app/find_options.h"
#include "app/main_window.h"
#include "platform/gui/fake_printer.h"
#include "platform/gui/key_state.h"
#include "platform/gui/message_box.h"
#include "platform/gui/print_dialog.h"
#include "platform/gui/test_application.h"
#include "platform/text.h"
#include "views/eval_sheet/eval_disp_window.h"
#include "views/eval_sheet/testdata/eval_fakes.h"
#include "views/frame/testdata/frame_fakes.h"
#include "views/frame/testdata/mark_fixture.h"
#include "views/pickup/testdata/pick_up_fakes.h"

namespace app {
namespace {

class NoSearch : public HorseSource {
 public:
  void SearchHorses(bool, int, const std::string&, const database::SearchConditions&, std::vector<int>& results) override {
    results.clear();
  }
  void GetHorseRecord(int id, database::HorseRecord& rec) override {
    rec = {};
    rec[0] = std::to_string(id);
  }
  void CollectSortKeys(std::vector<int>, std::vector<database::SortKey>& keys, int) override { keys.clear(); }
};

// The commands' database over the windows' one: the commands build the
// pedigree the windows then read.
class SharedDatabase : public testing::FakeDatabase {
 public:
  SharedDatabase(testing::CallLog& log, views::testing::FakeSource& source) : FakeDatabase(log), source_(source) {}
  void BuildPedigree(int id) override { source_.BuildPedigree(id); }
  int VirtualIdForPair(int sire, int dam) override { return source_.Database()->VirtualIdForPair(sire, dam); }
  void DeleteUserHorse(int id) override {
    FakeDatabase::DeleteUserHorse(id);
    source_.gone.insert(id);
  }

 private:
  views::testing::FakeSource& source_;
};

class DisplayCommands : public ::testing::Test {
 protected:
  DisplayCommands() {
    settings_.SetStartupValues();
    main_.Commands = &commands_;
    commands_.Windows.CrossDispF = &pedigreeCommands_;
    commands_.Windows.CrossTblDispF = &crossTableCommands_;
    commands_.Windows.EvalDispF = &evaluationCommands_;
    ConnectHistoryClearing(findOptions_, {&pedigree_, &crossTable_, &evaluation_});
    commands_.Windows.PickUpF = &pickUpCommands_;
    for (views::CrossFrameModel* model : {&pedigree_.Model(), &crossTable_.Model()}) {
      const views::PageRenderer page = [this, model](platform::Canvas&, const platform::PageTransform&) {
        source_.calls.push_back(std::string(model == &pedigree_.Model() ? "draw pedigree " : "draw table ") +
                                std::to_string(model->HorseId));
      };
      model->SetPages(page, page);
    }
  }

  void Select(int slot, int id) {
    SearchSlot& s = main_.Model().Slots[static_cast<std::size_t>(slot)];
    s.Results = {id};
    s.Selection = {1};
    s.SelectedRow = 1;
  }

  QApplication& application_ = platform::gui::TestApplication();  // before any widget
  platform::gui::RecordingMessageBackend boxes_;
  platform::gui::AppSettings settings_;
  views::testing::MarkFolder marks_;
  views::testing::RecordedMessages messages_;
  views::testing::FakeSource source_;
  NoSearch horses_;
  TMainF main_{settings_, horses_, marks_.Path()};
  TFindOptionF findOptions_{settings_};
  views::TCrossDispF pedigree_{settings_, source_, marks_.Path(), messages_};
  views::TCrossTblDispF crossTable_{settings_, source_, marks_.Path(), messages_};
  FrameWindowCommands pedigreeCommands_{pedigree_};
  FrameWindowCommands crossTableCommands_{crossTable_};
  views::testing::FakeEvalSources evalSources_{source_};
  views::TEvalDispF evaluation_{settings_, source_, evalSources_};
  FrameWindowCommands evaluationCommands_{evaluation_};
  views::testing::FakePickUpSources pickUpSources_;
  views::TPickUpF pickUp_{settings_, pickUpSources_};
  PickUpListCommands pickUpCommands_{pickUp_};
  testing::CallLog log_;
  SharedDatabase db_{log_, source_};
  testing::FakeResults results_{log_};
  testing::FakeDialogs dialogs_{log_};
  platform::gui::FakeLetterKey key_;
  MainCommands commands_{main_.Model(), settings_, db_, results_, main_, dialogs_, key_};
};

TEST_F(DisplayCommands, ShowTheSelectedHorseInThreeSteps) {
  for (auto command : {&MainCommands::DispCrossBtn1Click, &MainCommands::DispCrossBtn2Click,
                       &MainCommands::DispCrossBtn4Click}) {
    main_.RunCommand(command);
  }
  EXPECT_TRUE(source_.calls.empty()) << "no selection, nothing shown";

  Select(0, 101);
  main_.RunCommand(&MainCommands::DispCrossBtn1Click);
  EXPECT_EQ(source_.calls, (std::vector<std::string>{"build 101", "analysis 101", "draw pedigree 101"}));
  EXPECT_TRUE(pedigree_.isVisible());
  EXPECT_FALSE(crossTable_.isVisible());
  EXPECT_EQ(pedigree_.windowTitle(), QStringLiteral("H101 血統表 - Sorrelbrooke"));

  source_.calls.clear();
  main_.RunCommand(&MainCommands::DispCrossTblBtn1Click);
  EXPECT_EQ(source_.calls, (std::vector<std::string>{"build 101", "analysis 101", "draw table 101"}));
  EXPECT_TRUE(crossTable_.isVisible());

  // Shown again while visible: drawn again.
  source_.calls.clear();
  Select(5, 102);
  main_.RunCommand(&MainCommands::DispCrossBtn4Click);
  EXPECT_EQ(source_.calls, (std::vector<std::string>{"build 102", "analysis 102", "draw pedigree 102"}));
  EXPECT_EQ(pedigree_.ComboBox1->count(), 2);
}

TEST_F(DisplayCommands, APlannedMatingIsShownUnderItsOwnId) {
  Select(1, 5);
  Select(2, 25);
  main_.RunCommand(&MainCommands::DispCrossTblBtn2Click);
  main_.RunCommand(&MainCommands::DispCrossBtn2Click);
  const int id = source_.Database()->VirtualIdForPair(5, 25);
  EXPECT_GE(id, 1000000);
  const std::string text = std::to_string(id);
  EXPECT_EQ(source_.calls, (std::vector<std::string>{"build " + text, "analysis " + text, "draw table " + text,
                                                     "build " + text, "analysis " + text, "draw pedigree " + text}));
}

// Deleting a user horse makes both windows forget it and its foal; the
// page shown stays.
TEST_F(DisplayCommands, ADeletedHorseLeavesTheHistoryButNotThePage) {
  Select(0, 101);
  main_.RunCommand(&MainCommands::DispCrossTblBtn1Click);
  for (int id : {900101, 900100}) {
    Select(0, id);
    Select(5, id);
    main_.RunCommand(&MainCommands::DispCrossBtn4Click);
    main_.RunCommand(&MainCommands::DispCrossTblBtn1Click);
  }
  ASSERT_EQ(crossTable_.ComboBox1->count(), 3);
  db_.records[900100] = {"H900100"};
  db_.offspring[900100] = {900101};
  main_.RunCommand(&MainCommands::DelDataBtnClick);
  EXPECT_EQ(pedigree_.ComboBox1->count(), 0);
  EXPECT_EQ(pedigree_.ComboBox1->currentIndex(), -1);
  EXPECT_EQ(pedigree_.Model().HorseId, 900100);
  ASSERT_EQ(crossTable_.ComboBox1->count(), 1);
  EXPECT_EQ(crossTable_.ComboBox1->itemText(0), QStringLiteral("H101"));
  EXPECT_EQ(crossTable_.Model().HorseId, 900100);
}

TEST_F(DisplayCommands, ClearingTheHistoriesEmptiesEveryBox) {
  Select(0, 101);
  main_.RunCommand(&MainCommands::DispCrossBtn1Click);
  main_.RunCommand(&MainCommands::DispCrossTblBtn1Click);
  main_.RunCommand(&MainCommands::DispEvalBtn1Click);
  ASSERT_EQ(pedigree_.ComboBox1->count(), 1);
  ASSERT_EQ(evaluation_.ComboBox1->count(), 1);
  findOptions_.Model().ClaerHistBtnClick();
  EXPECT_EQ(pedigree_.ComboBox1->count(), 0);
  EXPECT_EQ(crossTable_.ComboBox1->count(), 0);
  EXPECT_EQ(evaluation_.ComboBox1->count(), 0);
}

// The evaluation buttons show the sheet; only the search sheet's, with the
// letter key held, lifts the birth-year restriction, once, with its
// notice, and the horse shown then gets its logic evaluation.
TEST_F(DisplayCommands, TheEvaluationSheetAndTheKeyThatLiftsTheRestriction) {
  Select(0, 101);  // no birth year: withheld while the restriction holds
  Select(5, 900100);
  main_.RunCommand(&MainCommands::DispEvalBtn1Click);
  EXPECT_TRUE(evaluation_.isVisible());
  EXPECT_EQ(evaluation_.windowTitle(), QStringLiteral("H101 評価データ - Sorrelbrooke"));
  EXPECT_EQ(evaluation_.Model().Sheet.Blocked, 1);
  EXPECT_TRUE(evalSources_.evaluated.empty());

  key_.held = true;
  main_.RunCommand(&MainCommands::DispEvalBtn4Click);
  EXPECT_TRUE(settings_.BirthYearRestriction);
  EXPECT_TRUE(boxes_.shown.empty());

  main_.RunCommand(&MainCommands::DispEvalBtn1Click);
  EXPECT_FALSE(settings_.BirthYearRestriction);
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].text, platform::Sjis("生年による評価の制限を解除します。"));
  EXPECT_EQ(evaluation_.Model().Sheet.Blocked, 0);
  EXPECT_EQ(evalSources_.evaluated, std::vector<int>{101});

  main_.RunCommand(&MainCommands::DispEvalBtn1Click);
  EXPECT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(evaluation_.ComboBox1->count(), 2);
}

// The print button prints the window's own page through the preview's
// printing, drawn at the printer's size; the preview lays the same page
// out.
TEST_F(DisplayCommands, ThePrintButtonsPrintTheWindowsPage) {
  platform::gui::FakePrinter printer(2480, 3508);
  platform::gui::FakePrintDialog dialog;
  views::TPrintPrvF preview(settings_, printer, dialog);
  ConnectPrinting(preview, {&pedigree_, &crossTable_});
  std::vector<platform::PageTransform> pages;
  crossTable_.Model().SetPages([&](platform::Canvas&, const platform::PageTransform& page) { pages.push_back(page); });
  Select(0, 101);
  main_.RunCommand(&MainCommands::DispCrossTblBtn1Click);
  crossTable_.PrintBtn->click();
  ASSERT_EQ(pages.size(), 2u) << "the screen, then the printer";
  EXPECT_EQ(pages[1].logicalWidth, 670);
  EXPECT_GT(pages[1].width, 670);
  EXPECT_DOUBLE_EQ(crossTable_.Model().Scale, pages[1].Scale());
  ASSERT_FALSE(printer.log.empty());
  EXPECT_EQ(printer.log.back(), "EndDoc");

  EXPECT_TRUE(preview.RenderPreview(views::kPrintCrossTable));
  EXPECT_EQ(pages.size(), 3u);
}

TEST_F(DisplayCommands, TheSelectedHorsesGoToThePickUpListInRowOrder) {
  for (int id : {101, 102, 103, 900100}) db_.records[id] = {"H" + std::to_string(id)};
  SearchSlot& slot = main_.Model().Slots[0];
  slot.Results = {103, 101, 102};
  slot.Selection = {1, 3};
  main_.RunCommand(&MainCommands::AddPickUpBtn1Click);
  EXPECT_TRUE(pickUp_.isVisible());
  EXPECT_EQ(pickUp_.Model().Entries(), (platform::StringList{{"H103", 103}, {"H102", 102}}));
  ASSERT_EQ(pickUp_.PickUpListBox->count(), 2);
  EXPECT_EQ(pickUp_.PickUpListBox->item(1)->text(), QStringLiteral("H102"));

  // Once more with the rest selected: listed horses are not added again.
  slot.Selection = {1, 2, 3};
  main_.RunCommand(&MainCommands::AddPickUpBtn1Click);
  EXPECT_EQ(pickUp_.Model().Entries(), (platform::StringList{{"H103", 103}, {"H102", 102}, {"H101", 101}}));

  // A deleted user horse and its foal leave the list.
  pickUp_.AddPickUpEntry("H900100", 900100);
  pickUp_.AddPickUpEntry("H101 foal", 900101);
  db_.offspring[900100] = {900101};
  Select(5, 900100);
  main_.RunCommand(&MainCommands::DelDataBtnClick);
  EXPECT_EQ(pickUp_.Model().EntryCount(), 3);
}

// The list's print button prints every page through the preview's
// printing and leaves the window on the page it showed.
TEST_F(DisplayCommands, ThePickUpListPrintsPageByPage) {
  platform::gui::FakePrinter printer(2480, 3508);
  platform::gui::FakePrintDialog dialog;
  views::TPrintPrvF preview(settings_, printer, dialog);
  ConnectPrinting(preview, pickUp_);
  for (int id = 1; id <= 15; ++id) pickUp_.AddPickUpEntry("H" + std::to_string(id), id);
  pickUp_.Show();
  pickUp_.NextPageBtn->click();
  pickUp_.PrintBtn->click();
  EXPECT_EQ(pickUp_.Model().CurrentPage(), 1);
  EXPECT_EQ(std::count(printer.log.begin(), printer.log.end(), "NewPage"), 1);
  ASSERT_FALSE(printer.log.empty());
  EXPECT_EQ(printer.log.back(), "EndDoc");
  // The second sheet holds the second page's horses.
  EXPECT_NE(printer.canvas.FindText("H11"), nullptr);
  EXPECT_NE(printer.canvas.FindText("H15"), nullptr);
  EXPECT_EQ(printer.canvas.FindText("H10"), nullptr);
  EXPECT_TRUE(preview.RenderPreview(views::kPrintPickUp));
}

}  // namespace
}  // namespace app
