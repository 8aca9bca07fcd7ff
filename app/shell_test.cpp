// The application shell: the sheet hit test, the splash sequence, the find
// options dialog's logic, the main window's start notices and close with
// its settings file and viewers, the help menu's messages, the command
// line, and the built program's help, wrong command lines, start without a
// display, without tables (on a private X server) and as a second copy
// from another environment.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>

#include "platform/gui/test_application.h"
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/application.h"
#include "app/command_line.h"
#include "app/find_options.h"
#include "app/main_window.h"
#include "app/pictures.h"
#include "app/splash_window.h"
#include "platform/gui/message_box.h"
#include "platform/gui/owner_drawn_grid.h"
#include "platform/gui/private_display_test_support.h"
#include "platform/gui/single_instance.h"
#include "platform/message_text.h"
#include "platform/text.h"

namespace app {
namespace {

using platform::Sjis;

QApplication& App() { return platform::gui::TestApplication(); }

std::filesystem::path TempFolder() {
  char pattern[] = "/tmp/marebook-shell-XXXXXX";
  return ::mkdtemp(pattern);
}

class NoHorses : public HorseSource {
 public:
  void SearchHorses(bool, int, const std::string&, const database::SearchConditions& conditions,
                    std::vector<int>& results) override {
    results = hits;
    searched = conditions;
  }
  void GetHorseRecord(int id, database::HorseRecord& rec) override {
    ++fetches;
    rec = {};
    rec[0] = std::to_string(id);
  }
  void CollectSortKeys(std::vector<int> ids, std::vector<database::SortKey>& keys, int) override {
    keys.clear();
    for (int id : ids) keys.push_back({std::to_string(id), id});
  }
  std::vector<int> hits;
  int fetches = 0;
  database::SearchConditions searched;  // of the last search
};

TEST(SheetHitTest, TheTabBandSelectsBySpan) {
  struct Case {
    int x;
    int y;
    int sheet;
  };
  const Case cases[] = {{179, 16, 1}, {178, 16, 0}, {345, 30, 1}, {346, 30, 2}, {514, 30, 2}, {515, 30, 3},
                        {685, 50, 3}, {686, 30, -1}, {100, 51, -1}, {9, 30, -1}, {100, 15, -1}, {10, 16, 0}};
  for (const Case& c : cases) EXPECT_EQ(SheetAt(c.x, c.y), c.sheet) << c.x << "," << c.y;
}

TEST(Pictures, EveryPictureIsCarriedInsideTheProgram) {
  App();
  EXPECT_EQ(SplashPicture(0).size(), QSize(kSplashWidth, kSplashHeight));
  EXPECT_EQ(SplashPicture(1).size(), QSize(kSplashWidth, kSplashHeight));
  for (int sheet = 0; sheet < 4; ++sheet) EXPECT_EQ(SheetPicture(sheet).size(), QSize(kSheetWidth, kSheetHeight));
  for (int icon = 0; icon < kToolIconCount; ++icon) EXPECT_FALSE(ToolButtonIcon(static_cast<ToolIcon>(icon)).isNull());
}

TEST(Splash, TheFirstTickSwapsThePicturesAndTheSecondShowsTheMainWindowFirst) {
  App();
  TTitleF splash;
  // A start-up question runs before the splash is shown: the splash must
  // not tick under it, or it would show the main window early and then,
  // shown itself after the question, stay up for good.
  EXPECT_FALSE(splash.Timer1.isActive());
  splash.show();
  bool splashVisibleWhenMainShown = false;
  int mainShown = 0;
  splash.ShowMainWindow = [&] {
    ++mainShown;
    splashVisibleWhenMainShown = splash.isVisible();
  };
  EXPECT_TRUE(splash.Timer1.isActive());
  EXPECT_EQ(splash.Timer1.interval(), 2000);
  EXPECT_EQ(splash.size(), QSize(402, 275));
  splash.Timer1Timer();
  EXPECT_FALSE(splash.Image1->isVisible());
  EXPECT_TRUE(splash.Image2->isVisible());
  EXPECT_EQ(mainShown, 0);
  EXPECT_TRUE(splash.Timer1.isActive());
  splash.Timer1Timer();
  EXPECT_EQ(mainShown, 1);
  EXPECT_TRUE(splashVisibleWhenMainShown);
  EXPECT_FALSE(splash.isVisible());
  EXPECT_FALSE(splash.Timer1.isActive());  // no third tick
  EXPECT_EQ(splash.TickCount(), 2);
}

std::vector<int> WorkingOrder(const platform::gui::AppSettings& settings) {
  return {settings.ColumnOrder.Working.begin(), settings.ColumnOrder.Working.begin() + 12};
}
std::vector<int> SavedOrder(const platform::gui::AppSettings& settings) {
  return {settings.ColumnOrder.Saved.begin(), settings.ColumnOrder.Saved.begin() + 12};
}

TEST(FindOptions, OkSaveResetAndCancelStoreOnlyWhatTheyShould) {
  const std::vector<int> natural = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  const std::vector<int> yearFirst = {2, 0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  platform::gui::AppSettings settings;
  settings.SetStartupValues();
  FindOptionsModel model(settings);

  model.FormShow();
  EXPECT_EQ(model.Selected, 0);
  EXPECT_EQ(model.Entries[2].name, Sjis("生年"));
  model.UpBtnClick();  // on the first entry: nothing
  EXPECT_EQ(model.Entries[0].item, 0);
  model.Selected = 11;
  model.DownBtnClick();  // on the last: nothing
  EXPECT_EQ(model.Entries[11].item, 11);
  model.Selected = 2;
  model.UpBtnClick();
  model.UpBtnClick();
  EXPECT_EQ(model.Selected, 0);  // the selection follows the entry
  model.SaveBtnClick();
  EXPECT_EQ(SavedOrder(settings), yearFirst);
  EXPECT_EQ(WorkingOrder(settings), natural);  // until OK
  model.OKBtnClick();
  EXPECT_EQ(WorkingOrder(settings), yearFirst);

  model.FormShow();
  EXPECT_EQ(model.Entries[0].item, 2);
  model.ResetBtnClick();  // lists the natural order; stores nothing
  EXPECT_EQ(model.Entries[0].item, 0);
  EXPECT_EQ(WorkingOrder(settings), yearFirst);
  // Cancel: nothing more is called.
  EXPECT_EQ(SavedOrder(settings), yearFirst);
}

TEST(FindOptions, EveryButtonShowsItsWholeCaption) {
  App();
  platform::gui::AppSettings settings;
  TFindOptionF dialog(settings);
  const auto buttons = dialog.findChildren<QPushButton*>();
  ASSERT_EQ(buttons.size(), 7);
  for (QPushButton* button : buttons) {
    EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + 12, button->width())
        << button->text().toStdString();
  }
}

// The entry drawn selected is the one "▲" and "▼" move, also after a
// control-click on it or a press in the empty space below the last entry
// (with or without Control), and the selection follows the entry.
TEST(FindOptions, TheArrowsMoveTheEntryShownSelected) {
  App();
  struct Press {
    const char* name;
    Qt::KeyboardModifiers modifiers;
    bool onNoLine;  // else on the selected entry itself
  };
  const Press presses[] = {{"control-click", Qt::ControlModifier, false},
                           {"press on no line", Qt::NoModifier, true},
                           {"control-press on no line", Qt::ControlModifier, true}};
  for (const Press& press : presses) {
    for (const char* arrow : {"▲", "▼"}) {
      SCOPED_TRACE(std::string(press.name) + ", then " + arrow);
      platform::gui::AppSettings settings;
      settings.SetStartupValues();
      TFindOptionF dialog(settings);
      dialog.show();
      auto* list = dialog.findChild<QListWidget*>();
      ASSERT_NE(list, nullptr);
      // Tall enough to leave space below the twelve entries, as a
      // smaller font does.
      list->resize(list->width(), 400);
      const QPoint entry = list->visualItemRect(list->item(2)).center();
      const QPoint below(entry.x(), list->visualItemRect(list->item(11)).bottom() + 20);
      ASSERT_LT(below.y(), list->viewport()->height());
      platform::gui::ClickAt(list->viewport(), entry);
      platform::gui::ClickAt(list->viewport(), press.onNoLine ? below : entry, press.modifiers);
      ASSERT_EQ(list->selectedItems().size(), 1);
      EXPECT_EQ(list->selectedItems().front()->text(), QStringLiteral("生年"));
      QPushButton* button = nullptr;
      for (QPushButton* b : dialog.findChildren<QPushButton*>()) {
        if (b->text() == QString::fromUtf8(arrow)) button = b;
      }
      ASSERT_NE(button, nullptr);
      button->click();
      const int moved = std::string(arrow) == "▲" ? 1 : 3;
      EXPECT_EQ(list->item(moved)->text(), QStringLiteral("生年"));
      ASSERT_EQ(list->selectedItems().size(), 1);
      EXPECT_EQ(list->row(list->selectedItems().front()), moved);
      EXPECT_EQ(list->currentRow(), moved);
    }
  }
}

TEST(FindOptions, ClearingTheHistoriesEmptiesTheDisplayWindowsBoxesToo) {
  platform::gui::AppSettings settings;
  settings.SetStartupValues();
  settings.SearchHistory = {{"a", 0}};
  settings.HorseHistory[1] = {{"b", 100001}};
  FindOptionsModel model(settings);
  int boxesCleared = 0;
  model.clearHistoryBoxes = [&] { ++boxesCleared; };
  model.FormShow();
  model.ClaerHistBtnClick();
  EXPECT_TRUE(settings.SearchHistory.empty());
  EXPECT_TRUE(settings.HorseHistory[1].empty());
  EXPECT_EQ(boxesCleared, 1);
}

class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() : folder(TempFolder()) { App(); }
  ~MainWindowTest() override { std::filesystem::remove_all(folder); }

