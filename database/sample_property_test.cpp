// Over a whole sample database: the pedigree build the program uses gives,
// for every horse, exactly the cache of the step-by-step build that looks
// every ancestor up in the tables and scans the whole grid for each mark;
// and every table reads the same through its primary index, its blocks
// read late, as through a walk of its whole block chain at opening.
#include <gtest/gtest.h>

#include <unistd.h>

#include "database/cross_table.h"
#include "database/db_form.h"
#include "database/testdata/fixture_folder.h"
#include "platform/paradox_table.h"
#include "platform/text.h"
#include "sample/data/sample_tables.h"

namespace database {
namespace {

namespace fs = std::filesystem;

void ExpectSameCache(const PedigreeCache& fast, const PedigreeCache& plain, int id) {
  ASSERT_EQ(fast.Count, plain.Count) << id;
  ASSERT_EQ(fast.FirstGapCrossNo, plain.FirstGapCrossNo) << id;
  ASSERT_EQ(fast.Ancestors, plain.Ancestors) << id;
  ASSERT_EQ(fast.CrossNos, plain.CrossNos) << id;
  for (int i = 0; i < fast.Count; ++i) {
    const PedigreeEntry& a = fast.Occurrences[i];
    const PedigreeEntry& b = plain.Occurrences[i];
    ASSERT_TRUE(a.CrossNo == b.CrossNo && a.Generation == b.Generation && a.Position == b.Position &&
                a.Flag == b.Flag && a.HorseId == b.HorseId)
        << id << " entry " << i;
  }
}

TEST(SamplePropertyTest, FastBuildEqualsTheStepByStepBuildForEveryHorse) {
  const fs::path folder = fs::path(::testing::TempDir()) / ("marebook_property_" + std::to_string(getpid()));
  const auto population = sample_data::GeneratePopulation({.horses = 4000, .seed = 11});
  sample_data::WriteSampleFolder(folder, population, 11);
  testing::RecordingNotifier notifier;
  {
    TDbF db(folder, notifier);
    // A few user horses and planned matings among the shipped ones.
    const auto& horses = population.horses;
    const int last = horses.back().id, previous = horses[horses.size() - 2].id;
    const int user = db.AddUserHorse(last, previous, "U", "", "", "", "", "", "0", "2025");
    db.AddUserHorse(user, previous, "V", "", "", "", "", "", "0", "2026");
    db.VirtualIdForPair(last, previous);
    db.VirtualIdForPair(user, horses[horses.size() / 2].id);

    std::vector<int> ids;
    db.GetAllIds(ids, false);
    db.GetAllIds(ids, true);
    ids.push_back(VirtualIdBase);
    ids.push_back(VirtualIdBase + 2);
    ASSERT_EQ(ids.size(), horses.size() + 4);
    int withCrosses = 0, withGapCrosses = 0;
    for (int id : ids) {
      db.BuildPedigreePlain(id);
      const PedigreeCache plain = db.GetPedigreeCache();
      db.BuildPedigree(id);
      ExpectSameCache(db.GetPedigreeCache(), plain, id);
      TCrossTbl table(db, platform::IdText(id));
      withCrosses += table.MainCount > 0;
      withGapCrosses += table.CrossEntryCount > table.MainCount;
    }
    EXPECT_GT(withCrosses, static_cast<int>(ids.size()) / 2);
    EXPECT_GT(withGapCrosses, 0);
  }
  EXPECT_TRUE(notifier.messages.empty());
  fs::remove_all(folder);
}

// The sample the program ships (30,000 horses): every field of every row of
// the five tables, and every key search, give the same texts and rows when
// the records are found through the index and read as they are needed as
// when the whole chain of blocks is walked at opening.
TEST(SamplePropertyTest, EveryTableReadsTheSameThroughItsIndexAsThroughItsChain) {
  using platform::paradox::Table;
  const fs::path folder = fs::path(::testing::TempDir()) / ("marebook_sources_" + std::to_string(getpid()));
  const sample_data::SampleOptions options;
  sample_data::WriteSampleFolder(folder, sample_data::GeneratePopulation(options), options.seed);
  for (std::string_view name : {TDbF::ParFileName, TDbF::QpDataFileName, TDbF::NewDataFileName,
                                TDbF::Par2FileName, TDbF::QpData2FileName}) {
    SCOPED_TRACE(std::string(name));
    const auto walked = Table::OpenWalkingChain(folder, name);
    const auto indexed = Table::Open(folder, name);
    ASSERT_EQ(indexed->RowCount(), walked->RowCount());
    const int fields = static_cast<int>(walked->Fields().size());
    // Searches first, each reading its block before any walk of the rows.
    for (std::size_t i = 0; i < walked->RowCount(); i += 7) {
      const std::string key = walked->RowAt(i).Text(0);
      const auto found = indexed->Find(key);
      ASSERT_TRUE(found) << key;
      ASSERT_EQ(found->Index(), i) << key;
    }
    for (std::size_t i = 0; i < walked->RowCount(); ++i) {
      const auto expected = walked->RowAt(i);
      const auto row = indexed->RowAt(i);
      for (int field = 0; field < fields; ++field) ASSERT_EQ(row.Text(field), expected.Text(field)) << i << " " << field;
    }
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace database
