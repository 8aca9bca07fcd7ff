// The rebuild of the stored evaluations: the files it writes, interrupts,
// failures that must leave the files as they were, what the rest of the
// driver does meanwhile, the progress texts and the start-up marker.
#include "engine/rebuild.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <set>
#include <thread>

#include "engine/eval_data_fakes.h"
#include "engine/eval_driver.h"
#include "engine/rebuild_pool.h"
#include "platform/change_record.h"
#include "platform/file_size_limit_test_support.h"
#include "platform/fuse_mount_test_support.h"
#include "platform/held_child_test_support.h"
#include "platform/message_text.h"

namespace engine {
namespace {

using testing::FailAfter;
using testing::FakeHorses;
using testing::FakeResultRecord;
using testing::FakeRules;
using testing::ReadBytes;
using testing::RecordBytes;
using testing::RecordingNotifier;
using testing::TempFolder;
using testing::WriteBytes;

class RecordingObserver : public RebuildObserver {
 public:
  struct Step {
    int done, total;
  };
  std::vector<Step> steps;
  std::vector<std::string> notices;
  std::function<void(int done)> afterHorse;  // what a click in the window would do

  void Progress(int done, int total, std::int64_t elapsedMs) override {
    EXPECT_GE(elapsedMs, 0);
    steps.push_back({done, total});
    if (afterHorse) afterHorse(done);
  }
  void Notify(const std::string& text) override { notices.push_back(text); }
};

std::string Sjis(const char* utf8) { return platform::Sjis(utf8); }

// The files of a folder but its change lock file, which stays for good
// once a change was made there.
std::size_t FilesIn(const std::filesystem::path& folder) {
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    count += entry.path().filename() != platform::kChangeLockName;
  }
  return count;
}

class RebuildTest : public ::testing::Test {
 protected:
  RebuildTest() {
    horses.shipped = {7, 12, 30};
    horses.user = {900100, 900103};
    rules.horses = &horses;
    WriteBytes(folder.Path() / "Rule.kb", "good");
    WriteBytes(Main(), oldMain);
    WriteBytes(User(), oldUser);
  }
  std::filesystem::path Main() const { return folder.Path() / "EVAL_DATA.dat"; }
  std::filesystem::path User() const { return folder.Path() / "EVAL_DATA2.dat"; }
  static std::string Expected(std::initializer_list<int> ids) {
    std::string bytes;
    for (int id : ids) bytes += RecordBytes(FakeResultRecord(id));
    return bytes;
  }