  std::filesystem::path folder;
  platform::gui::RecordingMessageBackend messages;
  platform::gui::AppSettings settings;
  NoHorses horses;
};

TEST_F(MainWindowTest, TheFirstShowingReadsTheSettingsAndTheSheetPicturesSelectSheets) {
  settings.SetStartupValues();
  settings.SearchHistory = {{Sjis("ＡＢＣ"), 0}};
  settings.ColumnOrder.Saved[0] = 2;
  settings.ColumnOrder.Saved[2] = 0;
  std::string error;
  ASSERT_TRUE(platform::gui::SaveSettingsFile(settings, folder, error));
  settings.SetStartupValues();

  TMainF main(settings, horses, folder);
  EXPECT_EQ(main.windowTitle(), QStringLiteral("検索 - Sorrelbrooke"));
  main.show();
  EXPECT_EQ(settings.SearchHistory.size(), 1u);
  EXPECT_EQ(main.StringGrid(0)->Cell(0, 0), Sjis("生年"));
  main.NameComboBoxDropDown(0);
  EXPECT_EQ(main.NameComboBox(0)->count(), 1);

  main.Image1MouseDown(179, 16);
  EXPECT_EQ(main.CurrentSheet(), 1);
  main.Image1MouseDown(686, 30);
  EXPECT_EQ(main.CurrentSheet(), 1);
  main.Image1MouseDown(600, 40);
  EXPECT_EQ(main.CurrentSheet(), 3);

  horses.hits = {4, 5};
  main.NameComboBox(4)->setEditText(QStringLiteral("ｱｲ"));
  main.NewFindBtnClick(4);
  EXPECT_EQ(main.Model().Slots[4].Results.size(), 2u);
  EXPECT_EQ(settings.SearchHistory.front().text, Sjis("アイ"));
  main.Model().Slots[4].SortState = 3;
  main.OptionMItemClick();
  EXPECT_EQ(main.Model().Slots[4].SortState, 0);
}

// A slot has one match mode: its twelve radios, though drawn in three
// groups, are one choice, and going back to a mode always takes.
TEST_F(MainWindowTest, TheMatchModeRadiosOfASlotAreOneChoice) {
  TMainF main(settings, horses, folder);
  main.show();
  const auto radios = main.findChildren<QRadioButton*>();
  auto radio = [&](int slot, const QString& group, const QString& caption) -> QRadioButton* {
    for (QRadioButton* r : radios) {
      auto* box = qobject_cast<QGroupBox*>(r->parentWidget());
      if (r->text() == caption && box != nullptr && box->title() == group &&
          box->parentWidget() == main.StringGrid(slot)->parentWidget()) {
        return r;
      }
    }
    return nullptr;
  };
  QRadioButton* contains = radio(0, QStringLiteral("馬名"), QStringLiteral("を含む"));
  QRadioButton* trainer = radio(0, QStringLiteral("関係者"), QStringLiteral("厩舎"));
  QRadioButton* sireExact = radio(0, QStringLiteral("母の父"), QStringLiteral("と完全一致"));
  ASSERT_TRUE(contains && trainer && sireExact);
  EXPECT_TRUE(contains->isChecked());

  trainer->click();
  EXPECT_EQ(main.Model().Slots[0].MatchMode, 9);
  EXPECT_FALSE(contains->isChecked());
  contains->click();
  EXPECT_EQ(main.Model().Slots[0].MatchMode, 0);
  EXPECT_FALSE(trainer->isChecked());
  sireExact->click();
  EXPECT_EQ(main.Model().Slots[0].MatchMode, 6);
  int checked = 0;
  for (QRadioButton* r : radios) {
    if (r->isChecked() && r->parentWidget()->parentWidget() == main.StringGrid(0)->parentWidget()) ++checked;
  }
  EXPECT_EQ(checked, 1);
  EXPECT_EQ(main.Model().Slots[5].MatchMode, 0);  // another slot's choice is its own
}

// A sex box changed through its accessible action, as a screen reader
// changes it (toggled at once, or pressed as a click that comes a moment
// later), is read as it then shows: the search asks for the sexes checked.
TEST_F(MainWindowTest, ASexBoxChangedByAScreenReaderIsSearchedAsShown) {
  TMainF main(settings, horses, folder);
  main.show();
  horses.hits = {1};
  auto sexBox = [&](int slot, const QString& caption) -> QCheckBox* {
    for (QCheckBox* box : main.findChildren<QCheckBox*>()) {
      if (box->text() == caption && box->parentWidget()->parentWidget() == main.StringGrid(slot)->parentWidget()) {
        return box;
      }
    }
    return nullptr;
  };
  auto shownMask = [&](int slot) {
    int mask = 0;
    const QString captions[] = {QStringLiteral("牡"), QStringLiteral("牝"), QStringLiteral("せん馬")};
    for (int i = 0; i < 3; ++i) mask += sexBox(slot, captions[i])->isChecked() ? 1 << i : 0;
    return mask;
  };
  struct Change {
    int slot;
    const char* caption;
    QString action;
  };
  const Change changes[] = {
      {0, "牡", QAccessibleActionInterface::toggleAction()},  {0, "せん馬", QAccessibleActionInterface::pressAction()},
      {0, "牡", QAccessibleActionInterface::pressAction()},   {0, "牝", QAccessibleActionInterface::toggleAction()},
      {5, "牝", QAccessibleActionInterface::toggleAction()},  {5, "牡", QAccessibleActionInterface::pressAction()},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(std::to_string(change.slot) + " " + change.caption + " " + change.action.toStdString());
    QCheckBox* box = sexBox(change.slot, QString::fromUtf8(change.caption));
    ASSERT_NE(box, nullptr);
    const bool before = box->isChecked();
    ASSERT_TRUE(platform::gui::DoAccessibleAction(box, change.action));
    if (box->isChecked() == before) {
      // A press clicks once its animation is over: wait for the change
      // (the timer only ends a wait that would never end).
      QEventLoop wait;
      QObject::connect(box, &QCheckBox::toggled, &wait, &QEventLoop::quit);
      QTimer::singleShot(30000, &wait, &QEventLoop::quit);
      wait.exec();
    }
    ASSERT_NE(box->isChecked(), before);
    main.NewFindBtnClick(change.slot);
    EXPECT_EQ(horses.searched.SexMask, shownMask(change.slot));
  }
  EXPECT_EQ(shownMask(0), 1);
  EXPECT_EQ(shownMask(5), 4);
}

TEST_F(MainWindowTest, APaintedGridLoadsOnlyTheRowsItShows) {
  TMainF main(settings, horses, folder);
  main.show();
  horses.hits.resize(1000);
  for (int i = 0; i < 1000; ++i) horses.hits[static_cast<std::size_t>(i)] = i + 1;
  main.NewFindBtnClick(0);
  horses.fetches = 0;
  main.grab();  // paints the window as the screen would
  platform::gui::OwnerDrawnGrid* grid = main.StringGrid(0);
  const int visible = grid->VisibleRowCount();
  EXPECT_GE(horses.fetches, visible - 1);
  EXPECT_LE(horses.fetches, visible + 1);
  EXPECT_EQ(grid->Cell(0, 1), "1");
  grid->SetTopRow(500);
  horses.fetches = 0;
  main.grab();
  EXPECT_LE(horses.fetches, visible + 1);
  EXPECT_EQ(grid->Cell(0, 500), "500");
  EXPECT_EQ(grid->Cell(0, 100), "");  // never shown, never loaded
}

TEST_F(MainWindowTest, CloseAsksFirstThenWritesTheSettingsAndEnds) {
  TMainF main(settings, horses, folder);
  int ended = 0;
  main.EndProgram = [&] { ++ended; };
  main.show();
  messages.answers = {platform::gui::MessageAnswer::Cancel};
  main.close();
  EXPECT_TRUE(main.isVisible());
  EXPECT_FALSE(std::filesystem::exists(folder / "VXDB.dat"));
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, Sjis("Sorrelbrookeを終了します。\rよろしいですか？"));
  EXPECT_EQ(messages.shown[0].buttons, platform::gui::MessageButtons::YesCancel);

