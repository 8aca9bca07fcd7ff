// Registering, changing and deleting user horses through the commands and
// the entry form's logic over the real tables and evaluation driver, with
// restarts in between: what reaches the files is what counts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "app/command_fakes.h"
#include "app/grid_fakes.h"
#include "app/command_set.h"
#include "app/display_windows.h"
#include "engine/eval_data.h"
#include "engine/eval_driver_backend.h"
#include "platform/gui/message_box.h"
#include "platform/gui/raster_canvas.h"
#include "platform/gui/test_application.h"
#include "platform/text.h"
#include "sample/data/sample_tables.h"
#include "views/colours/chef_de_race_list.h"
#include "views/frame/display_source.h"
#include "views/pedigree/pedigree_window.h"
#include "views/pickup/pick_up_window.h"

namespace app {
namespace {

using platform::Sjis;
using testing::CallLog;

// Messages from the tables and the evaluation are collected here instead of shown, so a test can
// check that none came.
class Silent : public database::DbNotifier, public engine::EvalNotifier {
 public:
  void ShowMessage(const std::string& text) override { shown.push_back(text); }
  std::vector<std::string> shown;
};

// Every grid number returns the same null grid, and the wait calls do nothing.
class Grids : public MainView {
 public:
  GridView& Grid(int) override { return grid_; }
  void BeginWait(const std::string&, const std::string&) override {}
  void EndWait() override {}

 private:
  testing::NullGrid grid_;
};

// The entry form's logic as its dialog would run it: the caller's set-up,
// the user's typing, OK, and "登録する".
class TypingDialogs : public UserHorseDialogs {
 public:
  explicit TypingDialogs(UserHorseDatabase& db) : db_(db) {}
  // Builds the form's model from the request the way the dialog would, applies the test's typing,
  // answers the confirmation with 登録する and presses OK. Written reports whether the tables may have
  // changed.
  bool RunNewData(const NewDataRequest& request) override {
    NewDataModel form(db_);
    form.EditId = request.EditId;
    form.SireId = request.SireId;
    form.DamId = request.DamId;
    if (request.Record != nullptr) form.FillFrom(*request.Record);
    if (typing) typing(form);
    struct Confirming : NewDataView {
      void Hide() override {}
      void ShowAgain() override {}
      int RunConfirmation(const AskLines&) override { return kAffirmative; }
      void Close() override {}
    } view;
    form.OKBtnClick(view);
    return form.Written();
  }
  // Both delete confirmations are always answered affirmatively, so DelDataBtnClick goes through
  // to the delete.
  int RunDelDataAsk(const database::HorseRecord&) override { return kAffirmative; }
  int RunDelAskKasou(int, const std::vector<int>&) override { return kAffirmative; }

  std::function<void(NewDataModel&)> typing;

 private:
  UserHorseDatabase& db_;
};

// One run of the program over the folder.
struct ProgramRun {
  // Members are built in declaration order, and each one here is handed members declared above it,
  // so reordering the fields would pass along objects not yet built.
  ProgramRun(const std::filesystem::path& folder, CallLog& log)
      : db(folder, notifier),
        evaluation(db, folder, notifier),
        results(evaluation.Driver()),
        commandDb(db, results),
        dialogs(commandDb),
        model(settings, source, grids),
        host(log),
        commands(model, settings, commandDb, results, host, dialogs, key) {
    // Each run starts from startup settings and fresh slots, so only what reached the files
    // carries across a Restart.
    settings.SetStartupValues();
    model.ResetSlots();
  }
  // The id becomes the slot's only result and row 1 is selected. Register uses slots 3 and 4 for
  // the parents; the edit and delete tests use slot 5.
  void Select(int slot, int id) {
    model.Slots[static_cast<std::size_t>(slot)].Results = {id};
    model.Slots[static_cast<std::size_t>(slot)].SelectedRow = 1;
  }
  database::HorseRecord Record(int id) {
    database::HorseRecord rec;
    db.GetHorseRecord(id, rec);
    return rec;
  }
  std::vector<int> UserIds() {
    std::vector<int> ids;
    db.GetAllIds(ids, true);
    return ids;
  }

