// The relations, conditions and junction generations against the way they
// first stood (database/testdata/reference_queries.h), on inbred sample
// pedigrees and on pedigrees whose entries were bent out of shape by hand:
// both must answer alike for every entry and every list.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <random>

#include "database/cross_vocabulary.h"
#include "database/db_form.h"
#include "database/testdata/fixture_folder.h"
#include "database/testdata/reference_queries.h"
#include "platform/text.h"
#include "sample/data/sample_population.h"
#include "sample/data/sample_tables.h"

namespace database {
namespace {

namespace fs = std::filesystem;

class FixedKeys : public SubjectKeys {
 public:
  explicit FixedKeys(KeyList keys) : keys_(std::move(keys)) {}
  void Collect(int, KeyList& keys) const override { keys = keys_; }

 private:
  KeyList keys_;
};

// A sample stud book; its most inbred later horse and a plainer one, each
// built afresh for a test that may bend it.
class CrossQueryReferenceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new fs::path(fs::temp_directory_path() / ("marebook-queries-" + std::to_string(::getpid())));
    sample_data::WriteSampleFolder(*folder_, sample_data::GeneratePopulation({.horses = 4000, .seed = 9}), 9);
    db_ = new TDbF(*folder_, notifier_);
    std::vector<int> ids;
    db_->GetAllIds(ids, false);
    int most = -1;
    for (std::size_t i = ids.size() - 200; i < ids.size(); ++i) {
      db_->BuildPedigree(ids[i]);
      TCrossTbl tbl(*db_, platform::IdText(ids[i]));
      if (tbl.MainCount > most) most = tbl.MainCount, inbred_ = ids[i];
    }
    for (int id : ids) {
      db_->BuildPedigree(id);
      if (TCrossTbl(*db_, platform::IdText(id)).MainCount >= 60) {
        plain_ = id;
        break;
      }
    }
  }
  static void TearDownTestSuite() {
    delete db_;
    fs::remove_all(*folder_);
    delete folder_;
  }

  static std::unique_ptr<TCrossTbl> Build(int id) {
    db_->BuildPedigree(id);
    return std::make_unique<TCrossTbl>(*db_, platform::IdText(id));
  }

  // Random lists of entries: mostly main entries, some others, now and
  // then no entry at all, often repeated.
  KeyList RandomList(const TCrossTbl& tbl, int size) {
    KeyList keys;
    for (int i = 0; i < size; ++i) {
      const int roll = Pick(100);
      if (roll < 70 && tbl.MainCount > 0) {
        keys.push_back(Pick(tbl.MainCount));
      } else if (roll < 97) {
        keys.push_back(Pick(tbl.EntryCount));
      } else {
        keys.push_back(roll % 2 ? -1 : tbl.EntryCount + 3);
      }
    }
    return keys;
  }
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  // Every query for many entries and lists, old against new.
  void ExpectSameAnswers(const TCrossTbl& tbl) {
    std::vector<int> entries;
    for (int e = -1; e < tbl.EntryCount + 2; e += (e < tbl.MainCount ? 1 : 37)) entries.push_back(e);
    // Relations, with the subject's own list for the last two.
    for (int item = -1; item < TCrossF::ItemCount + 1; ++item) {
      for (int x : entries) {
        if (item >= 43 && Pick(8) != 0) continue;  // the first answers are slow here
        const FixedKeys subject(RandomList(tbl, Pick(3) == 0 ? 60 : 6));
        TCrossF now, first;
        now.ResultList = first.ResultList = {7, 3};
        const int asked = item == -1 ? tbl.Entries[static_cast<std::size_t>(std::max(x, 0))].HorseId : x;
        const KeyList* a = now.SelectRelated(tbl, item, asked, &subject);
        const KeyList* b = reference::SelectRelated(first, tbl, item, asked, &subject);
        ASSERT_EQ(a == nullptr, b == nullptr) << item << " " << x;
        ASSERT_EQ(now.ResultList, first.ResultList) << "item " << item << " entry " << x;
      }
    }
    // Conditions and junction generations, one entry at a time and many
    // entries against one list.
    TCrossF crossF;
    for (int trial = 0; trial < 12; ++trial) {
      const KeyList listed = RandomList(tbl, Pick(3) == 0 ? 80 : Pick(8));
      const KeyList* list = trial == 0 ? nullptr : &listed;
      JunctionGenerations junctions(tbl);
      junctions.SetListed(list);
      for (int condition = -1; condition <= TCrossF::ConditionCount; ++condition) {
        ConditionTest test(tbl, condition);
        test.SetListed(list);
        for (int e : entries) {
          if (Pick(4) != 0) continue;
          ASSERT_EQ(test.Holds(e), reference::TestCondition(tbl, condition, e, list)) << condition << " " << e;
          ASSERT_EQ(crossF.TestCondition(tbl, condition, e, list), test.Holds(e));
        }
      }
      for (int e : entries) {
        const int expected = reference::FindJunctionGeneration(tbl, e, list);
        ASSERT_EQ(junctions.Of(e), expected) << "entry " << e << " trial " << trial;
        ASSERT_EQ(crossF.FindJunctionGeneration(tbl, e, list), expected);
      }
    }
  }

  static fs::path* folder_;
  static TDbF* db_;
  static testing::RecordingNotifier notifier_;
  static int inbred_, plain_;
  std::mt19937 random_{17};
};

fs::path* CrossQueryReferenceTest::folder_ = nullptr;
TDbF* CrossQueryReferenceTest::db_ = nullptr;
testing::RecordingNotifier CrossQueryReferenceTest::notifier_;
int CrossQueryReferenceTest::inbred_ = 0;
int CrossQueryReferenceTest::plain_ = 0;

TEST_F(CrossQueryReferenceTest, InbredPedigreesGiveTheFirstAnswers) {
  for (int id : {inbred_, plain_}) {
    auto tbl = Build(id);
    ASSERT_GT(tbl->MainCount, 50);
    ExpectSameAnswers(*tbl);
  }
}

// Main entries off the grid of generations 1 to 9, out of their
// generation's positions, out of cross-number order, and a main count that
// takes in other entries: no table the builder makes, but the queries must
// still answer as the words define them.
TEST_F(CrossQueryReferenceTest, BentPedigreesGiveTheFirstAnswers) {
  struct Bend {
    int generation, position;
  };
  const std::vector<Bend> bends = {{10, 5}, {11, 2047}, {12, 3}, {0, 0}, {-3, 1}, {3, -1}, {4, 16}, {2, -5}, {30, 7}};
  auto tbl = Build(plain_);
  for (std::size_t i = 0; i < bends.size(); ++i) {
    PedigreeEntry& entry = tbl->Entries[(i * 7) % static_cast<std::size_t>(tbl->MainCount)];
    entry.Generation = bends[i].generation;
    entry.Position = bends[i].position;
  }
  std::swap(tbl->Entries[1].CrossNo, tbl->Entries[static_cast<std::size_t>(tbl->MainCount) - 2].CrossNo);
  tbl->Entries[5].CrossNo = 0;
  ExpectSameAnswers(*tbl);
  // Some generation-gap and other entries counted as main ones.
  tbl->MainCount += 40;
  ExpectSameAnswers(*tbl);
  // Cross numbers below 0 and beyond the small ones the builder hands out:
  // a cross's entries are then searched for in the order, not looked up.
  tbl->Entries[3].CrossNo = 9000;
  tbl->Entries[8].CrossNo = -2;
  tbl->Entries[9].CrossNo = 9000;
  ExpectSameAnswers(*tbl);
}

}  // namespace
}  // namespace database
