// The rebuild's progress window, headless: what it shows, "中断" and the
// close box, the start-up offer, and a main window closed mid-rebuild.
#include "app/eval_progress.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <map>

#include "engine/eval_data_fakes.h"
#include "platform/gui/message_box.h"
#include "platform/gui/qt_text.h"

namespace app {
namespace {

using engine::testing::FakeHorses;
using engine::testing::FakeRules;
using engine::testing::ReadBytes;
using engine::testing::RecordingNotifier;
using engine::testing::TempFolder;
using engine::testing::WriteBytes;
using platform::gui::MessageAnswer;
using platform::gui::RecordingMessageBackend;

// One application object for the whole test program, never destroyed: its
// end at exit would come after the window system has gone.
QApplication& App() {
  static int argc = 1;
  static char name[] = "eval_progress_test";
  static char* argv[] = {name, nullptr};
  if (QApplication::instance() == nullptr) new QApplication(argc, argv);
  return *qApp;
}

std::string Sjis(const char* utf8) { return platform::Sjis(utf8); }

class EvalProgressTest : public ::testing::Test {
 protected:
  EvalProgressTest() {
    horses.shipped = {7, 12, 30};
    horses.user = {900100};
    rules.horses = &horses;
    WriteBytes(folder.Path() / "Rule.kb", "good");
    WriteBytes(folder.Path() / "EVAL_DATA.dat", "old");
    WriteBytes(folder.Path() / "EVAL_DATA2.dat", "old");
    // The fake rules below act on the window from inside a horse's run,
    // which only the rebuild's calling thread may do: one worker, which
    // runs there.
    driver.SetRebuildWorkers(1);
  }
  std::string Text(QLabel* label) { return platform::gui::FromQString(label->text()); }

  QApplication& app = App();  // before any widget
  TempFolder folder;
  FakeHorses horses;
  FakeRules rules;
  RecordingNotifier notifier;
  engine::TEvalF driver{folder.Path(), horses, rules, notifier};
  RecordingMessageBackend boxes;
  EvalProgressWindow window{driver};
};

TEST_F(EvalProgressTest, IsTheSmallFixedWindowWithItsControls) {
  EXPECT_EQ(platform::gui::FromQString(window.windowTitle()), Sjis("再評価 - Sorrelbrooke"));
  EXPECT_EQ(window.size(), QSize(275, 125));
  EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(window.ProgressBar1->geometry(), QRect(32, 56, 217, 24));
  EXPECT_EQ(window.Label1->geometry(), QRect(32, 16, 217, 12));
  EXPECT_EQ(window.Label2->geometry(), QRect(24, 32, 233, 12));
  EXPECT_EQ(window.Button1->geometry(), QRect(104, 88, 75, 25));
  EXPECT_EQ(platform::gui::FromQString(window.Button1->text()), Sjis("中断"));
  EXPECT_EQ(window.Timer1.interval(), 1000);
  EXPECT_TRUE(window.Timer1.isSingleShot());
  EXPECT_FALSE(window.Timer1.isActive());
  EXPECT_FALSE(window.isVisible());
}

TEST_F(EvalProgressTest, RebuildsBothFilesShowingTheCountTimeAndBar) {
  std::map<int, std::pair<std::string, int>> seenBefore;  // the lines each horse's run found
  rules.duringRun = [&](int horseId) { seenBefore[horseId] = {Text(window.Label1), window.ProgressBar1->value()}; };
  window.show();
  window.Timer1Timer();
  // The first horse and the last are always shown.
  EXPECT_EQ(seenBefore[12], std::make_pair(Sjis("評価中 (1/3)"), 0));
  EXPECT_EQ(seenBefore[900100], std::make_pair(Sjis("評価中 (3/3)"), 66));
  EXPECT_EQ(Text(window.Label1), Sjis("評価中 (1/1)"));
  EXPECT_EQ(Text(window.Label2).rfind("Time=", 0), 0u);
  EXPECT_NE(Text(window.Label2).find("ms AveTime = "), std::string::npos);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(ReadBytes(folder.Path() / "EVAL_DATA.dat").size(), 60u);
  EXPECT_EQ(ReadBytes(folder.Path() / "EVAL_DATA2.dat").size(), 101 * engine::EvalRecordSize);
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(EvalProgressTest, InterruptButtonAndCloseBoxStopOnlyTheRunningRebuild) {
  for (bool byCloseBox : {false, true}) {
    boxes.shown.clear();
    rules.duringRun = [&](int horseId) {
      if (horseId != 7) return;
      if (byCloseBox) {
        window.close();
        EXPECT_TRUE(window.isVisible());  // it goes when the rebuilds have returned
      } else {
        window.Button1->click();
      }
    };
    window.show();
    window.Timer1Timer();
    EXPECT_EQ(ReadBytes(folder.Path() / "EVAL_DATA.dat").size(), 20u) << byCloseBox;
    EXPECT_EQ(ReadBytes(folder.Path() / "EVAL_DATA2.dat").size(), 101 * engine::EvalRecordSize);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, Sjis("中断しました。"));
    EXPECT_FALSE(window.isVisible());
  }
}

// With several workers the window is still drawn and answered from its own
// thread: a click that waits in the event queue is seen at the first horse.
TEST_F(EvalProgressTest, TheInterruptButtonStopsARebuildOnSeveralWorkers) {
  horses.shipped.clear();
  for (int id = 1; id <= 500; ++id) horses.shipped.push_back(id);
  driver.SetRebuildWorkers(4);
  window.show();
  QTimer::singleShot(0, &window, [this] { window.Button1->click(); });
  window.Timer1Timer();
  EXPECT_EQ(ReadBytes(folder.Path() / "EVAL_DATA.dat").size(), 20u);
  EXPECT_EQ(ReadBytes(folder.Path() / "EVAL_DATA2.dat").size(), 101 * engine::EvalRecordSize);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, Sjis("中断しました。"));
  EXPECT_EQ(Text(window.Label1), Sjis("評価中 (1/1)"));
  EXPECT_FALSE(window.isVisible());
}

// The lines are drawn a few times a second, but the box of an interrupt
// finds them at the horses the file keeps.
TEST_F(EvalProgressTest, AnInterruptShowsTheCountOfTheRecordsKept) {
  horses.shipped.clear();
  for (int id = 1; id <= 500; ++id) horses.shipped.push_back(id);
  horses.user.clear();  // the second rebuild draws nothing over the lines
  rules.duringRun = [&](int horseId) {
    if (horseId == 300) window.Button1->click();
  };
  window.show();
  window.Timer1Timer();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, Sjis("中断しました。"));
  EXPECT_EQ(ReadBytes(folder.Path() / "EVAL_DATA.dat").size(), 300 * engine::EvalRecordSize);
  EXPECT_EQ(Text(window.Label1), Sjis("評価中 (300/500)"));
  EXPECT_EQ(window.ProgressBar1->value(), 59);
}

