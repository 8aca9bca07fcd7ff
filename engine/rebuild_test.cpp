// The rebuild of the stored evaluations: the files it writes, interrupts,
// failures that must leave the files as they were, what the rest of the
// driver does meanwhile, the progress texts and the start-up marker.
#include "engine/rebuild.h"

#include <gtest/gtest.h>

#include "engine/eval_data_fakes.h"
#include "engine/eval_driver.h"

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
  driver.Rebuild(false, observer);
  EXPECT_EQ(ReadBytes(Main()), Expected({7, 12, 30}));
  EXPECT_EQ(rules.ranFor, (std::vector<int>{7, 12, 30}));
  EXPECT_EQ(rules.pedigreeAtRun, (std::vector<int>{7, 12, 30}));
  ASSERT_EQ(observer.steps.size(), 3u);
  EXPECT_EQ(observer.steps[2].done, 2);
  EXPECT_EQ(observer.steps[2].total, 3);
  EXPECT_TRUE(observer.notices.empty());
  EXPECT_EQ(ReadBytes(User()), oldUser);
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
  EXPECT_EQ(rules.runs, 2);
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
    std::string path = platform::Utf8ToCp932(Main().string());
    EXPECT_EQ(failingObserver.notices, std::vector<std::string>{Sjis("ﾌｧｲﾙ ") + path + Sjis(" に書き込めません。")});
  }

  TEvalF cannotOpen(folder.Path(), horses, rules, notifier,
                    [](const std::filesystem::path&) { return std::unique_ptr<EvalDataOutput>(); });
  RecordingObserver cannotOpenObserver;
  cannotOpen.Rebuild(true, cannotOpenObserver);
  EXPECT_EQ(ReadBytes(User()), oldUser);
  EXPECT_EQ(cannotOpenObserver.notices,
            std::vector<std::string>{Sjis("ﾌｧｲﾙ ") + platform::Utf8ToCp932(User().string()) + Sjis(" が開けません。")});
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
    ranBefore = rules.runs;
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
  EXPECT_EQ(ranBefore, 1);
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
