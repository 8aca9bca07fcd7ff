// The rebuild over a real sample database and the sample rules: the files
// are the same whatever the number of workers and agree with evaluating
// each horse the way the windows do, and an interrupt leaves the horses
// counted. Its workers share the form's tables, which is what the thread
// sanitizer run of the test command watches.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>

#include "engine/eval_data_fakes.h"
#include "engine/eval_driver_backend.h"
#include "tools/sample_data/sample_population.h"
#include "tools/sample_data/sample_tables.h"
#include "tools/sample_rules/sample_rules.h"

namespace engine {
namespace {

using testing::ReadBytes;
using testing::RecordingNotifier;
using testing::TempFolder;
using testing::WriteBytes;

class Messages : public database::DbNotifier {
 public:
  void ShowMessage(const std::string& text) override { shown.push_back(text); }
  std::vector<std::string> shown;
};

class Steps : public RebuildObserver {
 public:
  std::function<void(int)> afterHorse;
  std::vector<std::string> notices;
  int count = 0;
  void Progress(int done, int, std::int64_t) override {
    ++count;
    if (afterHorse) afterHorse(done);
  }
  void Notify(const std::string& text) override { notices.push_back(text); }
};

struct Files {
  std::string main, user;
};

// The sample database of the fewest horses the generator makes, with the
// sample rules, and user horses bred from its horses, one of them deleted
// again so the user file has a gap.
class RebuildSampleTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder;
    sample_data::SampleOptions options;
    options.horses = sample_data::kMinimumHorses;
    sample_data::WriteSampleFolder(Folder(), sample_data::GeneratePopulation(options), 7);
    sample_rules::WriteSampleRules(Folder());
    Messages messages;
    database::TDbF db(Folder(), messages);
    std::vector<int> ids;
    db.GetAllIds(ids, false);
    for (std::size_t k = 0; k < 6; ++k) {
      db.AddUserHorse(ids[ids.size() - 50 - k], ids[ids.size() - 1 - k], platform::Sjis("新馬"), "", "", "", "",
                      platform::Sjis("牝"), "0", "2023");
    }
    db.DeleteUserHorse(database::FirstUserHorseId + 2);
    ASSERT_TRUE(messages.shown.empty());
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  static const std::filesystem::path& Folder() { return folder_->Path(); }

  RebuildSampleTest() {
    WriteBytes(Folder() / "EVAL_DATA.dat", "");
    WriteBytes(Folder() / "EVAL_DATA2.dat", "");
    // A planned mating of the run: a horse of neither file.
    db.VirtualIdForPair(ShippedIds()[10], ShippedIds()[20]);
  }

  std::vector<int> ShippedIds() const {
    std::vector<int> ids;
    db.GetAllIds(ids, false);
    return ids;
  }

  Files RebuildWith(int workers, Steps& steps) {
    evaluation.Driver().SetRebuildWorkers(workers);
    evaluation.Driver().Rebuild(false, steps);
    evaluation.Driver().Rebuild(true, steps);
    return {ReadBytes(Folder() / "EVAL_DATA.dat"), ReadBytes(Folder() / "EVAL_DATA2.dat")};
  }

  // The record of a horse evaluated as the windows do: the form's own
  // pedigree and an engine of its own.
  std::string WindowRecord(RuleEngine& rules, int id) {
    db.BuildPedigree(id);
    database::TCrossTbl tbl(db, platform::IdText(id));
    ResultSlots slots;
    rules.Evaluate(tbl, platform::IdText(id), "", slots);
    auto bytes = EvalDataRecord::FromSlots(id, slots).Encode();
    return std::string(bytes.data(), bytes.size());
  }

  static TempFolder* folder_;
  Messages messages;
  database::TDbF db{Folder(), messages};
  RecordingNotifier notifier;
  Evaluation evaluation{db, Folder(), notifier};
};

TempFolder* RebuildSampleTest::folder_ = nullptr;

TEST_F(RebuildSampleTest, OneTwoAndSevenWorkersWriteTheSameFilesAsTheWindowsWould) {
  Steps steps;
  const Files one = RebuildWith(1, steps);
  const std::vector<int> shipped = ShippedIds();
  std::vector<int> user;
  db.GetAllIds(user, true);
  ASSERT_EQ(user.size(), 5u);
  EXPECT_EQ(steps.count, static_cast<int>(shipped.size() + user.size()));
  ASSERT_EQ(one.main.size(), shipped.size() * EvalRecordSize);
  ASSERT_EQ(one.user.size(), static_cast<std::size_t>(user.back() - UserHorseIdFirst + 1) * EvalRecordSize);
  EXPECT_EQ(one.user.substr(102 * EvalRecordSize, EvalRecordSize), std::string(EvalRecordSize, '\0'));

  for (int workers : {2, 7}) {
    Steps manySteps;
    const Files many = RebuildWith(workers, manySteps);
    EXPECT_TRUE(manySteps.notices.empty());
    EXPECT_EQ(many.main, one.main) << workers << " workers";
    EXPECT_EQ(many.user, one.user) << workers << " workers";
  }

  DbHorseData data(db);
  RuleEngine rules(data);
  ASSERT_EQ(rules.LoadFile(Folder() / "Rule.kb"), RuleEngine::Status::Ready);
  for (std::size_t i = 0; i < shipped.size(); i += 37) {
    EXPECT_EQ(one.main.substr(i * EvalRecordSize, EvalRecordSize), WindowRecord(rules, shipped[i])) << shipped[i];
  }
  for (int id : user) {
    const std::size_t index = static_cast<std::size_t>(id - UserHorseIdFirst);
    EXPECT_EQ(one.user.substr(index * EvalRecordSize, EvalRecordSize), WindowRecord(rules, id)) << id;
  }
  EXPECT_TRUE(steps.notices.empty());
  EXPECT_TRUE(notifier.shown.empty());
}

// Interrupted after the count showed k horses, the file holds the first k
// records of the whole file, as one worker interrupted there leaves it.
TEST_F(RebuildSampleTest, AnInterruptAtARandomHorseKeepsTheHorsesCounted) {
  Steps steps;
  const std::string whole = RebuildWith(7, steps).main;
  const int total = static_cast<int>(whole.size() / EvalRecordSize);
  std::mt19937 random(::testing::UnitTest::GetInstance()->random_seed());
  for (int workers : {2, 7}) {
    const int stopAt = std::uniform_int_distribution<int>(0, total - 2)(random);
    evaluation.Driver().SetRebuildWorkers(workers);
    Steps interrupting;
    interrupting.afterHorse = [&](int done) {
      if (done == stopAt) evaluation.Driver().RequestInterrupt();
    };
    evaluation.Driver().Rebuild(false, interrupting);
    const std::size_t counted = static_cast<std::size_t>(stopAt) + 1;
    EXPECT_EQ(interrupting.count, static_cast<int>(counted));
    EXPECT_EQ(ReadBytes(Folder() / "EVAL_DATA.dat"), whole.substr(0, counted * EvalRecordSize))
        << workers << " workers, stopped at " << stopAt;
  }
}

}  // namespace
}  // namespace engine
