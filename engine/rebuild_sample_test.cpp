// The rebuild over real databases and real rules: the files are the same
// whatever the number of workers and agree with evaluating each horse the
// way the windows do, and an interrupt leaves the horses counted. The
// workers share the form's tables; the smaller database's tests are what
// the thread sanitizer run of the test command watches.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <random>

#include "engine/eval_data_fakes.h"
#include "engine/eval_driver_backend.h"
#include "engine/testdata/pedigree_folder.h"
#include "engine/testdata/rule_writer.h"
#include "sample/data/sample_population.h"
#include "sample/data/sample_tables.h"
#include "sample/rules/sample_rules.h"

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
    evaluation.Driver().Rebuild(false, steps, RebuildCommit::WithNext);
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

// A smaller bred database, cheap enough for the thread sanitizer: horses
// whose parents come from the hundred before them, so pedigrees run
// deep and cross often, and user horses with a gap between them.
std::vector<std::array<int, 3>> BredHorses() {
  std::vector<std::array<int, 3>> horses;
  std::mt19937 random(5);
  for (int id = 1; id <= 200; ++id) {
    if (id <= 40) {
      horses.push_back({id, 0, 0});
      continue;
    }
    // Sires have odd IDs, dams even ones, from the 100 horses before.
    auto parent = [&](int parity) {
      int candidate = std::uniform_int_distribution<int>(std::max(1, id - 100), id - 1)(random);
      if (candidate % 2 != parity) candidate = candidate > 1 ? candidate - 1 : candidate + 1;
      return candidate;
    };
    horses.push_back({id, parent(1), parent(0)});
  }
  for (int id : {900100, 900101, 900104}) horses.push_back({id, 151 + id % 7 * 2, 180 + id % 5 * 2});
  return horses;
}

// Rules that read a data item and show a list of names, so the workers
// search the tables at the same time.
std::string NamesAndDataRules() {
  auto root = ruletest::Root();
  root.ValType = 1;
  root.Child(ruletest::Rule("speed", "速度", 2).Add("速度", 2, 2).Add("速度", 2, 11, "SPEED(DB0)").Add("速度", 2, 1));
  root.Child(ruletest::Rule("names", "評価１の評価印", 1).Add("評価１の評価印", 1, 2).Add("評価１の評価印", 1, 1));
  root.Child(ruletest::Rule("grade", "評価ランク", 0).Add("評価ランク", 0, 13, "速度").Add("評価ランク", 0, 1));
  return ruletest::WriteRuleFile(root);
}

// The bred database with the sample rules, and with the rules that read a
// data item.
class RebuildThreadsTest : public ::testing::TestWithParam<bool> {
 protected:
  RebuildThreadsTest() {
    WriteBytes(program.Path() / "Rule.kb", GetParam() ? sample_rules::SampleRuleFile() : NamesAndDataRules());
    WriteBytes(program.Path() / "EVAL_DATA.dat", "");
    WriteBytes(program.Path() / "EVAL_DATA2.dat", "");
  }

  Files RebuildWith(int workers, RebuildObserver& observer) {
    evaluation.Driver().SetRebuildWorkers(workers);
    evaluation.Driver().Rebuild(false, observer, RebuildCommit::WithNext);
    evaluation.Driver().Rebuild(true, observer);
    return {ReadBytes(program.Path() / "EVAL_DATA.dat"), ReadBytes(program.Path() / "EVAL_DATA2.dat")};
  }

  ruletest::PedigreeFolder pedigrees{BredHorses()};
  TempFolder program;
  RecordingNotifier notifier;
  Evaluation evaluation{pedigrees.Db(), program.Path(), notifier};
};