  main.close();  // the recording back-end answers Yes
  EXPECT_FALSE(main.isVisible());
  EXPECT_EQ(std::filesystem::file_size(folder / "VXDB.dat"), 480u);
  EXPECT_EQ(ended, 1);
}

TEST_F(MainWindowTest, AFolderThatCannotBeWrittenIsSaidAtTheStartAndAgainAtTheCloseWhichStillEnds) {
  TMainF main(settings, horses, folder / "gone");
  int ended = 0;
  main.EndProgram = [&] { ++ended; };
  main.show();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].kind, platform::gui::MessageKind::Warning);
  EXPECT_EQ(messages.shown[0].text, Sjis("プログラムのフォルダに書き込めません。設定と登録した馬は保存できません。\r") +
                                        platform::PathInText(folder / "gone"));
  main.hide();
  main.show();
  EXPECT_EQ(messages.shown.size(), 1u) << "said once";
  main.close();
  ASSERT_EQ(messages.shown.size(), 3u);
  EXPECT_EQ(messages.shown[2].kind, platform::gui::MessageKind::Error);
  EXPECT_EQ(messages.shown[2].text.rfind(Sjis("設定ファイル「VXDB.dat」を保存できませんでした。\r"), 0), 0u);
  EXPECT_EQ(ended, 1);
}