// Another window's box (the database's, say) would lie under this
// always-on-top window: it steps aside while that box is open and comes
// back as the rebuild goes on; its own "中断しました。" opens over it.
TEST_F(EvalProgressTest, StepsAsideForAnotherBoxButNotForItsOwn) {
  struct Watcher final : public platform::gui::MessageBackend {
    explicit Watcher(QWidget& watched) : window(watched) { platform::gui::SetMessageBackend(this); }
    ~Watcher() override { platform::gui::SetMessageBackend(nullptr); }
    MessageAnswer Show(QWidget*, const platform::gui::MessageRequest& request) override {
      seen.push_back(request.text + (window.isVisible() ? " over the window" : " alone"));
      return MessageAnswer::Ok;
    }
    QWidget& window;
    std::vector<std::string> seen;
  } watcher(window);
  bool backForTheNextHorse = false;
  rules.duringRun = [&](int horseId) {
    if (horseId == 7) platform::gui::ShowMessage(nullptr, platform::gui::MessageKind::Plain, "table");
    if (horseId == 12) {
      backForTheNextHorse = window.isVisible();
      window.Button1->click();
    }
  };
  window.show();
  window.Timer1Timer();
  EXPECT_TRUE(backForTheNextHorse);
  EXPECT_EQ(watcher.seen, (std::vector<std::string>{"table alone", Sjis("中断しました。") + " over the window"}));
  EXPECT_FALSE(window.isVisible());
}

// Damage first met among the user's horses, when the shipped file has been
// rebuilt whole: the start-up run keeps both files, with one box.
TEST_F(EvalProgressTest, ADamagedTableMetInTheUserHorsesKeepsBothFiles) {
  rules.duringRun = [&](int horseId) {
    if (horseId == 900100) horses.damaged = true;
  };
  window.show();
  window.Timer1Timer();
  EXPECT_EQ(ReadBytes(folder.Path() / "EVAL_DATA.dat"), "old");
  EXPECT_EQ(ReadBytes(folder.Path() / "EVAL_DATA2.dat"), "old");
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, engine::TEvalF::TablesDamagedNotice());
  EXPECT_EQ(Text(window.Label1), Sjis("評価中 (3/3)"));
  EXPECT_FALSE(window.isVisible());
}