// Interrupted after the count showed k horses, the file holds the first k
// records of the whole file, as one worker interrupted there leaves it.
TEST_P(RebuildThreadsTest, SevenWorkersWriteWhatOneDoesAndAnInterruptKeepsTheHorsesCounted) {
  Steps steps;
  const Files one = RebuildWith(1, steps);
  ASSERT_EQ(one.main.size(), 200 * EvalRecordSize);
  ASSERT_EQ(one.user.size(), 105 * EvalRecordSize);
  const Files seven = RebuildWith(7, steps);
  EXPECT_EQ(seven.main, one.main);
  EXPECT_EQ(seven.user, one.user);
  EXPECT_TRUE(steps.notices.empty());

  std::mt19937 random(::testing::UnitTest::GetInstance()->random_seed());
  for (int workers : {2, 7}) {
    const int stopAt = std::uniform_int_distribution<int>(0, 198)(random);
    evaluation.Driver().SetRebuildWorkers(workers);
    Steps interrupting;
    interrupting.afterHorse = [&](int done) {
      if (done == stopAt) evaluation.Driver().RequestInterrupt();
    };
    evaluation.Driver().Rebuild(false, interrupting);
    const std::size_t counted = static_cast<std::size_t>(stopAt) + 1;
    EXPECT_EQ(interrupting.count, static_cast<int>(counted));
    EXPECT_EQ(ReadBytes(program.Path() / "EVAL_DATA.dat"), one.main.substr(0, counted * EvalRecordSize))
        << workers << " workers, stopped at " << stopAt;
  }
  EXPECT_TRUE(notifier.shown.empty());
  EXPECT_TRUE(pedigrees.messages.empty());
}

// Table damage the rebuild meets, in the shipped horses or only in the
// user's: a run of both rebuilds, as the window and the command run them,
// finds it, says so once beside the table's own message, and leaves both
// stored files byte for byte as they were, with no side file beside them.
TEST(RebuildDamageTest, ADamagedTableLeavesBothFilesByteForByte) {
  struct Case {
    const char* what;
    const char* table;  // the table named in its own message
    std::function<void(const std::filesystem::path&)> beforeOpening;
    std::function<void(const std::filesystem::path&)> betweenFiles;
    bool inUserHorses;  // met only once the shipped file was rebuilt whole
  };
  const Case cases[] = {
      // The rules read a data item of every horse's crosses from a data
      // table one of whose keys is out of order (the rows lie in its first
      // block, ten bytes each).
      {"a data key out of order", "QPDATA.db",
       [](const std::filesystem::path& folder) {
         std::string data = ReadBytes(folder / "QPDATA.db");
         const std::size_t records =
             static_cast<unsigned char>(data[2]) + static_cast<unsigned char>(data[3]) * 256 + 6;
         ASSERT_EQ(data.substr(records + 99 * 10, 6), "000100");
         data.replace(records + 99 * 10, 6, "ZZZZZZ");
         WriteBytes(folder / "QPDATA.db", data);
       },
       nullptr, false},
      // Another program cuts the user table short in place once the
      // shipped file is done.
      {"the user table cut short under the program", "PAR2.db", nullptr,
       [](const std::filesystem::path& folder) { std::filesystem::resize_file(folder / "PAR2.db", 0); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ruletest::PedigreeFolder pedigrees(BredHorses(), c.beforeOpening);
    TempFolder program;
    WriteBytes(program.Path() / "Rule.kb", NamesAndDataRules());
    const std::string oldMain(40 * EvalRecordSize, '\x11');
    const std::string oldUser(5 * EvalRecordSize, '\x22');
    WriteBytes(program.Path() / "EVAL_DATA.dat", oldMain);
    WriteBytes(program.Path() / "EVAL_DATA2.dat", oldUser);
    RecordingNotifier notifier;
    Evaluation evaluation{pedigrees.Db(), program.Path(), notifier};
    evaluation.Driver().SetRebuildWorkers(3);
    Steps steps;
    evaluation.Driver().Rebuild(false, steps, RebuildCommit::WithNext);
    if (c.betweenFiles) c.betweenFiles(pedigrees.Folder());
    evaluation.Driver().Rebuild(true, steps);
    EXPECT_EQ(ReadBytes(program.Path() / "EVAL_DATA.dat"), oldMain);
    EXPECT_EQ(ReadBytes(program.Path() / "EVAL_DATA2.dat"), oldUser);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(program.Path()), {}), 3);
    ASSERT_EQ(pedigrees.messages.size(), 1u);
    EXPECT_NE(pedigrees.messages[0].find(c.table), std::string::npos);
    EXPECT_EQ(steps.notices, std::vector<std::string>{TEvalF::TablesDamagedNotice()});
    if (c.inUserHorses) {
      EXPECT_GE(steps.count, 200);
    } else {
      EXPECT_LT(steps.count, 200);
    }
    EXPECT_LT(steps.count, 203);
  }
}

INSTANTIATE_TEST_SUITE_P(Rules, RebuildThreadsTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "SampleRules" : "NamesAndDataItems"; });

}  // namespace
}  // namespace engine
