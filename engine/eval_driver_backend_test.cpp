// The driver over a real database form and a real rule file: a small
// pedigree folder, rules that set the grade and collect the leading
// horse, evaluations, stores and a rebuild of both files.
#include "engine/eval_driver_backend.h"

#include <gtest/gtest.h>

#include "engine/eval_data_fakes.h"
#include "engine/testdata/rule_writer.h"
#include "engine/testdata/pedigree_folder.h"

namespace engine {
namespace {

using testing::ReadBytes;
using testing::RecordingNotifier;
using testing::TempFolder;
using testing::WriteBytes;

// Grade 3, mark ① 2, and the leading horse: the first main-cross key.
std::string SampleRules() {
  auto root = ruletest::Root();
  root.ValType = 1;
  // Each rule is added to the root and the tree is written as rule-file bytes; the tests compare
  // the driver with Direct's output, so nothing depends on the grade or mark values written here.
  root.Child(ruletest::Rule("grade", "評価ランク", 0).Add("評価ランク", 0, 10, "3").Add("評価ランク", 0, 1));
  root.Child(ruletest::Rule("mark", "評価１の評価印", 0).Add("評価１の評価印", 0, 10, "2").Add("評価１の評価印", 0, 1));
  root.Child(ruletest::Rule("lead", "主導勢力馬（集計）", 1)
                 .Add("主導勢力馬（集計）", 1, 2)
                 .Add("主導勢力馬（集計）", 1, 1));
  return ruletest::WriteRuleFile(root);
}

class EvalBackendTest : public ::testing::Test {
 protected:
  EvalBackendTest() {
    // Evaluation reads the rules and both stored-evaluation files from this folder; the two files
    // start empty, so every answer in a fresh run has to come from the rules.
    WriteBytes(tables.Path() / "Rule.kb", SampleRules());
    WriteBytes(tables.Path() / "EVAL_DATA.dat", "");
    WriteBytes(tables.Path() / "EVAL_DATA2.dat", "");
  }

