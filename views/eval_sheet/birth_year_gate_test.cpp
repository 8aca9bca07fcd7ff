// The birth-year gate: horses born before 1990, a missing year, planned
// matings judged by their sire first and their dam only after, and the
// restriction switched off.
#include "views/eval_sheet/birth_year_gate.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/testdata/pedigree_folder.h"
#include "platform/text.h"

namespace views {
namespace {

using platform::Sjis;

class BirthYearGate : public ::testing::Test {
 protected:
  // Looks years up in years_ and logs which horses were asked for.
  RecordOf Records() {
    return [this](int id, database::HorseRecord& rec) {
      asked_.push_back(id);
      rec = {};
      const auto found = years_.find(id);
      if (found != years_.end()) rec[2] = found->second;
    };
  }
  static database::HorseRecord Born(const std::string& year) {
    database::HorseRecord rec;
    rec[2] = year;
    return rec;
  }

  std::map<int, std::string> years_;
  std::vector<int> asked_;
};

TEST_F(BirthYearGate, HorsesBornBefore1990OrWithoutAYear) {
  const std::string tooOld = Sjis("生年が1990年未満の馬のﾛｼﾞｯｸＶ理論評価は、出来ません。");
  const struct {
    bool restriction;
    const char* year;
    int id;
    bool blocked;
  } cases[] = {
      {true, "1989", 100, true},  {true, "1990", 100, false},  {true, "", 100, true},
      {true, "abc", 100, true},   {true, "1985", 900100, true}, {true, "2005", 900100, false},
      {false, "1989", 100, false}, {false, "", 100, false},
  };
  for (const auto& c : cases) {
    const GateResult gate = ApplyBirthYearGate(c.restriction, c.id, Born(c.year), nullptr, Records());
    EXPECT_EQ(gate.Blocked, c.blocked) << c.restriction << " " << c.year << " " << c.id;
    EXPECT_EQ(gate.Message, c.blocked ? tooOld : "") << c.year;
  }
  EXPECT_TRUE(asked_.empty());
}

TEST_F(BirthYearGate, PlannedMatingsByTheirParents) {
  ruletest::PedigreeFolder folder({{10, 0, 0}, {11, 0, 0}});
  const int mating = folder.Db().VirtualIdForPair(10, 11);
  const auto table = folder.Build(mating);
  ASSERT_EQ(table->Ancestors[1][0], 10);
  const std::string parentsTooOld = Sjis("父母の生年が1970年未満の場合は評価できません。");

  // The sire born in 1969 blocks; the dam is never looked at.
  years_ = {{10, "1969"}, {11, "2000"}};
  GateResult gate = ApplyBirthYearGate(true, mating, {}, table.get(), Records());
  EXPECT_TRUE(gate.Blocked);
  EXPECT_EQ(gate.Message, parentsTooOld);
  EXPECT_EQ(asked_, std::vector<int>{10});

  // Both from 1970: evaluated, though the mating has no year of its own.
  years_ = {{10, "1970"}, {11, "1970"}};
  asked_.clear();
  EXPECT_FALSE(ApplyBirthYearGate(true, mating, {}, table.get(), Records()).Blocked);
  EXPECT_EQ(asked_, (std::vector<int>{10, 11}));

  years_ = {{10, "1990"}, {11, "1969"}};
  EXPECT_TRUE(ApplyBirthYearGate(true, mating, {}, table.get(), Records()).Blocked);
  years_ = {{10, "1990"}};  // a dam without a year
  EXPECT_TRUE(ApplyBirthYearGate(true, mating, {}, table.get(), Records()).Blocked);

  asked_.clear();
  EXPECT_FALSE(ApplyBirthYearGate(false, mating, {}, table.get(), Records()).Blocked);
  EXPECT_TRUE(asked_.empty());
}

}  // namespace
}  // namespace views
