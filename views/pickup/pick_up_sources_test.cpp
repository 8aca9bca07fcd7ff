// The pick-up page over a real sample database and evaluation driver: a
// row's analysis is the horse's own, and a row whose analysis came from the
// row cache is evaluated on its own pedigree, never on the pedigree of the
// horse built last.
#include "views/pickup/pick_up_sources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "database/db_form.h"
#include "database/horse_id.h"
#include "engine/eval_data_fakes.h"
#include "engine/eval_driver.h"
#include "engine/eval_driver_backend.h"
#include "platform/recording_canvas.h"
#include "platform/text.h"
#include "sample/data/sample_tables.h"
#include "views/eval_data/eval_texts.h"
#include "views/pickup/pick_up_page.h"

namespace views {
namespace {

namespace fs = std::filesystem;

class Silent final : public database::DbNotifier, public engine::EvalNotifier, public ChefDeRaceNotifier {
 public:
  void ShowMessage(const std::string& text) override { shown.push_back(text); }
  std::vector<std::string> shown;
};

// Rules that note which horse's pedigree the database held when they ran,
// and grade each horse by its ID.
class CheckingRules final : public engine::EvalRules {
 public:
  explicit CheckingRules(const database::TDbF& db) : db_(db) {}
  Load LoadFile(const fs::path&) override { return Load::Ready; }
  bool Ready() const override { return true; }
  void Release() override {}
  void Run(int horseId, std::string_view, std::string_view, engine::ResultSlots& slots) override {
    runs.emplace_back(horseId, db_.GetPedigreeCache().BuiltId);
    slots[0] = std::to_string(GradeOf(horseId));
  }
  // The list never rebuilds.
  std::unique_ptr<engine::EvalWorker> MakeWorker() override { return nullptr; }
  static int GradeOf(int id) { return 1 + id % 7; }

  std::vector<std::pair<int, int>> runs;  // (horse, horse built last)

 private:
  const database::TDbF& db_;
};

class PickUpSampleTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new fs::path(fs::path(::testing::TempDir()) / ("pick_up_sources_" + std::to_string(::getpid())));
    fs::remove_all(*folder_);
    sample_data::WriteSampleFolder(*folder_, sample_data::GeneratePopulation({.horses = 4000, .seed = 3}), 3);
    // Empty stored evaluations, so every evaluation runs the rules.
    engine::testing::WriteBytes(*folder_ / "EVAL_DATA.dat", "");
    engine::testing::WriteBytes(*folder_ / "EVAL_DATA2.dat", "");
  }
  static void TearDownTestSuite() {
    fs::remove_all(*folder_);
    delete folder_;
  }

  // The most recent horses of the sample, which have full pedigrees.
  std::vector<int> RecentHorses(std::size_t count) {
    std::vector<int> ids;
    db.GetAllIds(ids, false);
    return {ids.end() - static_cast<std::ptrdiff_t>(count), ids.end()};
  }

  static fs::path* folder_;
  Silent notices;
  database::TDbF db{*folder_, notices};
  engine::DatabaseEvalHorses horses{db};
  CheckingRules rules{db};
  engine::TEvalF driver{*folder_, horses, rules, notices};
  ChefDeRaceList sdList{*folder_ / kChefDeRaceFileName, notices};
  DbPickUpSources sources{db, driver, sdList};
};

fs::path* PickUpSampleTest::folder_ = nullptr;

TEST_F(PickUpSampleTest, KnowsTheTablesHorsesAndThisRunsMatingsOnly) {
  const std::vector<int> recent = RecentHorses(2);
  EXPECT_TRUE(sources.IsKnown(recent[0]));
  EXPECT_FALSE(sources.IsKnown(899999));
  EXPECT_FALSE(sources.IsKnown(database::VirtualIdBase));  // no mating made yet
  EXPECT_TRUE(sources.IsKnown(db.VirtualIdForPair(recent[0], recent[1])));
}

TEST_F(PickUpSampleTest, ARowsAnalysisIsItsOwnHorses) {
  for (int id : RecentHorses(3)) {
    const PickUpRowCache row = sources.Analyse(id);
    const auto [sire, dam] = db.ParentsOf(id);
    EXPECT_EQ(row.SireId, sire);
    EXPECT_EQ(row.DamId, dam);
    EXPECT_EQ(row.BroodmareSireId, db.ParentsOf(dam).first);
    EXPECT_LE(row.LowClass, 4);
    EXPECT_GE(row.HighClass, 2);
  }
}

TEST_F(PickUpSampleTest, ACachedRowIsEvaluatedOnItsOwnPedigree) {
  const std::vector<int> ids = RecentHorses(4);
  platform::StringList list;
  for (int id : ids) list.push_back({db.GetPickUpName(id), id});
  const platform::gui::OptionWords options = platform::gui::StartupPickUpOptions();  // the logic evaluation
  PickUpPage page(sources);
  auto draw = [&] {
    platform::RecordingCanvas canvas;
    page.RenderPickUpPage(canvas, {list, "", 0, options, false}, kPickUpPageWidth, kPickUpPageHeight, 0, 0);
    return canvas;
  };

  draw();
  ASSERT_EQ(rules.runs.size(), ids.size());
  // The driver forgets its answers (as after a deletion); the row cache
  // still holds every analysis, so this draw builds no pedigree for its
  // rows, and the last one built is the last horse's.
  driver.ForgetCachedResults(ids);
  rules.runs.clear();
  const platform::RecordingCanvas canvas = draw();

  ASSERT_EQ(rules.runs.size(), ids.size());
  for (const auto& [horse, built] : rules.runs) EXPECT_EQ(built, horse);
  // And each row shows its own horse's grade.
  for (int id : ids) {
    const auto& grade = GradeText(std::to_string(CheckingRules::GradeOf(id)));
    EXPECT_NE(canvas.FindText(grade), nullptr) << id;
  }
}

// The rows are evaluated at every draw, also on a page that shows the
// official evaluation, so a rule file that cannot be used is reported
// there too.
TEST_F(PickUpSampleTest, ARuleFileThatCannotBeUsedIsReportedFromTheOfficialView) {
  const fs::path rulesFolder = fs::path(::testing::TempDir()) / ("pick_up_rules_" + std::to_string(::getpid()));
  fs::create_directories(rulesFolder);
  engine::testing::WriteBytes(rulesFolder / "Rule.kb", "this is no rule tree");
  engine::testing::WriteBytes(rulesFolder / "EVAL_DATA.dat", "");
  engine::testing::WriteBytes(rulesFolder / "EVAL_DATA2.dat", "");
  {
    engine::Evaluation evaluation(db, rulesFolder, notices);
    DbPickUpSources realSources{db, evaluation.Driver(), sdList};
    PickUpPage page(realSources);
    platform::gui::OptionWords options = platform::gui::StartupPickUpOptions();
    options[platform::gui::PickUpOptionWord::ShownEvaluation] = platform::gui::OfficialEvaluation;
    const int id = RecentHorses(1).front();
    const platform::StringList list = {{db.GetPickUpName(id), id}};
    platform::RecordingCanvas canvas;
    page.RenderPickUpPage(canvas, {list, "", 0, options, false}, kPickUpPageWidth, kPickUpPageHeight, 0, 0);
    EXPECT_NE(canvas.FindText(platform::Sjis(" [公式Ｖ理論評価]")), nullptr);
  }
  EXPECT_NE(std::find(notices.shown.begin(), notices.shown.end(), platform::Sjis("ルールの初期化に失敗しました。")),
            notices.shown.end());
  fs::remove_all(rulesFolder);
}

}  // namespace
}  // namespace views
