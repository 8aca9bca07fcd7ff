// The pick-up list's logic without its window: adding and forgetting
// horses, the list box and page buttons, deleting and moving entries across
// pages, the title and option dialogs, and opening and saving files.
#include "views/pickup/pick_up_list_model.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <deque>

#include "engine/eval_data_fakes.h"
#include "platform/file_size_limit_test_support.h"
#include "platform/gui/test_application.h"
#include "platform/message_text.h"
#include "platform/ordinary_user_test_support.h"
#include "platform/small_file_system_test_support.h"
#include "platform/text.h"
#include "views/pickup/pick_up_file.h"
#include "views/pickup/testdata/pick_up_fakes.h"

namespace views {
namespace {

using engine::testing::ReadBytes;
using engine::testing::TempFolder;
using engine::testing::WriteBytes;
using platform::Sjis;
using platform::StringList;
using testing::FakePickUpSources;
using testing::ListOf;

class FakeView final : public PickUpListView {
 public:
  bool shown = false;
  int shows = 0;
  int redraws = 0;
  int waits = 0;
  bool waiting = false;
  std::vector<std::string> lines;
  int selected = -1;
  std::string label;
  PickUpButtons buttons;

  bool IsShown() const override { return shown; }
  void ShowWindow() override {
    shown = true;
    ++shows;
  }
  void HideWindow() override { shown = false; }
  void BeginWait(const std::string& caption, const std::string& line) override {
    EXPECT_EQ(caption, Sjis(kPickUpWaitCaption));
    EXPECT_EQ(line, Sjis(kPickUpWaitLine));
    waiting = true;
    ++waits;
  }
  void EndWait() override { waiting = false; }
  void ShowLines(const std::vector<std::string>& shownLines, int index) override {
    lines = shownLines;
    selected = index;
  }
  void SelectLine(int index) override { selected = index; }
  void ShowPageLabel(const std::string& text) override { label = text; }
  void ShowPage(const QImage& page) override {
    EXPECT_TRUE(waiting);
    EXPECT_EQ(page.size(), QSize(kPickUpPageWidth, kPickUpPageHeight));
    ++redraws;
  }
  void EnableButtons(const PickUpButtons& state) override { buttons = state; }
};

class FakeDialogs final : public PickUpDialogs {
 public:
  std::deque<std::optional<std::filesystem::path>> paths;
  std::optional<std::string> typedTitle;  // none: the title dialog is cancelled
  std::vector<std::string> notices;
  std::vector<std::string> messages;
  int optionRuns = 0;
  int previews = 0;
  int prints = 0;

  std::optional<std::filesystem::path> ChooseOpenPath() override { return Next(); }
  std::optional<std::filesystem::path> ChooseSavePath() override { return Next(); }
  void RunTitleDialog(std::string& title) override {
    if (typedTitle) title = *typedTitle;
  }
  void RunOptionDialog() override { ++optionRuns; }
  void ShowNotice(const std::string& line) override { notices.push_back(line); }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void Preview() override { ++previews; }
  void Print() override { ++prints; }

 private:
  std::optional<std::filesystem::path> Next() {
    if (paths.empty()) return std::nullopt;
    auto path = paths.front();
    paths.pop_front();
    return path;
  }
};

class PickUpListModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::gui::TestApplication();
    settings.SetStartupValues();
  }
  // n horses, IDs 101 and on, added while the window is hidden, then shown.
  void Fill(int n) {
    for (int i = 0; i < n; ++i) model.AddPickUpEntry("H" + std::to_string(101 + i), 101 + i);
    model.Show();
  }
  void GoToPage(int page) {
    while (model.CurrentPage() < page) model.NextPageBtnClick();
  }
  std::vector<int> Ids() const {
    std::vector<int> ids;
    for (const auto& entry : model.Entries()) ids.push_back(entry.object);
    return ids;
  }

  TempFolder folder;
  platform::gui::AppSettings settings;
  FakePickUpSources sources;
  FakeView view;
  FakeDialogs dialogs;
  PickUpListModel model{settings, sources, view, dialogs};
};

TEST_F(PickUpListModelTest, AnEmptyListShowsPageOneOfOneWithNothingToPress) {
  model.Show();
  EXPECT_TRUE(view.shown);
  EXPECT_EQ(view.redraws, 1);
  EXPECT_EQ(view.label, " 1/ 1");
  EXPECT_EQ(view.buttons, PickUpButtons{});
  EXPECT_FALSE(view.waiting);
  // Shown already: raised, not drawn again.
  model.Show();
  EXPECT_EQ(view.redraws, 1);
}