  const std::string oldMain = RecordBytes(FakeResultRecord(1));
  const std::string oldUser = std::string(7, 'x');
  TempFolder folder;
  FakeHorses horses;
  FakeRules rules;
  RecordingNotifier notifier;
  RecordingObserver observer;
  TEvalF driver{folder.Path(), horses, rules, notifier};
};

TEST_F(RebuildTest, WritesEveryShippedHorseInAscendingOrder) {
  driver.SetRebuildWorkers(7);
  driver.Rebuild(false, observer);
  EXPECT_EQ(ReadBytes(Main()), Expected({7, 12, 30}));
  std::vector<int> ran = rules.WorkerRanFor();
  std::sort(ran.begin(), ran.end());
  EXPECT_EQ(ran, (std::vector<int>{7, 12, 30}));
  EXPECT_EQ(rules.workersMade, 3);  // no more workers than horses
  // The workers build pedigrees of their own: the one the windows see is
  // left alone.
  EXPECT_TRUE(horses.builds.empty());
  EXPECT_EQ(rules.runs, 0);
  ASSERT_EQ(observer.steps.size(), 3u);
  EXPECT_EQ(observer.steps[2].done, 2);
  EXPECT_EQ(observer.steps[2].total, 3);
  EXPECT_TRUE(observer.notices.empty());
  EXPECT_EQ(ReadBytes(User()), oldUser);
}

// A rebuild killed part-way, where the file system has no unnamed files,
// leaves its named side file beside the old file; the next rebuild of that
// file takes it away, and nothing else.
TEST_F(RebuildTest, TheNextRebuildRemovesTheSideFileAKilledOneLeft) {
  const auto stale = folder.Path() / ".EVAL_DATA.dat.marebook-v794Dh";
  const auto others = {folder.Path() / ".EVAL_DATA2.dat.marebook-v794Dh", folder.Path() / "EVAL_DATA.dat.backup"};
  WriteBytes(stale, "half a rebuild");
  for (const auto& other : others) WriteBytes(other, "kept");
  driver.Rebuild(false, observer);
  EXPECT_EQ(ReadBytes(Main()), Expected({7, 12, 30}));
  EXPECT_FALSE(std::filesystem::exists(stale));
  for (const auto& other : others) EXPECT_EQ(ReadBytes(other), "kept");
}

TEST_F(RebuildTest, WritesUserHorsesAtTheirIndexes) {
  driver.Rebuild(true, observer);
  std::string bytes = ReadBytes(User());
  ASSERT_EQ(bytes.size(), 104 * EvalRecordSize);
  EXPECT_EQ(bytes.substr(0, 100 * EvalRecordSize), std::string(100 * EvalRecordSize, '\0'));
  EXPECT_EQ(bytes.substr(100 * EvalRecordSize, EvalRecordSize), Expected({900100}));
  EXPECT_EQ(bytes.substr(101 * EvalRecordSize, 2 * EvalRecordSize), std::string(2 * EvalRecordSize, '\0'));
  EXPECT_EQ(bytes.substr(103 * EvalRecordSize), Expected({900103}));

  // The driver reads the new file: the rebuilt horses are not run again.
  ResultSlots out;
  driver.Evaluate(900103, out);
  EXPECT_EQ(out[0], std::to_string(FakeResultRecord(900103).Grade));
  EXPECT_EQ(rules.WorkerRuns(), 2u);
  EXPECT_EQ(rules.runs, 0);
  EXPECT_EQ(driver.RuleRuns(), 2);
}

TEST_F(RebuildTest, EmptySlotsStillGiveARecord) {
  rules.results[12] = ResultSlots{};
  driver.Rebuild(false, observer);
  EvalDataRecord empty;
  empty.HorseId = 12;
  EXPECT_EQ(ReadBytes(Main()), Expected({7}) + RecordBytes(empty) + Expected({30}));
}

// "中断" during the first rebuild stops only that one: the second still
// runs, as the window's timer runs both.
TEST_F(RebuildTest, AnInterruptKeepsTheRecordsWrittenAndTheNextRebuildStillRuns) {
  observer.afterHorse = [&](int done) {
    if (done == 0) driver.RequestInterrupt();
  };
  driver.Rebuild(false, observer);
  EXPECT_EQ(ReadBytes(Main()), Expected({7}));
  EXPECT_EQ(observer.notices, std::vector<std::string>{Sjis("中断しました。")});

  observer.afterHorse = nullptr;
  driver.Rebuild(true, observer);
  std::string bytes = ReadBytes(User());
  EXPECT_EQ(bytes.size(), 104 * EvalRecordSize);
  EXPECT_EQ(observer.notices.size(), 1u);
}

// Results worked out while a table's rows read as missing would replace
// sound ones: a run of both rebuilds, as the window and the command run
// them, that finds the tables damaged, before it starts, at any horse of
// either file or between the two, writes neither file, says so once, and
// lets later horses go unevaluated. The shipped file, rebuilt whole by
// then, must not take its place when the damage shows only in the user's.
TEST_F(RebuildTest, DamagedTablesLeaveBothFilesAsTheyWere) {
  constexpr int kBetween = -1;  // found after the shipped file, before the user's
  struct Case {
    const char* what;
    int damagedAt;  // the horse whose evaluation finds the damage; 0 before the rebuild
    int workers;
  };
  for (const Case& c :
       {Case{"known before", 0, 1}, Case{"found at the second horse", 12, 1},
        Case{"found by one of three workers", 12, 3}, Case{"found at the last horse", 30, 2},
        Case{"found between the two files", kBetween, 1}, Case{"found at the first user horse", 900100, 1},
        Case{"found at the last user horse by one of two workers", 900103, 2}}) {
    SCOPED_TRACE(c.what);
    FakeHorses caseHorses;
    caseHorses.shipped = horses.shipped;
    caseHorses.user = horses.user;
    caseHorses.damaged = c.damagedAt == 0;
    FakeRules caseRules;
    caseRules.duringRun = [&](int id) {
      if (id == c.damagedAt) caseHorses.damaged = true;
    };
    RecordingObserver caseObserver;
    TEvalF caseDriver(folder.Path(), caseHorses, caseRules, notifier);
    caseDriver.SetRebuildWorkers(c.workers);
    caseDriver.Rebuild(false, caseObserver, RebuildCommit::WithNext);
    if (c.damagedAt == kBetween) caseHorses.damaged = true;
    caseDriver.Rebuild(true, caseObserver);
    EXPECT_FALSE(caseDriver.RebuildWritten(false));
    EXPECT_FALSE(caseDriver.RebuildWritten(true));
    EXPECT_EQ(ReadBytes(Main()), oldMain);
    EXPECT_EQ(ReadBytes(User()), oldUser);
    EXPECT_EQ(caseObserver.notices,
              std::vector<std::string>{Sjis("データベースのテーブルが壊れているため、評価の再構築を中止しました。"
                                            "評価データファイルは元のままです。")});
    EXPECT_LT(caseObserver.steps.size(), 5u);
    EXPECT_EQ(caseRules.WorkerRuns() > 0, c.damagedAt != 0);
    // No side file is left: the folder holds the rules and the two files.
    EXPECT_EQ(FilesIn(folder.Path()), 3);
  }
  EXPECT_TRUE(notifier.shown.empty());
}

// The shipped file waits, out of sight, until the user's rebuild has ended;
// then both take their places. Failures of the user's rebuild other than
// damage, and an interrupt, are that rebuild's own: the shipped file still
// goes in.
TEST_F(RebuildTest, TheShippedFileTakesItsPlaceWhenTheUserFileHasEnded) {
  const std::string newUser = std::string(100 * EvalRecordSize, '\0') + Expected({900100}) +
                              std::string(2 * EvalRecordSize, '\0') + Expected({900103});
  const std::string userPath = platform::PathInText(User());
  auto userOutput = [this](EvalDataOutputFactory forUser) -> EvalDataOutputFactory {
    return [this, forUser](const std::filesystem::path& target) {
      return target == User() ? forUser(target) : OpenAside(target);
    };
  };
  struct Case {
    const char* what;
    EvalDataOutputFactory outputs;
    bool interrupt;
    std::string user;
    std::vector<std::string> notices;
  };
  const std::vector<Case> cases = {
      {"sound", OpenAside, false, newUser, {}},
      {"user file interrupted", OpenAside, true, std::string(100 * EvalRecordSize, '\0') + Expected({900100}),
       {Sjis("中断しました。")}},
      {"user file cannot be opened",
       userOutput([](const std::filesystem::path&) { return std::unique_ptr<EvalDataOutput>(); }), false, oldUser,
       {Sjis("ﾌｧｲﾙ ") + userPath + Sjis(" が開けません。")}},
      {"user file cannot be written", userOutput(FailAfter(30)), false, oldUser,
       {Sjis("ﾌｧｲﾙ ") + userPath + Sjis(" に書き込めません。\rディスクの空き容量が足りません。")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(Main(), oldMain);
    WriteBytes(User(), oldUser);
    TEvalF caseDriver(folder.Path(), horses, rules, notifier, c.outputs);
    RecordingObserver caseObserver;
    caseDriver.Rebuild(false, caseObserver, RebuildCommit::WithNext);
    EXPECT_FALSE(caseDriver.RebuildWritten(false));
    EXPECT_EQ(FilesIn(folder.Path()), 3);
    caseObserver.afterHorse = [&](int done) {
      EXPECT_EQ(ReadBytes(Main()), oldMain);
      if (c.interrupt && done == 0) caseDriver.RequestInterrupt();
    };
    caseDriver.Rebuild(true, caseObserver);
    EXPECT_EQ(ReadBytes(Main()), Expected({7, 12, 30}));
    EXPECT_TRUE(caseDriver.RebuildWritten(false));
    EXPECT_EQ(ReadBytes(User()), c.user);
    EXPECT_EQ(caseDriver.RebuildWritten(true), c.user != oldUser);
    EXPECT_EQ(caseObserver.notices, c.notices);
    EXPECT_EQ(FilesIn(folder.Path()), 3);
    // The driver reads the new files.
    ResultSlots out;
    EXPECT_TRUE(caseDriver.LookupResult(30, out));
  }

  // A file left waiting by a rebuild that nothing follows goes with the
  // driver, replacing nothing.
  WriteBytes(Main(), oldMain);
  {
    TEvalF caseDriver(folder.Path(), horses, rules, notifier);
    caseDriver.Rebuild(false, observer, RebuildCommit::WithNext);
  }
  EXPECT_EQ(ReadBytes(Main()), oldMain);
  EXPECT_EQ(FilesIn(folder.Path()), 3);
  EXPECT_TRUE(notifier.shown.empty());
}

// Both files rebuilt in one run, killed (as by kill -9) at each step of
// putting them in place: the folder's next opening shows both old files or
// both new ones, and nothing else beside them.
TEST_F(RebuildTest, AKillWhileBothFilesGoInLeavesBothOldOrBothNewAndNoCopy) {
  const std::string newMain = Expected({7, 12, 30});
  const std::string newUser = std::string(100 * EvalRecordSize, '\0') + Expected({900100}) +
                              std::string(2 * EvalRecordSize, '\0') + Expected({900103});
  // The folder's change lock file stays for good once a change was made.
  const std::set<std::string> ownFiles = {"Rule.kb", "EVAL_DATA.dat", "EVAL_DATA2.dat",
                                          std::string(platform::kChangeLockName)};
  bool madeByNow = false;
  bool finished = false;
  for (int step = 1; !finished && step < 20; ++step) {
    WriteBytes(Main(), oldMain);
    WriteBytes(User(), oldUser);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      KillAtCommitStepForTesting(step);
      TEvalF childDriver(folder.Path(), horses, rules, notifier);
      RecordingObserver quiet;
      childDriver.Rebuild(false, quiet, RebuildCommit::WithNext);
      childDriver.Rebuild(true, quiet);
      ::_exit(childDriver.RebuildWritten(false) && childDriver.RebuildWritten(true) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    ASSERT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "step " << step;
    finished = !killed;

    platform::FinishPendingChange(folder.Path());  // the next opening
    const bool made = ReadBytes(Main()) == newMain;
    EXPECT_EQ(ReadBytes(User()), made ? newUser : oldUser) << "killed at step " << step;
    EXPECT_EQ(ReadBytes(Main()), made ? newMain : oldMain) << "killed at step " << step;
    EXPECT_TRUE(made || !madeByNow) << "undone by a kill at step " << step;
    madeByNow = made;
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
      names.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names, ownFiles) << "killed at step " << step;
  }
  EXPECT_TRUE(finished && madeByNow);
}

// On a FUSE file system a hard link is another inode with locks of its
// own. A rebuild of both files held once its change record is placed,
// while another program opens the folder: the opening leaves the change to
// the rebuild and reads both files new; the rebuild goes on and reports
// both files written.
TEST_F(RebuildTest, OnAFuseFolderARebuildHeldPartWayIsLeftToItAndWritesBothFiles) {
  platform::testing::BindfsMount mount;
  if (!mount.Mounted()) GTEST_SKIP() << mount.Why();
  for (const char* name : {"Rule.kb", "EVAL_DATA.dat", "EVAL_DATA2.dat"}) {
    std::filesystem::copy_file(folder.Path() / name, mount.Path() / name);
  }
  const std::filesystem::path record = mount.Path() / std::string(platform::kChangeRecordName);
  platform::testing::HeldChild rebuild([&](platform::testing::HeldChild& self) {
    OnCommitStepForTesting([&](int) {
      if (std::filesystem::exists(record)) self.PauseOnce();
    });
    TEvalF childDriver(mount.Path(), horses, rules, notifier);
    RecordingObserver quiet;
    childDriver.Rebuild(false, quiet, RebuildCommit::WithNext);
    childDriver.Rebuild(true, quiet);
    return childDriver.RebuildWritten(false) && childDriver.RebuildWritten(true) ? 0 : 1;
  });
  ASSERT_TRUE(rebuild.Held());

  const std::string newMain = Expected({7, 12, 30});
  EXPECT_EQ(platform::FinishPendingChange(mount.Path()), platform::PendingChange::Busy);
  EXPECT_TRUE(std::filesystem::exists(record));
  EvalDataFiles files(mount.Path());
  ASSERT_EQ(files.Open(), EvalDataFiles::OpenResult::Open);
  EXPECT_TRUE(files.Lookup(30));      // the new shipped file
  EXPECT_TRUE(files.Lookup(900103));  // and the new user file

  EXPECT_EQ(rebuild.Finish(), 0);
  EXPECT_FALSE(std::filesystem::exists(record));
  EXPECT_EQ(ReadBytes(mount.Path() / "EVAL_DATA.dat"), newMain);
}

TEST_F(RebuildTest, AnInterruptDuringTheLastHorseEndsNormally) {
  observer.afterHorse = [&](int done) {
    if (done == 2) driver.RequestInterrupt();
  };
  driver.Rebuild(false, observer);
  EXPECT_EQ(ReadBytes(Main()), Expected({7, 12, 30}));
  EXPECT_TRUE(observer.notices.empty());
}

TEST_F(RebuildTest, UnusableRulesLeaveBothFilesAsTheyWere) {
  struct Case {
    const char* ruleFile;
    const char* message;
  };
  for (const Case& c : {Case{nullptr, "ルールの読み込みに失敗しました。"}, Case{"broken", "ルールの初期化に失敗しました。"}}) {
    TempFolder caseFolder;
    if (c.ruleFile) WriteBytes(caseFolder.Path() / "Rule.kb", c.ruleFile);
    WriteBytes(caseFolder.Path() / "EVAL_DATA.dat", oldMain);
    WriteBytes(caseFolder.Path() / "EVAL_DATA2.dat", oldUser);
    FakeRules caseRules;
    RecordingObserver caseObserver;
    TEvalF caseDriver(caseFolder.Path(), horses, caseRules, notifier);
    caseDriver.Rebuild(false, caseObserver);
    caseDriver.Rebuild(true, caseObserver);
    EXPECT_EQ(ReadBytes(caseFolder.Path() / "EVAL_DATA.dat"), oldMain);
    EXPECT_EQ(ReadBytes(caseFolder.Path() / "EVAL_DATA2.dat"), oldUser);
    EXPECT_EQ(caseObserver.notices, std::vector<std::string>{Sjis(c.message)});
    EXPECT_EQ(caseRules.runs, 0);
    EXPECT_TRUE(caseObserver.steps.empty());
  }
  EXPECT_TRUE(notifier.shown.empty());
}

TEST_F(RebuildTest, AFileThatCannotBeWrittenIsReportedAndLeftWhole) {
  for (std::size_t limit : std::vector<std::size_t>{0, 10, 20, 45}) {
    TEvalF failing(folder.Path(), horses, rules, notifier, FailAfter(limit));
    RecordingObserver failingObserver;
    failing.Rebuild(false, failingObserver);
    EXPECT_EQ(ReadBytes(Main()), oldMain) << limit;
    std::string path = platform::PathInText(Main());
    EXPECT_EQ(failingObserver.notices, std::vector<std::string>{Sjis("ﾌｧｲﾙ ") + path +
                                                                Sjis(" に書き込めません。\rディスクの空き容量が足りません。")});
  }

  // Past the file-size limit, for real (the program ignores SIGXFSZ): the
  // reason is the system's.
  TEvalF limited(folder.Path(), horses, rules, notifier);
  RecordingObserver limitedObserver;
  {
    platform::testing::FileSizeLimit limit(oldMain.size() + 10);
    limited.Rebuild(false, limitedObserver);
  }
  EXPECT_EQ(ReadBytes(Main()), oldMain);
  EXPECT_EQ(limitedObserver.notices, std::vector<std::string>{Sjis("ﾌｧｲﾙ ") + platform::PathInText(Main()) +
                                                              Sjis(" に書き込めません。\rファイルが大きすぎます。")});

  TEvalF cannotOpen(folder.Path(), horses, rules, notifier,
                    [](const std::filesystem::path&) { return std::unique_ptr<EvalDataOutput>(); });
  RecordingObserver cannotOpenObserver;
  cannotOpen.Rebuild(true, cannotOpenObserver);
  EXPECT_EQ(ReadBytes(User()), oldUser);
  EXPECT_EQ(cannotOpenObserver.notices,
            std::vector<std::string>{Sjis("ﾌｧｲﾙ ") + platform::PathInText(User()) + Sjis(" が開けません。")});
}

// While the window lets messages through, nothing may reach the rules or
// the files being rewritten.
TEST_F(RebuildTest, TheRestOfTheDriverWaitsWhileARebuildRuns) {
  WriteBytes(User(), std::string(100 * EvalRecordSize, '\0'));
  ResultSlots during;
  int ranBefore = 0;
  observer.afterHorse = [&](int done) {
    if (done != 0) return;
    EXPECT_TRUE(driver.IsRebuilding());
    ranBefore = rules.runs;  // the window's own runs
    during.fill("junk");
    driver.Evaluate(12, during);
    driver.ClearUserResult(900103);  // a horse deleted meanwhile
    driver.ReleaseRules();
    RecordingObserver nested;
    driver.Rebuild(false, nested);
    EXPECT_TRUE(nested.steps.empty());
  };
  driver.Rebuild(true, observer);
  EXPECT_FALSE(driver.IsRebuilding());
  for (const auto& text : during) EXPECT_EQ(text, "");
  EXPECT_EQ(observer.steps.size(), 2u);

  // The deleted horse's record is cleared once the rebuild has ended, and
  // the rules, released meanwhile, are gone now.
  std::string bytes = ReadBytes(User());
  ASSERT_EQ(bytes.size(), 104 * EvalRecordSize);
  EXPECT_EQ(bytes.substr(100 * EvalRecordSize, EvalRecordSize), Expected({900100}));
  EXPECT_EQ(bytes.substr(103 * EvalRecordSize), std::string(EvalRecordSize, '\0'));
  EXPECT_FALSE(rules.Ready());

  // The evaluation refused during the rebuild was not cached.
  ResultSlots after;
  driver.Evaluate(12, after);
  EXPECT_EQ(after[0], std::to_string(FakeResultRecord(12).Grade));
  EXPECT_EQ(ranBefore, 0);
  EXPECT_EQ(rules.runs, 1);
}

// Many horses whose runs take uneven times, so that workers finish out of
// order; IDs with gaps, user horses with gaps between their indexes.
class RebuildWorkersTest : public RebuildTest {
 protected:
  RebuildWorkersTest() {
    horses.shipped.clear();
    horses.user.clear();
    for (int id = 3; id < 4000; id += 7) horses.shipped.push_back(id);
    for (int id = 900100; id < 900400; id += 3 + id % 5) horses.user.push_back(id);
    rules.duringRun = [](int horseId) {
      // A few horses take much longer than the rest.
      std::this_thread::sleep_for(std::chrono::microseconds(horseId % 13 == 0 ? 300 : horseId % 5));
    };
    rules.beepsFor = {{10, 2}, {2726, 1}, {900100, 3}};
  }

  struct Rebuilt {
    std::string main, user;
  };
  Rebuilt RebuildWith(int workers) {
    driver.SetRebuildWorkers(workers);
    const auto caller = std::this_thread::get_id();
    RecordingObserver progress;
    progress.afterHorse = [&](int) { EXPECT_EQ(std::this_thread::get_id(), caller); };
    driver.Rebuild(false, progress);
    driver.Rebuild(true, progress);
    EXPECT_TRUE(progress.notices.empty()) << workers;
    // The count goes up one horse at a time, in order, for both files.
    const std::size_t shipped = horses.shipped.size();
    EXPECT_EQ(progress.steps.size(), shipped + horses.user.size()) << workers;
    for (std::size_t i = 0; i < progress.steps.size(); ++i) {
      const std::size_t done = i < shipped ? i : i - shipped;
      EXPECT_EQ(progress.steps[i].done, static_cast<int>(done)) << workers;
    }
    return {ReadBytes(Main()), ReadBytes(User())};
  }
};

TEST_F(RebuildWorkersTest, AnyNumberOfWorkersWritesTheSameFiles) {
  const Rebuilt one = RebuildWith(1);
  ASSERT_EQ(one.main.size(), horses.shipped.size() * EvalRecordSize);
  EXPECT_EQ(one.main.substr(0, EvalRecordSize), Expected({3}));
  EXPECT_EQ(one.user.size(), (horses.user.back() - 900000 + 1) * EvalRecordSize);
  EXPECT_EQ(horses.beeps, 6);
  for (int workers : {2, 7}) {
    const Rebuilt many = RebuildWith(workers);
    EXPECT_EQ(many.main, one.main) << workers;
    EXPECT_EQ(many.user, one.user) << workers;
  }
  // Every beep sounded, on the calling thread.
  EXPECT_EQ(horses.beeps, 18);
  EXPECT_EQ(horses.beepedOn, std::this_thread::get_id());
  EXPECT_EQ(rules.runs, 0);
}

// Interrupted after the count showed k horses, the file holds exactly those
// k records, as a one-worker rebuild interrupted at the same count leaves
// it, and no worker runs on once the rebuild has returned.
TEST_F(RebuildWorkersTest, AnInterruptKeepsTheHorsesCountedAndStopsEveryWorker) {
  const std::string full = RebuildWith(1).main;
  std::mt19937 random(19);
  for (int workers : {1, 2, 7}) {
    for (int round = 0; round < 3; ++round) {
      const int stopAt = std::uniform_int_distribution<int>(0, static_cast<int>(horses.shipped.size()) - 2)(random);
      driver.SetRebuildWorkers(workers);
      RecordingObserver interrupting;
      interrupting.afterHorse = [&](int done) {
        if (done == stopAt) driver.RequestInterrupt();
      };
      const std::size_t ranBefore = rules.WorkerRuns();
      driver.Rebuild(false, interrupting);
      const std::size_t ranDuring = rules.WorkerRuns() - ranBefore;
      const std::size_t counted = static_cast<std::size_t>(stopAt) + 1;
      EXPECT_EQ(ReadBytes(Main()), full.substr(0, counted * EvalRecordSize)) << workers << " " << stopAt;
      EXPECT_EQ(interrupting.notices, std::vector<std::string>{Sjis("中断しました。")});
      EXPECT_EQ(interrupting.steps.size(), counted);
      // Each worker ran at most its window ahead of the count.
      EXPECT_GE(ranDuring, counted);
      EXPECT_LE(ranDuring, counted + static_cast<std::size_t>(workers) * RebuildPool::WindowPerWorker);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      EXPECT_EQ(rules.WorkerRuns() - ranBefore, ranDuring) << "a worker ran on";
    }
  }
}

// A worker that fails (a damaged table, no memory) fails the rebuild where
// one worker would have: at that horse, with the file left as it was.
TEST_F(RebuildWorkersTest, AWorkersFailureReachesTheCallerAtItsHorse) {
  const std::string before = ReadBytes(Main());
  rules.failFor = horses.shipped[40];
  for (int workers : {1, 7}) {
    driver.SetRebuildWorkers(workers);
    RecordingObserver progress;
    EXPECT_THROW(driver.Rebuild(false, progress), std::runtime_error);
    EXPECT_EQ(progress.steps.size(), 40u) << workers;
    EXPECT_FALSE(driver.IsRebuilding());
    EXPECT_EQ(ReadBytes(Main()), before);
  }
  // The next rebuild runs as usual.
  rules.failFor = 0;
  driver.Rebuild(false, observer);
  EXPECT_EQ(ReadBytes(Main()).size(), horses.shipped.size() * EvalRecordSize);
}

TEST(RebuildWorkerCountTest, TheEnvironmentCanAskForFewerWorkers) {
  const char* saved = std::getenv(RebuildWorkersVariable);
  const std::string savedValue = saved ? saved : "";
  ::unsetenv(RebuildWorkersVariable);
  const int cores = DefaultRebuildWorkers();
  EXPECT_GE(cores, 1);
  struct Case {
    const char* value;
    int workers;
  };
  for (const Case& c : {Case{"1", 1}, Case{"3", 3}, Case{" 2 ", 2}, Case{"1000", MostRebuildWorkers},
                        Case{"0", cores}, Case{"-4", cores}, Case{"many", cores}, Case{"", cores}}) {
    ::setenv(RebuildWorkersVariable, c.value, 1);
    EXPECT_EQ(DefaultRebuildWorkers(), c.workers) << c.value;
  }
  if (saved) {
    ::setenv(RebuildWorkersVariable, savedValue.c_str(), 1);
  } else {
    ::unsetenv(RebuildWorkersVariable);
  }

  TempFolder folder;
  FakeHorses horses;
  FakeRules rules;
  RecordingNotifier notifier;
  TEvalF driver(folder.Path(), horses, rules, notifier);
  EXPECT_EQ(driver.RebuildWorkers(), DefaultRebuildWorkers());
  for (auto [asked, used] : {std::pair{0, 1}, std::pair{-3, 1}, std::pair{5, 5}, std::pair{500, MostRebuildWorkers}}) {
    driver.SetRebuildWorkers(asked);
    EXPECT_EQ(driver.RebuildWorkers(), used) << asked;
  }
}

TEST(RebuildProgressTextsTest, CountLineTimeLineAndBar) {
  struct Case {
    int done, total;
    std::int64_t elapsed;
    const char* countLine;
    const char* timeLine;
    int bar;
  };
  for (const Case& c : {Case{0, 3, 0, "評価中 (1/3)", "Time=0ms AveTime = 0ms", 0},
                        Case{1, 3, 7, "評価中 (2/3)", "Time=7ms AveTime = 3ms", 33},
                        Case{1999, 2000, 123456, "評価中 (2000/2000)", "Time=123456ms AveTime = 61ms", 99},
                        Case{299999, 300000, 90000000, "評価中 (300000/300000)",
                             "Time=90000000ms AveTime = 300ms", 99}}) {
    RebuildProgressTexts texts = MakeRebuildProgressTexts(c.done, c.total, c.elapsed);
    EXPECT_EQ(texts.CountLine, Sjis(c.countLine));
    EXPECT_EQ(texts.TimeLine, c.timeLine);
    EXPECT_EQ(texts.Bar, c.bar);
  }
}

TEST(RebuildMarkerTest, IsLookedForUnderItsJapaneseName) {
  TempFolder folder;
  EXPECT_FALSE(RebuildMarkerPresent(folder.Path()));
  WriteBytes(folder.Path() / "評価の再構築", "");
  EXPECT_FALSE(RebuildMarkerPresent(folder.Path()));
  WriteBytes(folder.Path() / "評価の再構築を実行", "");
  EXPECT_TRUE(RebuildMarkerPresent(folder.Path()));
  EXPECT_EQ(RebuildQuestion(), Sjis("評価の再構築を実行しますか？"));
}

}  // namespace
}  // namespace engine
