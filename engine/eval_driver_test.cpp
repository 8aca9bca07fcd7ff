// The evaluation driver: the result cache, the order cache - files - rules,
// storing user horses, and the failure, busy and pedigree rules.
#include "engine/eval_driver.h"

#include <gtest/gtest.h>

#include "engine/eval_data_fakes.h"

namespace engine {
namespace {

using testing::FakeHorses;
using testing::FakeResultRecord;
using testing::FakeRules;
using testing::ReadBytes;
using testing::RecordBytes;
using testing::RecordingNotifier;
using testing::TempFolder;
using testing::WriteBytes;

class EvalDriverTest : public ::testing::Test {
 protected:
  EvalDriverTest() {
    // The shipped ids go to the main file and the user ids to the user file; ids outside both
    // lists, such as 1 to 102, are still evaluated.
    horses.shipped = {10, 20, 30};
    horses.user = {900100, 900101};
    rules.horses = &horses;
    // The fake rules load this content; the tests further down use other contents to make the load
    // fail.
    WriteBytes(folder.Path() / "Rule.kb", "good");
    WriteBytes(folder.Path() / "EVAL_DATA.dat", "");
    WriteBytes(folder.Path() / "EVAL_DATA2.dat", "");
  }

  ResultSlots Evaluate(int id) {
    ResultSlots out;
    // Every slot starts as junk, so an empty slot in the answer shows that the driver cleared it
    // rather than leaving it alone.
    out.fill("junk");
    driver.Evaluate(id, out);
    return out;
  }
  static bool AllEmpty(const ResultSlots& slots) {
    for (const auto& text : slots) if (!text.empty()) return false;
    return true;
  }
  std::string Sjis(const char* utf8) { return platform::Sjis(utf8); }