TEST_F(PickUpListModelTest, AddingAHorseAlreadyListedChangesNothing) {
  model.AddPickUpEntry("A", 1);
  model.AddPickUpEntry("B", 2);
  EXPECT_EQ(view.redraws, 0);  // hidden: drawn when shown
  model.Show();
  model.AddPickUpEntry("A again", 1);
  EXPECT_EQ(model.Entries(), (StringList{{"A", 1}, {"B", 2}}));
  EXPECT_EQ(view.redraws, 1);
  model.AddPickUpEntry("C", 3);
  EXPECT_EQ(view.redraws, 2);
  EXPECT_EQ(view.lines, (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(PickUpListModelTest, PagesHoldTenEntries) {
  struct Case {
    int entries;
    const char* label;
    bool next;
  };
  for (const Case& c : {Case{0, " 1/ 1", false}, Case{10, " 1/ 1", false}, Case{11, " 1/ 2", true}}) {
    FakeView pageView;
    PickUpListModel list(settings, sources, pageView, dialogs);
    for (int i = 0; i < c.entries; ++i) list.AddPickUpEntry("H", 101 + i);
    list.Show();
    EXPECT_EQ(pageView.label, c.label) << c.entries;
    EXPECT_EQ(pageView.buttons.next, c.next) << c.entries;
    EXPECT_FALSE(pageView.buttons.prev);
  }
  Fill(11);
  model.NextPageBtnClick();
  EXPECT_EQ(model.CurrentPage(), 1);
  EXPECT_EQ(view.label, " 2/ 2");
  EXPECT_FALSE(view.buttons.next);
  EXPECT_TRUE(view.buttons.prev);
  // No empty page past the end.
  model.NextPageBtnClick();
  EXPECT_EQ(model.CurrentPage(), 1);
  model.PrvPageBtnClick();
  model.PrvPageBtnClick();
  EXPECT_EQ(model.CurrentPage(), 0);
}

TEST_F(PickUpListModelTest, DeletingStepsBackWheneverTheShownPageBecomesTheLast) {
  struct Case {
    int entries, page, line, pageAfter;
  };
  for (const Case& c : {Case{25, 2, 22, 1}, Case{25, 1, 12, 1}, Case{11, 1, 10, 0}, Case{5, 0, 4, 0}}) {
    FakeView caseView;
    PickUpListModel list(settings, sources, caseView, dialogs);
    for (int i = 0; i < c.entries; ++i) list.AddPickUpEntry("H" + std::to_string(i), 101 + i);
    list.Show();
    while (list.CurrentPage() < c.page) list.NextPageBtnClick();
    list.PickUpListBoxClick(c.line);
    list.DeleteBtnClick();
    EXPECT_EQ(list.CurrentPage(), c.pageAfter) << c.entries << " " << c.page;
    EXPECT_EQ(list.EntryCount(), c.entries - 1);
    // The same line is selected again, when there still is one.
    const int expected = c.line < c.entries - 1 ? c.line : -1;
    EXPECT_EQ(caseView.selected, expected);
    EXPECT_EQ(list.ItemIndex(), expected);
  }
}

TEST_F(PickUpListModelTest, DeletingTheLastEntryLeavesNothingSelected) {
  Fill(3);
  model.PickUpListBoxClick(2);
  EXPECT_TRUE(view.buttons.remove);
  model.DeleteBtnClick();
  EXPECT_EQ(Ids(), (std::vector<int>{101, 102}));
  EXPECT_EQ(view.lines, (std::vector<std::string>{"H101", "H102"}));
  EXPECT_EQ(view.selected, -1);
  EXPECT_FALSE(view.buttons.remove || view.buttons.up || view.buttons.down);
  // With nothing selected, delete does nothing.
  model.DeleteBtnClick();
  EXPECT_EQ(model.EntryCount(), 2);
}

TEST_F(PickUpListModelTest, MovesAnEntryUpAndDownKeepingItSelected) {
  Fill(3);
  model.PickUpListBoxClick(0);
  EXPECT_FALSE(view.buttons.up);
  EXPECT_TRUE(view.buttons.down);
  const int redraws = view.redraws;
  model.UpBtnClick();  // the first cannot go up
  EXPECT_EQ(view.redraws, redraws);
  EXPECT_EQ(Ids(), (std::vector<int>{101, 102, 103}));

  model.DownBtnClick();
  EXPECT_EQ(Ids(), (std::vector<int>{102, 101, 103}));
  EXPECT_EQ(view.lines, (std::vector<std::string>{"H102", "H101", "H103"}));
  EXPECT_EQ(view.selected, 1);
  EXPECT_TRUE(view.buttons.up && view.buttons.down);
  model.DownBtnClick();
  EXPECT_EQ(view.selected, 2);
  EXPECT_FALSE(view.buttons.down);
  model.DownBtnClick();  // the last cannot go down
  EXPECT_EQ(Ids(), (std::vector<int>{102, 103, 101}));
  model.UpBtnClick();
  EXPECT_EQ(Ids(), (std::vector<int>{102, 101, 103}));
  EXPECT_EQ(view.selected, 1);
}

TEST_F(PickUpListModelTest, ForgettingRemovesEveryEntryOfAHorseAndItsCachedAnalysis) {
  // A file may list a horse twice.
  WriteBytes(folder.Path() / "twice.spl", PickUpFileBytes(ListOf({101, 102, 101, 103}), ""));
  dialogs.paths = {folder.Path() / "twice.spl"};
  model.OpenBtnClick();
  ASSERT_EQ(Ids(), (std::vector<int>{101, 102, 101, 103}));
  ASSERT_EQ(model.Page().RowCache().Size(), 3u);

  const int redraws = view.redraws;
  model.ForgetHorses({900, 101});
  EXPECT_EQ(Ids(), (std::vector<int>{102, 103}));
  EXPECT_EQ(view.lines, (std::vector<std::string>{"H102", "H103"}));
  EXPECT_EQ(view.redraws, redraws + 1);
  // The other horses' analyses are made again: a deleted ancestor changes them.
  EXPECT_EQ(sources.analysed.size(), 3u + 2u);

  // Nothing listed: no redraw, but the cache is emptied all the same.
  model.ForgetHorses({900});
  EXPECT_EQ(view.redraws, redraws + 1);
  EXPECT_EQ(model.Page().RowCache().Size(), 0u);
}

// After a registration, a change or a deletion of the user's horses the
// page shown is drawn again from the tables, every row analysed afresh;
// the lines keep their texts. A hidden list draws when it is shown.
TEST_F(PickUpListModelTest, AChangeOfTheStoredHorsesDrawsThePageShownAfresh) {
  Fill(2);
  const int redraws = view.redraws;
  sources.analysed.clear();
  model.StoredHorsesChanged();
  EXPECT_EQ(view.redraws, redraws + 1);
  EXPECT_EQ(sources.analysed, (std::vector<int>{101, 102}));
  EXPECT_EQ(view.lines, (std::vector<std::string>{"H101", "H102"}));

  model.QuitBtnClick();
  model.StoredHorsesChanged();
  EXPECT_EQ(view.redraws, redraws + 1);
  EXPECT_EQ(model.Page().RowCache().Size(), 0u);
}

TEST_F(PickUpListModelTest, ForgettingTheOnlyHorseOfTheLastPageShowsThePageBefore) {
  Fill(11);
  model.NextPageBtnClick();
  model.ForgetHorses({111});
  EXPECT_EQ(model.CurrentPage(), 0);
  EXPECT_EQ(view.label, " 1/ 1");
  // A page that still has entries stays.
  Fill(25);
  GoToPage(2);
  model.ForgetHorses({101});
  EXPECT_EQ(model.CurrentPage(), 2);
}

TEST_F(PickUpListModelTest, TheTitleAndOptionDialogsRedrawWhateverTheyEndWith) {
  model.Show();
  dialogs.typedTitle = Sjis("春の候補");
  model.ChangeTitleBtnClick();
  EXPECT_EQ(model.ListTitle(), Sjis("春の候補"));
  EXPECT_EQ(view.redraws, 2);
  dialogs.typedTitle.reset();
  model.ChangeTitleBtnClick();
  EXPECT_EQ(model.ListTitle(), Sjis("春の候補"));
  EXPECT_EQ(view.redraws, 3);
  model.OptionBtnClick();
  EXPECT_EQ(dialogs.optionRuns, 1);
  EXPECT_EQ(view.redraws, 4);
  model.PrintPreveiwBtnClick();
  model.PrintBtnClick();
  EXPECT_EQ(dialogs.previews, 1);
  EXPECT_EQ(dialogs.prints, 1);
  model.QuitBtnClick();
  EXPECT_FALSE(view.shown);
  EXPECT_EQ(model.ListTitle(), Sjis("春の候補"));
}

// The rows are evaluated at every draw, also while the page shows the
// official evaluation: the driver stores a user horse's result and
// reports a rule file it cannot use either way.
TEST_F(PickUpListModelTest, EveryDrawEvaluatesTheRowsWhicheverEvaluationItShows) {
  settings.BirthYearRestriction = false;
  Fill(2);
  EXPECT_EQ(sources.evaluated.size(), 2u);  // the logic evaluation at start
  settings.PickUpOptions.Working[platform::gui::PickUpOptionWord::ShownEvaluation] = 0;
  model.OptionBtnClick();
  EXPECT_EQ(sources.evaluated.size(), 4u);
}

class PickUpListFileTest : public PickUpListModelTest {};

// The message of a failed save: its first line, the file, the reason.
std::string Said(const char* firstLine, const std::filesystem::path& file, const char* reason) {
  return Sjis(firstLine) + "\r" + platform::PathInText(file) + "\r" + Sjis(reason);
}

TEST_F(PickUpListFileTest, ASavedListOpensWithItsEntriesOrderAndTitleOnPageOne) {
  Fill(12);
  model.UpBtnClick();  // nothing selected: nothing moves
  dialogs.typedTitle = Sjis("重賞");
  model.ChangeTitleBtnClick();
  dialogs.paths = {folder.Path() / "list.spl"};
  model.SaveBtnClick();
  EXPECT_TRUE(dialogs.messages.empty());

  FakeView otherView;
  PickUpListModel other(settings, sources, otherView, dialogs);
  other.SetCurrentPage(1);
  dialogs.paths = {folder.Path() / "list.spl"};
  other.OpenBtnClick();
  EXPECT_EQ(other.Entries(), model.Entries());
  EXPECT_EQ(other.ListTitle(), Sjis("重賞"));
  EXPECT_EQ(other.CurrentPage(), 0);
  // Opening shows a hidden list, drawn once.
  EXPECT_TRUE(otherView.shown);
  EXPECT_EQ(otherView.redraws, 1);
  EXPECT_TRUE(dialogs.notices.empty());
}

TEST_F(PickUpListFileTest, AnEntryWhoseHorseWasRenamedIsDroppedWithANotice) {
  // Saved as "サクラ" (8 bytes quoted: 26 blanks before it); planned
  // mating 1000002 saved under its pick-up name "母" and the dam's name.
  sources.names[12345] = Sjis("ハナコ");
  const StringList saved = {{Sjis("サクラ"), 12345}, {"H7", 7}, {Sjis("母ハル"), 1000002}, {"H8", 8}};
  WriteBytes(folder.Path() / "old.spl", PickUpFileBytes(saved, "t"));
  struct MatingSources : FakePickUpSources {
    std::string GetPickUpName(int id) override { return id == 1000002 ? Sjis("母ハル") : GetNameById(id); }
  } matingSources;
  matingSources.names = sources.names;
  PickUpListModel list(settings, matingSources, view, dialogs);
  ASSERT_TRUE(list.ReadPickUpFile(folder.Path() / "old.spl"));
  EXPECT_EQ(list.Entries(), (StringList{{"H7", 7}, {Sjis("母ハル"), 1000002}, {"H8", 8}}));
  EXPECT_EQ(dialogs.notices, std::vector<std::string>{std::string(26, ' ') + "\"" + Sjis("サクラ") + "\""});
}

TEST_F(PickUpListFileTest, AnEntryWhoseHorseIsNoLongerKnownIsDroppedEvenWithAnEmptyText) {
  // An unknown ID has an empty name, which an entry with an empty text
  // would match.
  sources.names[99999] = "";
  sources.unknown = {99999};
  WriteBytes(folder.Path() / "gone.spl", PickUpFileBytes({{"", 99999}, {"H7", 7}}, "t"));
  ASSERT_TRUE(model.ReadPickUpFile(folder.Path() / "gone.spl"));
  EXPECT_EQ(model.Entries(), (StringList{{"H7", 7}}));
  EXPECT_EQ(dialogs.notices, std::vector<std::string>{DroppedEntryLine("")});
}

TEST(DroppedEntryLineTest, CentresTheQuotedTextInSixtyBytes) {
  EXPECT_EQ(DroppedEntryLine(""), std::string(29, ' ') + "\"\"");
  EXPECT_EQ(DroppedEntryLine(std::string(56, 'x')), " \"" + std::string(56, 'x') + "\"");
  EXPECT_EQ(DroppedEntryLine(std::string(57, 'x')), "\"" + std::string(57, 'x') + "\"");
  EXPECT_EQ(DroppedEntryLine(std::string(58, 'x')), "\"" + std::string(58, 'x') + "\"");
  EXPECT_EQ(DroppedEntryLine(std::string(100, 'x')), "\"" + std::string(100, 'x') + "\"");
}

TEST_F(PickUpListFileTest, AFileThatCannotBeReadOrIsDamagedLeavesTheListAsItWas) {
  Fill(12);
  dialogs.typedTitle = "kept";
  model.ChangeTitleBtnClick();
  model.NextPageBtnClick();
  const StringList before = model.Entries();
  const int redraws = view.redraws;

  const std::string good = PickUpFileBytes(ListOf({1, 2}), "new");
  WriteBytes(folder.Path() / "foreign.spl", "PK\x03\x04 not a list at all, but long enough to hold a header");
  WriteBytes(folder.Path() / "cut.spl", good.substr(0, good.size() - 2));
  WriteBytes(folder.Path() / "huge.spl", std::string("\xFF\xFF\xFF\x7F", 4) + good.substr(4));
  struct Case {
    std::filesystem::path file;
    const char* message;
  };
  for (const Case& c : {Case{folder.Path() / "missing.spl", kCannotOpenForReading},
                        Case{folder.Path() / "foreign.spl", kNotAPickUpFile},
                        Case{folder.Path() / "cut.spl", kNotAPickUpFile}, Case{folder.Path() / "huge.spl", kNotAPickUpFile}}) {
    dialogs.messages.clear();
    dialogs.paths = {c.file};
    model.OpenBtnClick();
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{Sjis(c.message)}) << c.file;
    EXPECT_EQ(model.Entries(), before) << c.file;
    EXPECT_EQ(model.ListTitle(), "kept");
    EXPECT_EQ(model.CurrentPage(), 1);
    EXPECT_TRUE(dialogs.notices.empty());
  }
  EXPECT_EQ(view.redraws, redraws);
  // A cancelled dialog does nothing at all.
  model.OpenBtnClick();
  model.SaveBtnClick();
  EXPECT_EQ(view.redraws, redraws);
}

TEST_F(PickUpListFileTest, APlaceThatCannotBeWrittenIsReportedAndLeftAsItWas) {
  Fill(3);
  dialogs.paths = {folder.Path() / "no folder" / "list.spl"};
  model.SaveBtnClick();
  std::filesystem::create_directory(folder.Path() / "taken.spl");
  dialogs.paths = {folder.Path() / "taken.spl"};
  model.SaveBtnClick();
  // A new name in a folder the user may not write.
  const std::filesystem::path closed = folder.Path() / "closed";
  std::filesystem::create_directory(closed);
  ::chmod(folder.Path().c_str(), 0755);
  ::chmod(closed.c_str(), 0555);
  dialogs.paths = {closed / "list.spl"};
  {
    platform::testing::AsOrdinaryUser user;
    if (!user.Binds()) GTEST_SKIP() << "root may not act as another user here";
    model.SaveBtnClick();
  }
  EXPECT_EQ(dialogs.messages,
            (std::vector<std::string>{
                Said(kCannotOpenForWriting, folder.Path() / "no folder" / "list.spl", "ファイルまたはフォルダがありません。"),
                Said(kCannotOpenForWriting, folder.Path() / "taken.spl", "同じ名前のフォルダがあります。"),
                Said(kCannotOpenForWriting, closed / "list.spl", "アクセスする権限がありません。")}));
  EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "taken.spl"));
  EXPECT_TRUE(std::filesystem::is_empty(closed));
  ::chmod(closed.c_str(), 0755);
}

// A save that fails on the way names the list and the reason, for a full
// disk and for a file past the file-size limit (which the program
// ignores SIGXFSZ for), and leaves the old list whole.
TEST_F(PickUpListFileTest, ASaveThatFailsOnTheWayNamesTheFileAndTheReason) {
  platform::testing::SmallFileSystem disk;
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
  const std::filesystem::path file = disk.Path() / "list.spl";
  const std::string old = PickUpFileBytes(ListOf({101, 102, 103}), "old");
  WriteBytes(file, old);
  Fill(600);
  {
    platform::testing::FileSizeLimit limit(old.size() + 100);
    dialogs.paths = {file};
    model.SaveBtnClick();
  }
  disk.FillLeaving(4096);
  dialogs.paths = {file};
  model.SaveBtnClick();
  EXPECT_EQ(dialogs.messages,
            (std::vector<std::string>{Said(kCannotWritePickUpFile, file, "ファイルが大きすぎます。"),
                                      Said(kCannotWritePickUpFile, file, "ディスクの空き容量が足りません。")}));
  EXPECT_EQ(ReadBytes(file), old);
}

}  // namespace
}  // namespace views