// A settings file that cannot be read whole goes aside, what it held that
// could be read is used, and the user is told once; the close then writes
// a sound file and leaves the damaged one alone.
TEST_F(MainWindowTest, ADamagedSettingsFileIsKeptAsideAndTheResetIsSaidOnce) {
  settings.SetStartupValues();
  settings.SearchHistory = {{"kept", 0}};
  settings.ColumnOrder.Saved[0] = 2;
  settings.ColumnOrder.Saved[2] = 0;
  std::string bytes = platform::gui::SettingsBytes(settings);
  bytes.resize(bytes.size() - 3);  // the last history cut short
  std::ofstream(folder / "VXDB.dat", std::ios::binary) << bytes;
  settings.SetStartupValues();

  TMainF main(settings, horses, folder);
  main.show();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text,
            Sjis("設定ファイル「VXDB.dat」を正しく読み込めなかったため、読み込めなかった設定を初期状態に戻しました。\r"
                 "元のファイルは「VXDB.dat.bad」として残してあります。"));
  EXPECT_EQ(settings.SearchHistory.size(), 1u);
  EXPECT_EQ(main.StringGrid(0)->Cell(0, 0), Sjis("生年"));
  EXPECT_FALSE(std::filesystem::exists(folder / "VXDB.dat"));
  main.close();
  EXPECT_EQ(std::filesystem::file_size(folder / "VXDB.dat"), 480u + 12);  // one four-byte search text
  EXPECT_EQ(std::filesystem::file_size(folder / "VXDB.dat.bad"), bytes.size());
}

