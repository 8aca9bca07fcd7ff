// The sample rules: they use every predicate of the vocabulary, and over a
// generated sample database they compile, run without errors and give the
// horses varied grades and marks.
#include "sample/rules/sample_rules.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <set>

#include "database/cross_table.h"
#include "database/db_form.h"
#include "engine/db_horse_data.h"
#include "engine/predicate_vocabulary.h"
#include "engine/result_log.h"
#include "engine/rule.h"
#include "engine/rule_engine.h"
#include "platform/text.h"
#include "sample/data/sample_population.h"
#include "sample/data/sample_tables.h"

namespace {

// Any message from the tables fails the test, converted from CP932 to UTF-8 so it reads in the
// test output.
class Messages : public database::DbNotifier {
 public:
  void ShowMessage(const std::string& text) override { ADD_FAILURE() << platform::Cp932ToUtf8(text); }
};

// No data items: the sample rules read only the pedigree.
class NoHorseData : public engine::HorseData {
 public:
  // Every item name resolves to -1 and every value to 0, so these rules can compile and run with
  // no database behind them.
  int DataItemIndex(std::string_view) const override { return -1; }
  double DataItemValue(int, int) const override { return 0.0; }
  std::string NameByIdText(std::string_view) const override { return ""; }
};

// Walks the rule tree depth first. Each clause's PredicateIndex is looked up in the vocabulary
// list for its subject's ValType, or in the subjectless list when the clause has no subject, and
// that predicate's No is recorded; at() throws if an index falls outside the list.
void CollectPredicates(const engine::TRule& rule, std::set<int>& used) {
  for (const engine::Clause& clause : rule.Clauses) {
    const int valType = clause.Subject != nullptr ? clause.Subject->ValType : engine::TObjectF::SubjectlessList;
    used.insert(engine::TObjectF::Instance().List(valType).at(clause.PredicateIndex)->No);
  }
  for (const auto& child : rule.Children) CollectPredicates(*child, used);
}

// The sample shows a rule author every verb at work.
TEST(SampleRulesTest, UseEveryPredicate) {
  NoHorseData data;
  engine::RuleEngine rules(data);
  const std::string bytes = sample_rules::SampleRuleFile();
  // On failure the compile error lines are printed beside the status.
  ASSERT_EQ(rules.LoadBytes(bytes), engine::RuleEngine::Status::Ready)
      << ::testing::PrintToString(rules.Log().ErrorLines());
  std::set<int> used;
  CollectPredicates(*rules.Root(), used);
  std::vector<int> missing;
  // Every vocabulary word whose No no clause uses is listed, so the failure names the unused
  // predicates.
  for (const engine::TObjWord& word : engine::TObjectF::Instance().All()) {
    if (!used.count(word.No)) missing.push_back(word.No);
  }
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

TEST(SampleRulesTest, GradeTheSampleHorsesVariously) {
  std::string pattern = (std::filesystem::temp_directory_path() / "marebook-sample-rules-XXXXXX").string();
  const std::filesystem::path folder = ::mkdtemp(pattern.data());
  sample_data::SampleOptions options;
  // Smallest population the generator allows keeps the test quick; a fixed seed, 7, makes each run
  // see the same horses.
  options.horses = sample_data::kMinimumHorses;
  sample_data::WriteSampleFolder(folder, sample_data::GeneratePopulation(options), 7);
  sample_rules::WriteSampleRules(folder);

  Messages messages;
  {
    database::TDbF db(folder, messages);
    engine::DbHorseData data(db);
    engine::RuleEngine rules(data);
    ASSERT_EQ(rules.LoadFile(folder / "Rule.kb"), engine::RuleEngine::Status::Ready)
        << ::testing::PrintToString(rules.Log().ErrorLines());

    std::vector<int> ids;
    db.GetAllIds(ids, false);
    std::map<std::string, int> grades;
    std::set<std::string> marks[8];
    int withLeader = 0;
    for (int id : ids) {
      db.BuildPedigree(id);
      database::TCrossTbl tbl(db, platform::IdText(id));
      engine::ResultSlots slots;
      // ASSERT stops the whole test at the first horse that cannot be evaluated, rather than
      // repeating the failure for every horse.
      ASSERT_TRUE(rules.Evaluate(tbl, platform::IdText(id), "", slots));
      EXPECT_TRUE(rules.Log().ErrorLines().empty());
      // Counts horses per grade text in slot 0, so grades.size() is the number of distinct grades
      // seen.
      ++grades[slots[0]];
      // The eight marks sit in these result slots. ParseIntOr gives 0 for empty or non-numeric
      // text, so a missing mark fails the 1 to 5 check.
      const int markSlots[8] = {1, 3, 5, 7, 9, 15, 18, 20};
      for (int i = 0; i < 8; ++i) {
        const int mark = platform::ParseIntOr(slots[markSlots[i]], 0);
        EXPECT_TRUE(mark >= 1 && mark <= 5) << id << " mark " << i + 1;
        marks[i].insert(slots[markSlots[i]]);
      }
      const int grade = platform::ParseIntOr(slots[0], 0);
      EXPECT_TRUE(grade >= 1 && grade <= 7) << id;
      // A non-empty slot 2 counts as a horse with a leader.
      if (!slots[2].empty()) ++withLeader;
    }
    // Variety checks: at least 5 distinct grades, at least 3 distinct values for each mark, and a
    // leader for more than a quarter of the horses (with 400 horses, more than 100).
    EXPECT_GE(grades.size(), 5u) << ::testing::PrintToString(grades);
    for (const auto& seen : marks) EXPECT_GE(seen.size(), 3u) << ::testing::PrintToString(seen);
    EXPECT_GT(withLeader, static_cast<int>(ids.size()) / 4);
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