  Silent notifier;
  database::TDbF db;
  engine::Evaluation evaluation;
  DriverResults results;
  DbCommandDatabase commandDb;
  TypingDialogs dialogs;
  platform::gui::AppSettings settings;
  DbHorseSource source{db};
  Grids grids;
  MainModel model;
  testing::FakeHost host;
  platform::gui::FakeLetterKey key;
  MainCommands commands;
};

class UserHorsesRoundTrip : public ::testing::Test {
 protected:
  // The folder holds a sample population of two horses: sire 10 and dam 11, the dam copied from
  // the sire and then given her own name, id and sex. The two evaluation files are created empty
  // before the first run opens the folder.
  UserHorsesRoundTrip() {
    platform::gui::TestApplication();
    char pattern[] = "/tmp/marebook-user-horses-XXXXXX";
    folder = ::mkdtemp(pattern);
    sample_data::Population population;
    sample_data::Horse sire;
    sire.name = Sjis("チチウマ");
    sire.id = 10;
    sire.year = 2000;
    sample_data::Horse dam = sire;
    dam.name = Sjis("ハハウマ");
    dam.id = 11;
    dam.sex = sample_data::Sex::Female;
    population.horses = {sire, dam};
    sample_data::WriteSampleFolder(folder, population, 1);
    for (const char* file : {"EVAL_DATA.dat", "EVAL_DATA2.dat"}) std::ofstream(folder / file, std::ios::binary);
    Restart();
  }
  // The run is destroyed before its folder is removed, so no table or evaluation object outlives
  // its files.
  ~UserHorsesRoundTrip() override {
    run.reset();
    std::filesystem::remove_all(folder);
  }
  void Restart() {
    // Resetting first destroys the old run before the new one opens the same files; assigning
    // make_unique alone would build the new run while the old one still exists.
    run.reset();
    run = std::make_unique<ProgramRun>(folder, log);
  }
  void Register(int sire, int dam, const char* name) {
    run->Select(3, sire);
    run->Select(4, dam);
    // The typing fills the name, the birth year, an LF comment and Sex 1 (牝). Everything else
    // stays as the form starts.
    run->dialogs.typing = [name](NewDataModel& form) {
      form.Texts[NameEntry] = Sjis(name);
      form.Texts[BirthYearEntry] = "2020";
      form.Texts[CommentEntry] = "a\nb";
      form.Sex = 1;
    };
    run->commands.AddNewDataBtnClick();
  }

