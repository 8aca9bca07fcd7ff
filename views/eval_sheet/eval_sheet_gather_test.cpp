// Gathering a horse's sheet: the gate decides whether the evaluation runs
// and whether the notice is shown, while the official data and the Dosage
// are gathered in every case.
#include "views/eval_sheet/eval_sheet_gather.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/testdata/pedigree_folder.h"
#include "platform/text.h"

namespace views {
namespace {

class FakeSources final : public EvalSources {
 public:
  void GetHorseRecord(int id, database::HorseRecord& rec) override {
    rec = {};
    if (auto found = years.find(id); found != years.end()) rec[2] = found->second;
  }
  OfficialData ReadOfficial(int id) override {
    OfficialData data;
    data.Official[0] = "3";
    data.Turf[4] = "4";
    data.Dirt[8] = "2";
    officialAsked.push_back(id);
    return data;
  }
  void Evaluate(int id, engine::ResultSlots& out) override {
    evaluated.push_back(id);
    out = {};
    out[0] = "5";
  }
  const ChefDeRaceList& SdList() override { return list; }

  std::map<int, std::string> years;
  std::vector<int> officialAsked;
  std::vector<int> evaluated;
  // Horse 10 (the sire of the horses below) is a sprinter.
  ChefDeRaceList list = ChefDeRaceList::FromContents("10,Sire,sp\r\n");
};

class GatherEvalSheet_ : public ::testing::Test {
 protected:
  GatherEvalSheet_() : folder_({{100, 10, 11}, {10, 0, 0}, {11, 0, 0}}) { table_ = folder_.Build(100); }

  EvalSheetData Gather(const std::string& year, bool restriction, bool skipWarning) {
    database::HorseRecord rec;
    rec[2] = year;
    return GatherEvalSheet(100, rec, table_.get(), restriction, skipWarning, sources_,
                           [this](const std::string& message) { warnings_.push_back(message); });
  }

  ruletest::PedigreeFolder folder_;
  std::unique_ptr<database::TCrossTbl> table_;
  FakeSources sources_;
  std::vector<std::string> warnings_;
};

TEST_F(GatherEvalSheet_, AnEvaluatedHorse) {
  const EvalSheetData data = Gather("1990", true, false);
  EXPECT_EQ(data.Blocked, 0);
  EXPECT_EQ(sources_.evaluated, std::vector<int>{100});
  EXPECT_EQ(data.Logic[0], "5");
  EXPECT_EQ(data.Official[0], "3");
  EXPECT_EQ(data.Turf[4], "4");
  EXPECT_EQ(data.Dirt[8], "2");
  EXPECT_EQ(data.Dosage.DosagePoints[0], 64);
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(GatherEvalSheet_, AWithheldHorseKeepsItsOfficialDataAndDosage) {
  const EvalSheetData data = Gather("1989", true, true);
  EXPECT_EQ(data.Blocked, 1);
  EXPECT_TRUE(sources_.evaluated.empty());
  EXPECT_EQ(data.Logic, engine::ResultSlots{});
  EXPECT_EQ(data.Official[0], "3");
  EXPECT_EQ(data.Dosage.DosagePoints[0], 64);
  EXPECT_EQ(data.Dosage.DistMin, 1000);
  // The working SkipBirthYearWarning was set: no notice.
  EXPECT_TRUE(warnings_.empty());

  Gather("", true, false);
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_EQ(warnings_[0], platform::Sjis("生年が1990年未満の馬のﾛｼﾞｯｸＶ理論評価は、出来ません。"));

  // Without the restriction every horse is evaluated.
  warnings_.clear();
  EXPECT_EQ(Gather("1989", false, false).Blocked, 0);
  EXPECT_EQ(sources_.evaluated, std::vector<int>{100});
  EXPECT_TRUE(warnings_.empty());
}

}  // namespace
}  // namespace views
