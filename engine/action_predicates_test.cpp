// Actions through compiled rules on a built pedigree: the difference, the
// same-blood merge, the block count and half-up rounding of a float that
// lies just below its decimal half, each read from the visible log.
#include <gtest/gtest.h>

#include "engine/db_horse_data.h"
#include "engine/result_log.h"
#include "engine/rule_engine.h"
#include "engine/testdata/pedigree_folder.h"
#include "engine/testdata/rule_writer.h"
#include "platform/text.h"

namespace engine {
namespace {

using ruletest::Rule;

// Predicate numbers in the vocabulary's creation order.
enum No {
  ShowAll = 1, ListAdd = 2, AddRelated = 3, SetNumber = 10, SetDifference = 31, SumBySameBlood = 32,
  SetBlockKinds = 34, RoundHalfUp = 40,
};

// Horse 100: stallion 1 is both its sire's sire (2,0) and its dam's sire
// (2,2), the two main keys 0 and 1, cross 1; key 2 is the sire (1,0).
TEST(ActionPredicatesTest, ActionsThroughCompiledRules) {
  ruletest::PedigreeFolder folder({{100, 10, 11}, {10, 1, 2}, {11, 1, 3}, {1, 50, 51}, {2, 52, 53}, {3, 54, 55}});
  DbHorseData data(folder.Db());
  RuleEngine engine(data);

  auto root = ruletest::Root();
  root.Child(Rule("d", "D", 0).Add("D", 0, SetNumber, "1").Add("D", 0, SetDifference, "3.5").Add("D", 0, ShowAll));
  // Keys 0 and 1 are one blood and merge; the sire's entry stays apart.
  root.Child(Rule("s", "S", 1).Add("S", 1, ListAdd).Add("S", 1, AddRelated, "１代目の父馬")
                 .Add("S", 1, SumBySameBlood, "0").Add("S", 1, ShowAll));
  // Keys 0 and 1 lie in the sire's sire's and the dam's sire's quarters.
  root.Child(Rule("t", "T", 1).Add("T", 1, ListAdd));
  root.Child(Rule("b", "B", 0).Add("B", 0, SetBlockKinds, "T").Add("B", 0, ShowAll));
  // 2.35 as a float is just below 2.35: half up at one place gives 2.3.
  root.Child(Rule("r", "R", 0).Add("R", 0, SetNumber, "2.35").Add("R", 0, RoundHalfUp, "1").Add("R", 0, ShowAll));
  ASSERT_EQ(engine.LoadBytes(ruletest::WriteRuleFile(root)), RuleEngine::Status::Ready);

  engine.Log().Visible = true;
  auto tbl = folder.Build(100);
  ResultSlots slots;
  ASSERT_TRUE(engine.Evaluate(*tbl, platform::IdText(100), "", slots));
  std::vector<std::string> lines;
  for (const auto& line : engine.Log().Lines) lines.push_back(platform::Cp932ToUtf8(line.Text));
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "[     1: (ID:000100)  ]",
                       "  <d : D> = 2.5",
                       "  <s : S> (2) (2,0)H1,(1,0)H10",
                       "  <b : B> = 2",
                       "  <r : R> = 2.3",
                   }));
}

}  // namespace
}  // namespace engine
