// The sample as the program's database form sees it: modern horses come
// with crosses and the records show real data.
#include <gtest/gtest.h>

#include <unistd.h>

#include "database/cross_table.h"
#include "database/db_form.h"
#include "platform/text.h"
#include "sample/data/sample_tables.h"

namespace sample_data {
namespace {

namespace fs = std::filesystem;
using platform::Sjis;

// Any message the form shows fails the test, converted from CP932 to UTF-8 so the failure text is
// readable.
class SilentNotifier : public database::DbNotifier {
 public:
  void ShowMessage(const std::string& text) override { ADD_FAILURE() << platform::Cp932ToUtf8(text); }
};

class SampleDatabaseForm : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The process id in the name keeps suites run in separate processes from sharing one folder.
    folder_ = new fs::path(fs::path(testing::TempDir()) / ("sample_form_" + std::to_string(getpid())));
    // Built and written once for the whole suite; each test opens its own TDbF over the same
    // folder, and TearDownTestSuite removes it.
    population_ = new Population(GeneratePopulation({.horses = 8000, .seed = 3}));
    WriteSampleFolder(*folder_, *population_, 3);
  }
  static void TearDownTestSuite() {
    fs::remove_all(*folder_);
    delete folder_;
    delete population_;
  }

  static fs::path* folder_;
  static Population* population_;
  SilentNotifier notifier_;
};

fs::path* SampleDatabaseForm::folder_ = nullptr;
Population* SampleDatabaseForm::population_ = nullptr;

TEST_F(SampleDatabaseForm, MostModernHorsesHaveMainCrosses) {
  database::TDbF db(*folder_, notifier_);
  int built = 0;
  int crossed = 0;
  int influenced = 0;
  for (const Horse& horse : population_->horses) {
    // Only horses from 2000 on whose id is a multiple of seven get a pedigree built, so at most
    // about 1143 of the 8000 are checked.
    if (horse.year < 2000 || horse.id % 7 != 0) continue;
    db.BuildPedigree(horse.id);
    const database::TCrossTbl cross(db, platform::IdText(horse.id));
    ++built;
    crossed += cross.MainCount > 0;
    // A bool adds one when the four Influence values sum above zero.
    influenced += cross.Influence[0] + cross.Influence[1] + cross.Influence[2] + cross.Influence[3] > 0;
  }
  ASSERT_GT(built, 200);
  // Multiplying before dividing keeps the threshold exact: with 300 built, more than 240 must have
  // main crosses.
  EXPECT_GT(crossed, built * 8 / 10);
  EXPECT_GT(influenced, built * 7 / 10);
}

TEST_F(SampleDatabaseForm, RecordsShowNamesSexesAndData) {
  database::TDbF db(*folder_, notifier_);
  int geldings = 0;
  int withTrainer = 0;
  int withAffiliation = 0;
  int withFirstWin = 0;
  int withBroodmareSire = 0;
  for (const Horse& horse : population_->horses) {
    if (horse.year < 1990 || horse.year > 2020) continue;
    database::HorseRecord record;
    db.GetHorseRecord(horse.id, record);
    // ASSERT stops at the first record whose name or year text differs from the generated horse.
    ASSERT_EQ(record[0], horse.name);
    ASSERT_EQ(record[2], std::to_string(horse.year));
    // The literal is turned into Shift JIS before comparing, since the record's text is held in
    // that form.
    geldings += record[3] == Sjis("ｾﾝ");
    withBroodmareSire += !record[6].empty();
    withTrainer += !record[7].empty();
    withAffiliation += !record[8].empty();
    withFirstWin += !record[11].empty();
  }
  EXPECT_GT(geldings, 50);
  EXPECT_GT(withBroodmareSire, 1000);
  EXPECT_GT(withTrainer, 1000);
  EXPECT_GT(withAffiliation, 1000);
  EXPECT_GT(withFirstWin, 300);
}

}  // namespace
}  // namespace sample_data