  platform::gui::RecordingMessageBackend messages;
  std::filesystem::path folder;
  CallLog log;
  std::unique_ptr<ProgramRun> run;
};

TEST_F(UserHorsesRoundTrip, RegisteredAndChangedHorsesSurviveARestart) {
  // Alpha is registered as 900100 and ﾍﾞｰﾀ as its child 900101. The edit then checks that the form
  // opens with the widened name and the comment back in LF.
  Register(10, 11, "Alpha");
  Register(900100, 11, "ﾍﾞｰﾀ");
  EXPECT_EQ(run->UserIds(), (std::vector<int>{900100, 900101}));

  run->Select(5, 900100);
  run->dialogs.typing = [](NewDataModel& form) {
    EXPECT_EQ(form.Texts[NameEntry], Sjis("Ａｌｐｈａ"));
    EXPECT_EQ(form.Texts[CommentEntry], "a\nb");
    form.Texts[TrainerEntry] = Sjis("調教師");
    form.Affiliation = 1;
  };
  run->commands.EditDataBtnClick();

  Restart();
  const database::HorseRecord parent = run->Record(900100);
  EXPECT_EQ(parent[0], Sjis("Ａｌｐｈａ"));
  EXPECT_EQ(parent[1], Sjis("＊"));
  EXPECT_EQ(parent[2], "2020");
  EXPECT_EQ(parent[3], Sjis("牝"));
  EXPECT_EQ(parent[4], Sjis("チチウマ"));
  EXPECT_EQ(parent[7], Sjis("調教師"));
  EXPECT_EQ(parent[8], Sjis("関西"));
  EXPECT_EQ(parent[12], "a\r\nb");
  const database::HorseRecord child = run->Record(900101);
  // The half-width ﾍﾞｰﾀ is stored widened as ベータ, and the child's sire field follows the parent's
  // stored name.
  EXPECT_EQ(child[0], Sjis("ベータ"));
  EXPECT_EQ(child[4], Sjis("Ａｌｐｈａ"));
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_TRUE(run->notifier.shown.empty());
}

TEST_F(UserHorsesRoundTrip, ADeletedParentIsForgottenEverywhereAndItsIdIsNotHandedToANewHorse) {
  Register(10, 11, "Alpha");
  Register(900100, 11, "Beta");
  Restart();
  testing::FakeDisplayWindow cross(log, "CrossDispF");
  testing::FakeDisplayWindow crossTable(log, "CrossTblDispF");
  testing::FakeDisplayWindow evaluation(log, "EvalDispF");
  testing::FakePickUpWindow pickUp(log);
  // The fifth window entry is left empty; the four fakes record each ForgetHorses and
  // StoredHorsesChanged call in log.
  run->commands.Windows = {&cross, &crossTable, &evaluation, &pickUp, {}};
  const int mating = run->db.VirtualIdForPair(900100, 11);
  run->Select(0, 900100);
  run->Select(5, 900100);
  log.clear();
  run->commands.DelDataBtnClick();
  // The forgotten ids are the child, the planned mating of 900100 with 11, and 900100 itself, in
  // that order. Every window forgets them before any is told the stored horses changed.
  const std::string forgotten = "900101," + std::to_string(mating) + ",900100";
  EXPECT_EQ(log, (std::vector<std::string>{"ProcessPendingEvents", "CrossDispF.ForgetHorses " + forgotten,
                                           "CrossTblDispF.ForgetHorses " + forgotten,
                                           "EvalDispF.ForgetHorses " + forgotten,
                                           "PickUpF.ForgetHorses " + forgotten, "CrossDispF.StoredHorsesChanged",
                                           "CrossTblDispF.StoredHorsesChanged", "EvalDispF.StoredHorsesChanged",
                                           "PickUpF.StoredHorsesChanged"}));
  EXPECT_TRUE(run->model.Slots[0].Results.empty());
  EXPECT_TRUE(run->model.Slots[5].Results.empty());
  EXPECT_EQ(run->UserIds(), (std::vector<int>{900101}));

  Restart();
  EXPECT_EQ(run->UserIds(), (std::vector<int>{900101}));
  EXPECT_EQ(run->Record(900101)[4], "");  // the child stays, its sire gone
  Register(10, 11, "Gamma");
  // The child still names 900100 as its sire: the new horse takes another ID.
  EXPECT_EQ(run->UserIds(), (std::vector<int>{900101, 900102}));
}

// A stored result under a free ID belongs to a deleted horse whose clearing
// never happened (the program ended first): a new horse under that ID
// never shows it as its own.
TEST_F(UserHorsesRoundTrip, ANewHorseNeverTakesOverADeletedHorsesStoredResult) {
  // A single evaluation record for 900100 is written after 100 zero-filled records, with no horse
  // 900100 in the tables. After Restart, Lookup must find it.
  engine::EvalDataRecord left;
  left.HorseId = 900100;
  left.Grade = 1;
  left.LeadingId = 10;
  std::string bytes(100 * engine::EvalRecordSize, '\0');
  const auto encoded = left.Encode();
  bytes.append(encoded.data(), encoded.size());
  std::ofstream(folder / "EVAL_DATA2.dat", std::ios::binary | std::ios::trunc) << bytes;
  Restart();
  ASSERT_TRUE(engine::EvalDataFiles(folder).Lookup(900100));

  Register(10, 11, "Alpha");
  // The new horse takes the free id 900100. The stale result must be gone from the files
  // afterwards.
  EXPECT_EQ(run->UserIds(), (std::vector<int>{900100}));
  EXPECT_FALSE(engine::EvalDataFiles(folder).Lookup(900100));
}

// The pick-up list and a pedigree table on the screen while the user's
// horses are changed, deleted and registered: each time, the page painted
// is the page the preview draws and the page a window opened afresh would
// paint, never one with a name or a pedigree the tables no longer hold.
TEST_F(UserHorsesRoundTrip, PagesOnTheScreenAreDrawnAgainFromTheStoredHorses) {
  // Three generations: 900102's sire is 900101, whose sire is 900100.
  Register(10, 11, "テストサン");  // 900100
  Register(900100, 11, "Child");   // 900101
  Register(900101, 11, "Grand");   // 900102, whose grandsire is 900100
  // A sprinter at the head of 900100's line: the grandchild's distance
  // aptitude changes when 900100 goes from its pedigree.
  const views::ChefDeRaceList sdList = views::ChefDeRaceList::FromContents("10,Sire,sp\r\n");
  views::DbPickUpSources pickUpSources(run->db, run->evaluation.Driver(), sdList);
  views::TPickUpF pickUp(run->settings, pickUpSources);
  PickUpListCommands pickUpCommands(pickUp);
  views::LateDisplaySource displaySource;
  displaySource.Attach(&run->db);
  views::MarkMessageBoxes markMessages;
  views::TCrossDispF pedigree(run->settings, displaySource, folder / "Mark", markMessages);
  const views::PedigreeWindowPages pages(pedigree, run->settings, displaySource, sdList);
  FrameWindowCommands pedigreeCommands(pedigree);
  run->commands.Windows = {&pedigreeCommands, nullptr, nullptr, &pickUpCommands, {}};

  // The pick-up list holds the first user horse, the sample sire and the grandchild. The pedigree
  // shows the grandchild, whose pedigree is built before the window is given the horse.
  for (const int id : {900100, 10, 900102}) pickUp.AddPickUpEntry(run->db.GetNameById(id), id);
  pickUp.Show();
  run->db.BuildPedigree(900102);
  pedigree.SetHorse(900102);
  pedigree.show();
  pedigree.ShowAgain();

  // Renders a page source at the given size onto a new page image, offset 0, 0.
  auto draw = [](views::PageSource& source, int width, int height) {
    QImage page = platform::gui::MakePageImage(width, height);
    platform::gui::RasterCanvas canvas(page);
    source.RenderPage(canvas, width, height, 0, 0);
    return page;
  };
  // The painted pick-up page must equal both a redraw of the list and a page built afresh from the
  // list's entries, title, page and settings. The painted pedigree page must equal both a redraw
  // and a new window's page for the same horse, which has its pedigree rebuilt first.
  auto expectCurrent = [&](const char* step) {
    views::PickUpListModel& list = pickUp.Model();
    EXPECT_TRUE(list.PageBitmap() == draw(list, views::kPickUpPageWidth, views::kPickUpPageHeight)) << step;
    QImage fresh = platform::gui::MakePageImage(views::kPickUpPageWidth, views::kPickUpPageHeight);
    {
      views::PickUpPage page(pickUpSources);
      platform::gui::RasterCanvas canvas(fresh);
      page.RenderPickUpPage(canvas,
                            {list.Entries(), list.ListTitle(), list.CurrentPage(), run->settings.PickUpOptions.Working,
                             run->settings.BirthYearRestriction},
                            fresh.width(), fresh.height(), 0, 0);
    }
    EXPECT_TRUE(list.PageBitmap() == fresh) << step;

    views::CrossFrameModel& shown = pedigree.Model();
    const views::PageSize size = shown.LogicalPage();
    EXPECT_TRUE(shown.PageBitmap == draw(shown, size.width, size.height)) << step;
    views::TCrossDispF again(run->settings, displaySource, folder / "Mark", markMessages);
    const views::PedigreeWindowPages againPages(again, run->settings, displaySource, sdList);
    run->db.BuildPedigree(shown.HorseId);
    again.SetHorse(shown.HorseId);
    again.Model().FormShow();
    EXPECT_TRUE(shown.PageBitmap == again.Model().PageBitmap) << step;
  };
  expectCurrent("shown");

  run->Select(5, 900100);
  // Only the name is retyped; the rest comes from FillFrom. The painted list page must change.
  run->dialogs.typing = [](NewDataModel& form) { form.Texts[NameEntry] = Sjis("ﾃｽﾄｻﾝｶｲ"); };
  const QImage before = pickUp.Model().PageBitmap();
  run->commands.EditDataBtnClick();
  EXPECT_FALSE(pickUp.Model().PageBitmap() == before);
  expectCurrent("changed");
  // The list's line keeps the text it was added with.
  EXPECT_EQ(pickUp.Model().Entries().front().text, Sjis("テストサン"));
  EXPECT_EQ(pedigree.Model().HorseId, 900102);

  // Its child goes from the list with it; the grandchild stays, its
  // pedigree changed.
  run->Select(5, 900100);
  // Of the list's three entries 900100's goes, leaving the sample sire and the grandchild.
  run->commands.DelDataBtnClick();
  ASSERT_EQ(pickUp.Model().Entries().size(), 2u);
  expectCurrent("deleted");

  Register(10, 11, "New");
  expectCurrent("registered");
}

}  // namespace
}  // namespace app