TEST_F(EvalProgressTest, RebuildMessagesAreShownInBoxes) {
  std::filesystem::remove(folder.Path() / "Rule.kb");
  window.Timer1Timer();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, Sjis("ルールの読み込みに失敗しました。"));
  EXPECT_EQ(ReadBytes(folder.Path() / "EVAL_DATA.dat"), "old");
}

TEST_F(EvalProgressTest, OffersTheRebuildOnlyWhenTheMarkerIsInTheCurrentFolder) {
  TempFolder current;
  auto previous = std::filesystem::current_path();
  std::filesystem::current_path(current.Path());
  EXPECT_FALSE(window.OfferRebuild());
  EXPECT_TRUE(boxes.shown.empty());

  WriteBytes(current.Path() / "評価の再構築を実行", "");
  boxes.answers = {MessageAnswer::No};
  EXPECT_FALSE(window.OfferRebuild());
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, Sjis("評価の再構築を実行しますか？"));
  EXPECT_EQ(boxes.shown[0].buttons, platform::gui::MessageButtons::YesNo);
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(window.Timer1.isActive());

  boxes.answers = {MessageAnswer::Yes};
  EXPECT_TRUE(window.OfferRebuild());
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(window.Timer1.isActive());
  // Centred like every window, not at the screen's corner.
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_LE((window.frameGeometry().center() - screen.center()).manhattanLength(), 16);  // a frame's width
  std::filesystem::current_path(previous);

  // The timer starts the rebuild once the event loop runs.
  QTimer quit;
  quit.setSingleShot(true);
  QObject::connect(&quit, &QTimer::timeout, [] { QApplication::quit(); });
  quit.start(3000);
  QObject::connect(&window.Timer1, &QTimer::timeout, [] { QApplication::quit(); });
  QApplication::exec();
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(ReadBytes(folder.Path() / "EVAL_DATA.dat").size(), 60u);
}

// The splash and the main window appear while the rebuild runs; the
// progress window, which blocks them, must come back above each as it
// appears, and be known to the window system as the main window's.
TEST_F(EvalProgressTest, StaysAboveTheSplashAndTheMainWindowAsTheyAppear) {
  QWidget mainWindow;
  QWidget splash(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
  window.KeepAbove(mainWindow, {&splash});
  window.show();
  ASSERT_NE(window.windowHandle(), nullptr);
  EXPECT_EQ(window.windowHandle()->transientParent(), mainWindow.windowHandle());
  auto settle = [] {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  };
  settle();
  for (QWidget* appearing : {&splash, &mainWindow}) {
    appearing->show();
    appearing->activateWindow();
    settle();
    EXPECT_EQ(QGuiApplication::focusWindow(), window.windowHandle());
  }
  // Once it has gone, the others are left alone.
  window.hide();
  splash.hide();
  splash.show();
  splash.activateWindow();
  settle();
  EXPECT_EQ(QGuiApplication::focusWindow(), splash.windowHandle());
}

// The main window's close during a rebuild must not free what the rebuild
// uses: it interrupts, and the close happens after the rebuild returns.
class MainWindowStandIn : public QMainWindow {
 public:
  MainWindowStandIn(EvalProgressWindow& progress, engine::TEvalF& driver) : progress_(progress), driver_(driver) {}
  bool closed = false;

 protected:
  void closeEvent(QCloseEvent* event) override {
    if (progress_.DeferWhileRebuilding([this] { close(); })) {
      event->ignore();
      return;
    }
    EXPECT_FALSE(driver_.IsRebuilding());
    driver_.ReleaseRules();
    closed = true;
    event->accept();
  }

 private:
  EvalProgressWindow& progress_;
  engine::TEvalF& driver_;
};

TEST_F(EvalProgressTest, AMainWindowClosedDuringARebuildClosesAfterIt) {
  MainWindowStandIn mainWindow(window, driver);
  mainWindow.show();
  rules.duringRun = [&](int horseId) {
    if (horseId == 7) mainWindow.close();
    EXPECT_TRUE(rules.Ready());
  };
  window.show();
  window.Timer1Timer();
  EXPECT_TRUE(mainWindow.closed);
  EXPECT_FALSE(mainWindow.isVisible());
  EXPECT_FALSE(rules.Ready());
  EXPECT_EQ(ReadBytes(folder.Path() / "EVAL_DATA.dat").size(), 20u);
}

}  // namespace
}  // namespace app
