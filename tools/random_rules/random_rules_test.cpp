// Random rule files: each one compiles, and a seed always gives the same
// file.
#include "tools/random_rules/random_rules.h"

#include <gtest/gtest.h>

#include "engine/result_log.h"
#include "engine/rule_engine.h"

namespace random_rules {
namespace {

// The engine gets no items, values or names: loading checks only that the rules compile.
class NoHorses : public engine::HorseData {
 public:
  int DataItemIndex(std::string_view) const override { return -1; }
  double DataItemValue(int, int) const override { return 0.0; }
  std::string NameByIdText(std::string_view) const override { return ""; }
};

TEST(RandomRulesTest, EveryFileCompilesAndASeedGivesOneFile) {
  NoHorses data;
  for (std::uint64_t seed = 1; seed <= 200; ++seed) {
    const std::string bytes = RandomRuleFile(seed);
    engine::RuleEngine engine(data);
    // On failure, the seed and the log's error lines.
    ASSERT_EQ(engine.LoadBytes(bytes), engine::RuleEngine::Status::Ready)
        << "seed " << seed << ": " << ::testing::PrintToString(engine.Log().ErrorLines());
    ASSERT_EQ(RandomRuleFile(seed), bytes);
  }
  // Two seeds that differ give different files here.
  EXPECT_NE(RandomRuleFile(1), RandomRuleFile(2));
}

}  // namespace
}  // namespace random_rules