  // Horse 1 is the sire of both parents of 100 and of 900100: a cross.
  ruletest::PedigreeFolder pedigrees{{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {10, 1, 2}, {11, 1, 3}, {100, 10, 11},
                                      {900100, 10, 11}, {900102, 2, 3}}};
  // Members are built in declaration order, so this reference is only valid because the pedigree
  // folder is declared above it.
  database::TDbF& db = pedigrees.Db();
  TempFolder tables;  // the program folder: the rules and the stored evaluations
  RecordingNotifier notifier;
};

// What the rule engine itself gives for a horse, to compare the driver's
// answers with.
ResultSlots Direct(database::TDbF& db, const std::filesystem::path& ruleFile, int id) {
  // The engine is driven by hand, the way EngineEvalRules::Run drives it, with its own horse data
  // and engine so the driver's state is not touched. It also builds the pedigree of id in db, so a
  // test that calls it leaves db holding that horse.
  DbHorseData data(db);
  RuleEngine rules(data);
  EXPECT_EQ(rules.LoadFile(ruleFile), RuleEngine::Status::Ready);
  db.BuildPedigree(id);
  auto crossTbl = std::make_unique<database::TCrossTbl>(db, platform::IdText(id));
  ResultSlots slots;
  rules.Evaluate(*crossTbl, platform::IdText(id), db.GetNameById(id), slots);
  return slots;
}

std::string RecordAt(const std::string& bytes, std::size_t index) {
  // Records are fixed size, so record i starts at byte i * EvalRecordSize; index 100 covers bytes
  // 100 to 101 times the size.
  return bytes.substr(index * EvalRecordSize, EvalRecordSize);
}

class CountingObserver : public RebuildObserver {
 public:
  // Progress calls are only counted and notices collected, so a test can check the number of steps
  // and that nothing was reported.
  int steps = 0;
  std::vector<std::string> notices;
  void Progress(int, int, std::int64_t) override { ++steps; }
  void Notify(const std::string& text) override { notices.push_back(text); }
};

TEST_F(EvalBackendTest, EvaluatesWithTheRulesAndStoresUserHorses) {
  const ResultSlots expected = Direct(db, tables.Path() / "Rule.kb", 100);
  const ResultSlots expectedUser = Direct(db, tables.Path() / "Rule.kb", 900100);
  Evaluation evaluation(db, tables.Path(), notifier);
  // Direct left db holding 900100; building horse 3 makes sure the driver finds another horse
  // built and has to build 100 itself.
  db.BuildPedigree(3);  // another horse: the driver builds 100 itself
  ResultSlots out;
  evaluation.Driver().Evaluate(100, out);
  for (int slot = 0; slot < 30; ++slot) {
    // The leading-horse slot is skipped here because the driver turns the engine's ID text into a
    // name; the next check compares that name.
    if (slot != LeadingHorseSlot) {
      EXPECT_EQ(out[slot], expected[slot]) << slot;
    }
  }
  EXPECT_EQ(out[LeadingHorseSlot], db.GetNameByIdString(expected[LeadingHorseSlot]));
  EXPECT_TRUE(notifier.shown.empty());

  evaluation.Driver().Evaluate(900100, out);
  std::string stored = ReadBytes(tables.Path() / "EVAL_DATA2.dat");
  // The user horse 900100 lands at record 100 of the user file, so the file grows to 101 records.
  ASSERT_EQ(stored.size(), 101 * EvalRecordSize);
  auto bytes = EvalDataRecord::FromSlots(900100, expectedUser).Encode();
  EXPECT_EQ(RecordAt(stored, 100), std::string(bytes.data(), bytes.size()));
}

TEST_F(EvalBackendTest, RebuildsBothFilesFromTheTables) {
  std::string expectedMain;
  for (int id : {1, 2, 3, 10, 11, 100}) {
    auto bytes = EvalDataRecord::FromSlots(id, Direct(db, tables.Path() / "Rule.kb", id)).Encode();
    expectedMain.append(bytes.data(), bytes.size());
  }
  const ResultSlots expected102 = Direct(db, tables.Path() / "Rule.kb", 900102);
  Evaluation evaluation(db, tables.Path(), notifier);
  CountingObserver observer;
  evaluation.Driver().Rebuild(false, observer);
  evaluation.Driver().Rebuild(true, observer);
  EXPECT_TRUE(observer.notices.empty());
  // Eight steps match the six horses of the main file and the two user horses, over both rebuilds.
  EXPECT_EQ(observer.steps, 8);
  EXPECT_EQ(ReadBytes(tables.Path() / "EVAL_DATA.dat"), expectedMain);
  std::string user = ReadBytes(tables.Path() / "EVAL_DATA2.dat");
  // The highest user horse, 900102, sits at record 102, so the file holds 103 records; record 101
  // has no horse and stays all zero.
  ASSERT_EQ(user.size(), 103 * EvalRecordSize);
  EXPECT_EQ(RecordAt(user, 101), std::string(EvalRecordSize, '\0'));

  // A later run answers from the files, without the rules.
  std::filesystem::remove(tables.Path() / "Rule.kb");
  Evaluation nextRun(db, tables.Path(), notifier);
  ResultSlots out;
  nextRun.Driver().Evaluate(900102, out);
  // The expected marks keep only their low eight bits, which is what a record read back from the
  // file gives.
  for (int slot : MarkSlots) EXPECT_EQ(out[slot], std::to_string(platform::ParseIntOr(expected102[slot], 0) & 0xFF));
  EXPECT_EQ(out[LeadingHorseSlot], db.GetNameByIdString(expected102[LeadingHorseSlot]));
  // With the rule file gone, no rule run at all shows that every answer came from the stored
  // files.
  EXPECT_EQ(nextRun.Driver().RuleRuns(), 0);
  EXPECT_TRUE(notifier.shown.empty());
}

TEST_F(EvalBackendTest, RuleFilesThatCannotBeUsedAreReportedByWhatWentWrong) {
  struct Case {
    const char* bytes;  // nullptr: no file
    const char* message;
  };
  // A missing file gets the read message, while an empty file and a short byte string that is no
  // rule tree both get the initialisation message, as LoadFile maps them. Each case has its own
  // folder, and in each case every slot stays empty and exactly one message is shown.
  for (const Case& c : {Case{nullptr, "ルールの読み込みに失敗しました。"}, Case{"", "ルールの初期化に失敗しました。"},
                        Case{"\x05\x00\x00", "ルールの初期化に失敗しました。"}}) {
    TempFolder folder;
    if (c.bytes) WriteBytes(folder.Path() / "Rule.kb", c.bytes);
    WriteBytes(folder.Path() / "EVAL_DATA.dat", "");
    WriteBytes(folder.Path() / "EVAL_DATA2.dat", "");
    RecordingNotifier messages;
    Evaluation evaluation(db, folder.Path(), messages);
    ResultSlots out;
    evaluation.Driver().Evaluate(100, out);
    for (const auto& text : out) EXPECT_TRUE(text.empty());
    ASSERT_EQ(messages.shown.size(), 1u) << (c.bytes ? c.bytes : "no file");
    EXPECT_EQ(messages.shown[0], platform::Sjis(c.message));
  }
}

}  // namespace
}  // namespace engine