// Tables that do not open are an error, shown with the error box's icon
// as every error of the program is; the database form's notices stay plain.
TEST_F(MainWindowTest, TheTablesFailureIsAnErrorBoxAndTheFormsNoticesArePlain) {
  DbMessageBoxes boxes;
  EXPECT_THROW(database::TDbF(folder, boxes), database::DatabaseOpenError);
  boxes.ShowMessage(Sjis("お知らせ"));
  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(messages.shown[0].kind, platform::gui::MessageKind::Error);
  EXPECT_EQ(messages.shown[0].text.rfind(Sjis("データベースのテーブルを開けませんでした。"), 0), 0u);
  EXPECT_EQ(messages.shown[1].kind, platform::gui::MessageKind::Plain);
}

TEST_F(MainWindowTest, ViewersStartBesideTheProgramAndAMissingOneIsSaidSo) {
  const auto viewer = folder / "VXDoc2.exe";
  std::ofstream(viewer) << "#!/bin/sh\nexec sleep 30\n";
  std::filesystem::permissions(viewer, std::filesystem::perms::owner_all);
  TMainF main(settings, horses, folder);
  main.Help3MItemClick();
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(main.Viewers().RunningIds().size(), 1u);
  main.Help1MItemClick();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "VXDoc1.exe" + Sjis("を起動できませんでした。"));
  main.Help2MItemClick();
  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(messages.shown[1].text, Sjis("ヘルプページ「cross/cross.html」が見つかりません。"));
  EXPECT_TRUE(main.Viewers().CloseStarted(std::chrono::seconds(3)));
}