  TempFolder folder;
  FakeHorses horses;
  FakeRules rules;
  RecordingNotifier notifier;
  // Declared last, the driver is built only after the folder, horses, rules and notifier it refers
  // to.
  TEvalF driver{folder.Path(), horses, rules, notifier};
};

TEST_F(EvalDriverTest, ComputesOnceThenAnswersFromTheCache) {
  ResultSlots first = Evaluate(10);
  EvalDataRecord expected = FakeResultRecord(10);
  EXPECT_EQ(first[0], std::to_string(expected.Grade));
  EXPECT_EQ(first[20], std::to_string(expected.Marks[7]));
  EXPECT_EQ(first[2], "Horse" + std::to_string(expected.LeadingId));  // a name, not the ID
  EXPECT_EQ(first[4], "");
  EXPECT_EQ(Evaluate(10), first);
  // One run for two calls shows that the second answer came from the in-memory cache; one load
  // shows that the rules are loaded once.
  EXPECT_EQ(rules.runs, 1);
  EXPECT_EQ(rules.loads, 1);
  EXPECT_TRUE(notifier.shown.empty());
}

TEST_F(EvalDriverTest, TheHundredAndSecondHorsePushesOutTheFirst) {
  // Trace: the first loop runs the rules 101 times and the second loop is served from the cache.
  // Horse 102 then pushes out horse 1, the oldest entry either way, so 2 still hits and 1 runs
  // again, for 103 runs.
  for (int id = 1; id <= 101; ++id) Evaluate(id);
  EXPECT_EQ(rules.runs, 101);
  for (int id = 1; id <= 101; ++id) Evaluate(id);
  EXPECT_EQ(rules.runs, 101);  // all 101 are held
  Evaluate(102);
  Evaluate(2);
  EXPECT_EQ(rules.runs, 102);
  Evaluate(1);
  EXPECT_EQ(rules.runs, 103);
  EXPECT_EQ(rules.ranFor.back(), 1);
}

TEST_F(EvalDriverTest, AStoredHorseIsAnsweredWithoutTheRules) {
  std::filesystem::remove(folder.Path() / "Rule.kb");
  EvalDataRecord stored = FakeResultRecord(20);
  stored.Grade = 7;
  stored.LeadingId = 30;
  WriteBytes(folder.Path() / "EVAL_DATA.dat", RecordBytes(FakeResultRecord(10)) + RecordBytes(stored));
  ResultSlots out = Evaluate(20);
  EXPECT_EQ(out[0], "7");
  EXPECT_EQ(out[2], "Horse30");
  EXPECT_EQ(out[4], "");  // slots the record does not hold are empty
  // No load at all: the rules are opened only when neither the cache nor a stored file answers.
  EXPECT_EQ(rules.loads, 0);
  EXPECT_TRUE(notifier.shown.empty());
}

TEST_F(EvalDriverTest, AnInvalidRecordIsEvaluatedByTheRules) {
  EvalDataRecord hidden = FakeResultRecord(20);
  hidden.Grade = 7;
  // A record flagged invalid is passed over, so the fake rules' grade is returned instead of the
  // stored 7.
  hidden.Invalid = 1;
  WriteBytes(folder.Path() / "EVAL_DATA.dat", RecordBytes(hidden));
  EXPECT_EQ(Evaluate(20)[0], std::to_string(FakeResultRecord(20).Grade));
  EXPECT_EQ(rules.runs, 1);
}

TEST_F(EvalDriverTest, UserHorsesAreStoredAndFoundInTheNextRun) {
  ResultSlots first = Evaluate(900101);
  std::string bytes = ReadBytes(folder.Path() / "EVAL_DATA2.dat");
  // Horse 900101 is written at record 101, so the user file grows to 102 records and the earlier
  // records are padding.
  ASSERT_EQ(bytes.size(), 102 * EvalRecordSize);
  EXPECT_EQ(bytes.substr(101 * EvalRecordSize), RecordBytes(FakeResultRecord(900101)));

  FakeRules otherRules;
  // A new driver with rules that never ran must read the stored user record back from the file.
  TEvalF nextRun(folder.Path(), horses, otherRules, notifier);
  ResultSlots again;
  nextRun.Evaluate(900101, again);
  EXPECT_EQ(otherRules.runs, 0);
  EXPECT_EQ(again[0], first[0]);
  EXPECT_EQ(again[2], first[2]);
  EXPECT_EQ(again[20], first[20]);
}

TEST_F(EvalDriverTest, PlannedMatingsAreComputedButNeverStored) {
  Evaluate(1000002);
  EXPECT_EQ(rules.runs, 1);
  // A planned mating is not written to the user file.
  EXPECT_EQ(ReadBytes(folder.Path() / "EVAL_DATA2.dat"), "");
  for (int id = 1; id <= 101; ++id) Evaluate(id);
  Evaluate(1000002);
  // A planned mating is still cached in memory. Trace: 1 run, then 101 runs for the other horses,
  // which push it out, then 1 more run for 103.
  EXPECT_EQ(rules.runs, 103);
}

TEST_F(EvalDriverTest, ADeletedAndReRegisteredIdIsEvaluatedAfresh) {
  ResultSlots deleted = Evaluate(900100);
  driver.ClearUserResult(900100);
  // Clearing zeroes the horse's record without shrinking the file and also drops the cached
  // answer, so the next call runs the rules again.
  EXPECT_EQ(ReadBytes(folder.Path() / "EVAL_DATA2.dat"), std::string(101 * EvalRecordSize, '\0'));
  ResultSlots newHorse;
  newHorse[0] = "2";
  // The leading horse comes from the rules as six-digit ID text, and the driver answers it with
  // the name, Horse20.
  newHorse[2] = "000020";
  rules.results[900100] = newHorse;
  ResultSlots out = Evaluate(900100);
  EXPECT_EQ(rules.runs, 2);
  EXPECT_EQ(out[0], "2");
  EXPECT_EQ(out[2], "Horse20");
  EXPECT_NE(out, deleted);
}

// The offspring of a deleted horse have new pedigrees: once forgotten they
// are looked up again (the stored file, else the rules), while horses not
// named keep their cached answers.
TEST_F(EvalDriverTest, ForgottenHorsesAreEvaluatedAgainAndOthersStayCached) {
  Evaluate(10);
  Evaluate(1000002);
  Evaluate(20);
  ASSERT_EQ(rules.runs, 3);
  // The unknown id 777 is passed over, while horse 10, which is not named, stays cached.
  driver.ForgetCachedResults({1000002, 20, 777});
  Evaluate(10);
  EXPECT_EQ(rules.runs, 3);
  Evaluate(1000002);
  Evaluate(20);
  // Trace: 3 runs, plus one each for 1000002 and 20 after they are forgotten, gives 5.
  EXPECT_EQ(rules.runs, 5);
  EXPECT_EQ(rules.ranFor.back(), 20);
}

TEST_F(EvalDriverTest, ClearingBeforeAnyEvaluationOpensTheFiles) {
  EvalDataRecord stored = FakeResultRecord(900001);
  WriteBytes(folder.Path() / "EVAL_DATA2.dat", std::string(EvalRecordSize, '\0') + RecordBytes(stored));
  // No evaluation has opened the files yet, so the clear has to open them itself; it zeroes record
  // 1 and shows no message.
  driver.ClearUserResult(900001);
  EXPECT_EQ(ReadBytes(folder.Path() / "EVAL_DATA2.dat"), std::string(2 * EvalRecordSize, '\0'));
  EXPECT_TRUE(notifier.shown.empty());
}

// A caller that skipped the build must not get the result of the horse
// built before, let alone have it stored.
TEST_F(EvalDriverTest, BuildsThePedigreeWhenTheDatabaseHoldsAnotherHorse) {
  // This build is the first entry in builds, so the driver builds nothing for 20, which is already
  // built, and builds only 900100.
  horses.BuildPedigree(20);
  Evaluate(20);
  Evaluate(900100);
  EXPECT_EQ(horses.builds, (std::vector<int>{20, 900100}));
  // The pedigree held at each run matches the horse being evaluated.
  EXPECT_EQ(rules.pedigreeAtRun, (std::vector<int>{20, 900100}));
}

TEST_F(EvalDriverTest, MissingDataFilesAreReportedOnceAndLaterCallsStaySilent) {
  std::filesystem::remove(folder.Path() / "EVAL_DATA2.dat");
  // With one data file missing, every call gives empty slots and the rules never run.
  EXPECT_TRUE(AllEmpty(Evaluate(10)));
  EXPECT_TRUE(AllEmpty(Evaluate(20)));
  // Only the first failing call shows the message; later calls fail silently until another file
  // fails.
  ASSERT_EQ(notifier.shown.size(), 1u);
  EXPECT_EQ(notifier.shown[0], Sjis("評価ﾃﾞｰﾀﾌｧｲﾙ EVAL_DATA2.dat が開けません。"));
  EXPECT_EQ(rules.runs, 0);

  std::filesystem::remove(folder.Path() / "EVAL_DATA.dat");
  Evaluate(10);
  ASSERT_EQ(notifier.shown.size(), 2u);
  EXPECT_EQ(notifier.shown[1], Sjis("評価ﾃﾞｰﾀﾌｧｲﾙ EVAL_DATA.dat が開けません。"));

  // Nothing stays stuck: once the files are back, evaluations work.
  WriteBytes(folder.Path() / "EVAL_DATA.dat", "");
  WriteBytes(folder.Path() / "EVAL_DATA2.dat", "");
  // The failure is not remembered, so once both files exist the next call works without a new
  // message.
  EXPECT_FALSE(AllEmpty(Evaluate(10)));
  EXPECT_EQ(notifier.shown.size(), 2u);
}

TEST_F(EvalDriverTest, UnusableRulesAreReportedOnceButStoredAndCachedResultsStillCome) {
  struct Case {
    const char* ruleFile;  // nullptr: no file
    const char* message;
  };
  for (const Case& c : {Case{nullptr, "ルールの読み込みに失敗しました。"}, Case{"garbage", "ルールの初期化に失敗しました。"},
                        Case{"broken", "ルールの初期化に失敗しました。"}}) {
    TempFolder caseFolder;
    if (c.ruleFile) WriteBytes(caseFolder.Path() / "Rule.kb", c.ruleFile);
    // The main file holds horse 30, so a call for 30 needs no rules even when the rule file cannot
    // be used.
    WriteBytes(caseFolder.Path() / "EVAL_DATA.dat", RecordBytes(FakeResultRecord(30)));
    WriteBytes(caseFolder.Path() / "EVAL_DATA2.dat", "");
    FakeRules caseRules;
    RecordingNotifier caseNotifier;
    TEvalF caseDriver(caseFolder.Path(), horses, caseRules, caseNotifier);
    ResultSlots out;
    caseDriver.Evaluate(30, out);  // stored: no rules needed
    caseDriver.Evaluate(10, out);
    EXPECT_TRUE(AllEmpty(out));
    caseDriver.Evaluate(20, out);
    caseDriver.Evaluate(900100, out);
    EXPECT_TRUE(AllEmpty(out));
    ASSERT_EQ(caseNotifier.shown.size(), 1u);
    EXPECT_EQ(caseNotifier.shown[0], Sjis(c.message));
    // The load is tried once, on the first call the files cannot answer, and a failed tree is
    // never run or loaded again for the later horses.
    EXPECT_EQ(caseRules.runs, 0);  // a tree that failed is never run
    EXPECT_EQ(caseRules.loads, 1);
    EXPECT_FALSE(caseRules.Ready());
    caseDriver.Evaluate(30, out);  // the cache, and the files, still answer
    EXPECT_EQ(out[0], std::to_string(FakeResultRecord(30).Grade));
    WriteBytes(caseFolder.Path() / "EVAL_DATA.dat", RecordBytes(FakeResultRecord(10)));
    // The later run shares the failed fake rules but still answers from the rewritten main file.
    TEvalF laterRun(caseFolder.Path(), horses, caseRules, caseNotifier);
    laterRun.Evaluate(10, out);
    EXPECT_EQ(out[0], std::to_string(FakeResultRecord(10).Grade));
    // The user horse 900100 got no result, so nothing was written to the user file.
    EXPECT_EQ(ReadBytes(caseFolder.Path() / "EVAL_DATA2.dat"), "");
  }
}

// A message box of the running evaluation (or a rule that takes long)
// lets a repaint ask again: it gets nothing, and nothing is cached.
TEST_F(EvalDriverTest, ANestedCallGetsEmptyTextsAndIsNotCached) {
  ResultSlots nested;
  nested.fill("junk");
  rules.duringRun = [&](int horseId) {
    // The nested call for 20 comes while horse 10's rules are still running.
    if (horseId == 10) driver.Evaluate(20, nested);
  };
  Evaluate(10);
  EXPECT_TRUE(AllEmpty(nested));
  EXPECT_EQ(rules.runs, 1);
  // The nested call left nothing in the cache, so a real call for 20 now runs the rules.
  EXPECT_FALSE(AllEmpty(Evaluate(20)));
  EXPECT_EQ(rules.runs, 2);
  EXPECT_FALSE(AllEmpty(Evaluate(10)));
  EXPECT_EQ(rules.runs, 2);

  // The same while a failure's message box is open.
  TempFolder empty;
  // This folder has no files, so the first call fails and shows a message; the nested call is made
  // while that message is shown.
  TEvalF failing(empty.Path(), horses, rules, notifier);
  notifier.whileShown = [&] { failing.Evaluate(30, nested); };
  ResultSlots out;
  failing.Evaluate(10, out);
  EXPECT_TRUE(AllEmpty(nested));
  // The nested call gets empty slots and shows no second message.
  EXPECT_EQ(notifier.shown.size(), 1u);
}

}  // namespace
}  // namespace engine