// The built program beside the tests, or empty.
std::filesystem::path BuiltProgram() {
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error).parent_path() / "Marebook";
  return std::filesystem::exists(program) ? program : std::filesystem::path();
}

struct Finished {
  int exitCode = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Starts the program with arguments, with the environment changed as setUp
// says and its output caught in scratch.
template <typename SetUp>
pid_t StartProgram(const std::filesystem::path& program, const std::filesystem::path& scratch,
                   const std::vector<std::string>& arguments, SetUp setUp) {
  std::vector<char*> argv = {const_cast<char*>("Marebook")};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    setUp();
    ::alarm(60);  // a copy that wrongly starts cannot hold the test up for long
    ::dup2(::open((scratch / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
    ::dup2(::open((scratch / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  return child;
}

// Whether a started program still runs (it is not reaped here).
bool StillRunning(pid_t child) {
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

Finished FinishProgram(pid_t child, const std::filesystem::path& scratch) {
  int status = 0;
  ::waitpid(child, &status, 0);
  Finished finished;
  if (WIFEXITED(status)) finished.exitCode = WEXITSTATUS(status);
  finished.out = ReadAll(scratch / "out");
  finished.err = ReadAll(scratch / "err");
  return finished;
}

// Runs the program and waits for its end.
template <typename SetUp>
Finished RunProgram(const std::filesystem::path& program, const std::filesystem::path& scratch,
                    const std::vector<std::string>& arguments, SetUp setUp) {
  return FinishProgram(StartProgram(program, scratch, arguments, setUp), scratch);
}

// Takes lock, waiting up to wait while another holds it: another test may
// hold the user's one-copy lock for a moment.
platform::gui::LockResult AcquireWithin(platform::gui::InstanceLock& lock, std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    const platform::gui::LockResult result = lock.Acquire();
    if (result != platform::gui::LockResult::AlreadyHeld || std::chrono::steady_clock::now() >= deadline) {
      return result;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

// Whether the user's one-copy lock is free, or becomes free within wait.
bool UserLockFreeWithin(std::chrono::milliseconds wait) {
  platform::gui::InstanceLock probe("Sorrelbrooke Quillan");
  return AcquireWithin(probe, wait) == platform::gui::LockResult::Held;
}

using platform::gui::testing::PrivateDisplay;

// The program itself, started while another copy holds the user's lock
// and from another environment (as cron or su would start it): it ends at
// once with exit code 1, shows no window and says why on standard error.
TEST(SingleInstance, ASecondCopyFromAnotherEnvironmentEndsWithCodeOneAndSaysWhy) {
  const auto program = BuiltProgram();
  if (program.empty()) GTEST_SKIP() << "Marebook is not built beside the tests";
  const auto scratch = TempFolder();
  // The user's real lock, held here. Another test's copy may hold it for a
  // moment, and would let the second copy start once it ended.
  platform::gui::InstanceLock first("Sorrelbrooke Quillan");
  const platform::gui::LockResult taken = AcquireWithin(first, std::chrono::seconds(30));
  ASSERT_NE(taken, platform::gui::LockResult::Error) << first.ErrorText();
  if (taken != platform::gui::LockResult::Held) {
    std::filesystem::remove_all(scratch);
    GTEST_SKIP() << "a copy of Marebook runs for this user";
  }
  const Finished second = RunProgram(program, scratch, {}, [&] {
    ::unsetenv("XDG_RUNTIME_DIR");
    ::setenv("HOME", scratch.c_str(), 1);
    ::setenv("TMPDIR", scratch.c_str(), 1);
    ::setenv("MAREBOOK_FOLDER", scratch.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  });
  EXPECT_EQ(second.exitCode, 1);
  EXPECT_EQ(second.out, "");
  EXPECT_EQ(second.err, AlreadyRunningText());
  std::filesystem::remove_all(scratch);
}

// Without a display the program says so on standard error and ends with
// code 1, instead of being aborted by the toolkit.
TEST(NoDisplay, TheProgramSaysSoAndEndsWithCodeOne) {
  const auto program = BuiltProgram();
  if (program.empty()) GTEST_SKIP() << "Marebook is not built beside the tests";
  const auto scratch = TempFolder();
  const Finished run = RunProgram(program, scratch, {}, [&] {
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("QT_QPA_PLATFORM");
    ::setenv("MAREBOOK_FOLDER", scratch.c_str(), 1);
  });
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("cannot reach a display"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("Reinstalling"), std::string::npos) << run.err;
  std::filesystem::remove_all(scratch);
}

// Started on a folder without tables (empty, not there at all, or with
// only the user's own horses), the program names the missing table in its
// box and on standard error, where it then says how to come by tables: the
// sample only for a folder that holds nothing of its own. It ends with code
// 1 once the box is answered, and leaves the folder as it was, with no lock
// file. A table that is there but damaged is named the same way, with no
// word of laying tables.
TEST(NoTables, TheStartSaysWhyAndWhatToDoEndsWithCodeOneAndLeavesNoLockFile) {
  const auto program = BuiltProgram();
  if (program.empty()) GTEST_SKIP() << "Marebook is not built beside the tests";
  const platform::gui::testing::PrivateDisplay display;
  if (display.Name().empty()) GTEST_SKIP() << "Xvfb and xdotool are needed to answer the program's box";
  const auto scratch = TempFolder();
  struct Case {
    std::filesystem::path folder;
    const char* own;  // a file of the user's in it, or null
    std::string reason;
    std::string hint;
  };
  const std::string missing = " ファイルがありません。\n";
  const std::vector<Case> cases = {
      {scratch / "empty", nullptr, missing, MissingTablesHint(scratch / "empty", true)},
      {scratch / "not there", nullptr, missing, MissingTablesHint(scratch / "not there", true)},
      {scratch / "own", "PAR2.db", missing, MissingTablesHint(scratch / "own", false)},
      {scratch / "damaged", "PAR.db", " ファイルが壊れています。\n", ""},
  };
  for (const Case& c : cases) {
    if (c.folder.filename() != "not there") std::filesystem::create_directory(c.folder);
    if (c.own != nullptr) std::ofstream(c.folder / c.own) << "the user's own";
    Finished run;
    bool seen = false;
    // Another test may hold the user's one-copy lock for a moment, and
    // take it again between the probe and the start; a copy of the user's
    // that runs holds it for good.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (std::chrono::steady_clock::now() < giveUp) {
      if (!UserLockFreeWithin(std::chrono::seconds(5))) {
        std::filesystem::remove_all(scratch);
        GTEST_SKIP() << "a copy of Marebook runs for this user";
      }
      const pid_t child = StartProgram(program, scratch, {"--folder", c.folder.string()}, [&] {
        ::setenv("DISPLAY", display.Name().c_str(), 1);
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("QT_QPA_PLATFORM");
        ::setenv("HOME", scratch.c_str(), 1);
      });
      // The box is answered with the Enter key once it shows. The key goes
      // to the focus, not to the box by its ID: xdotool would send the
      // release to the window the press has closed, fail, and leave the key
      // down on the server for the next start.
      seen = false;
      const std::string box = "search --onlyvisible --name '^Sorrelbrooke$'";
      for (int wait = 0; wait < 300 && StillRunning(child); ++wait) {
        std::istringstream windows(display.XdotoolOutput(box));
        std::string window;
        if (std::getline(windows, window) && !window.empty()) {
          seen = true;
          display.Xdotool("windowfocus --sync " + window + " key Return");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      run = FinishProgram(child, scratch);
      if (run.err != AlreadyRunningText()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    EXPECT_TRUE(seen) << c.folder;
    EXPECT_EQ(run.exitCode, 1) << c.folder;
    const std::string reason = "データベースのテーブルを開けませんでした。 " + (c.folder / "PAR.db").string() + c.reason;
    const std::size_t said = run.err.find(reason);
    EXPECT_NE(said, std::string::npos) << run.err;
    if (c.hint.empty()) {
      EXPECT_EQ(run.err.find("--folder DIR"), std::string::npos) << run.err;
    } else {
      EXPECT_GT(run.err.find(c.hint), said) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(c.folder / ".marebook.lock")) << c.folder;
    std::error_code absent;
    const auto left = std::distance(std::filesystem::directory_iterator(c.folder, absent),
                                    std::filesystem::directory_iterator());
    EXPECT_EQ(left, c.own == nullptr ? 0 : 1) << c.folder;
  }
  std::filesystem::remove_all(scratch);
}

// --help prints the usage and ends well; a wrong command line prints it on
// standard error and ends with code 2; neither needs a display or the lock.
TEST(CommandLine, TheBuiltProgramsHelpAndWrongOptions) {
  const auto program = BuiltProgram();
  if (program.empty()) GTEST_SKIP() << "Marebook is not built beside the tests";
  const auto scratch = TempFolder();
  auto noDisplay = [] {
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("QT_QPA_PLATFORM");
  };
  const Finished help = RunProgram(program, scratch, {"--help"}, noDisplay);
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out, Usage());
  EXPECT_EQ(help.err, "");
  for (const std::vector<std::string>& wrong : {std::vector<std::string>{"--bogus"}, {"--folder"}, {"stray"}}) {
    const Finished run = RunProgram(program, scratch, wrong, noDisplay);
    EXPECT_EQ(run.exitCode, 2) << wrong[0];
    EXPECT_EQ(run.out, "") << wrong[0];
    EXPECT_NE(run.err.find(Usage()), std::string::npos) << run.err;
  }
  std::filesystem::remove_all(scratch);
}

TEST(CommandLine, TheFolderAndHelpAreReadAndTheToolkitsOptionsLetThrough) {
  struct Case {
    std::vector<const char*> arguments;
    std::string folder;
    bool help;
    std::string error;  // the first line, or empty
  };
  const Case cases[] = {
      {{"Marebook"}, "", false, ""},
      {{"Marebook", "--folder", "/data/horses"}, "/data/horses", false, ""},
      {{"Marebook", "--folder=relative/x"}, "relative/x", false, ""},
      {{"Marebook", "-platform", "offscreen", "--folder", "a", "--folder", "b"}, "b", false, ""},
      {{"Marebook", "--platform", "xcb", "-style=fusion", "-reverse", "-qwindowtitle", "T", "--help"}, "", true, ""},
      {{"Marebook", "-display", "--folder", "--folder", "c"}, "c", false, ""},  // -display's value, whatever it is
      {{"Marebook", "-h", "--bogus"}, "", true, ""},
      {{"Marebook", "--folder"}, "", false, "Marebook: --folder needs a folder"},
      {{"Marebook", "--folder="}, "", false, "Marebook: --folder needs a folder"},
      {{"Marebook", "--folders", "x"}, "", false, "Marebook: unknown option --folders"},
      {{"Marebook", "--bogus", "--help"}, "", false, "Marebook: unknown option --bogus"},
      {{"Marebook", "-reverse=1"}, "", false, "Marebook: unknown option -reverse=1"},
      {{"Marebook", "/data/horses"}, "", false, "Marebook: unexpected argument /data/horses"},
      {{"Marebook", "-"}, "", false, "Marebook: unexpected argument -"},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(static_cast<int>(c.arguments.size()), c.arguments.data());
    const std::string context = c.arguments.size() > 1 ? c.arguments[1] : "";
    EXPECT_EQ(line.folder, c.folder) << context;
    EXPECT_EQ(line.help, c.help) << context;
    if (c.error.empty()) {
      EXPECT_EQ(line.error, "") << context;
    } else {
      EXPECT_EQ(line.error, c.error + "\n" + Usage()) << context;
    }
  }
}

// The help names every option, the folder rule and the exit codes.
TEST(CommandLine, TheUsageSaysTheOptionsTheFolderRuleAndTheExitCodes) {
  const std::string usage = Usage();
  for (const char* part : {"--folder DIR", "--help", "-platform", "MAREBOOK_FOLDER", "PAR.db", "~/.local/share/marebook",
                           "  0  ", "  1  ", "  2  "}) {
    EXPECT_NE(usage.find(part), std::string::npos) << part;
  }
}

}  // namespace
}  // namespace app
