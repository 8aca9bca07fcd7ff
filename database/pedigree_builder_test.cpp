// Pedigree building, cross numbering and the cross analysis record, on
// small pedigrees that each show one rule.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "database/cross_table.h"
#include "database/db_form.h"
#include "database/pedigree_builder.h"
#include "database/testdata/fixture_folder.h"
#include "platform/text.h"

namespace database {
namespace {

using platform::IdText;
using testing::FixtureFolder;
using testing::RecordingNotifier;
using ::testing::ElementsAre;

struct Occ {
  int cross, generation, position, horse;
  bool operator==(const Occ&) const = default;
};
void PrintTo(const Occ& o, std::ostream* os) {
  *os << "(" << o.cross << ", " << o.generation << ", " << o.position << ", " << o.horse << ")";
}

class PedigreeTest : public ::testing::Test {
 protected:
  TDbF& Open(std::string_view pedigree) {
    folder.AddPedigree(pedigree);
    folder.Write();
    db = std::make_unique<TDbF>(folder.Path(), notifier);
    return *db;
  }

  // Builds both ways, checks they agree, and gives the occurrences.
  std::vector<Occ> Crosses(int id) {
    db->BuildPedigreePlain(id);
    const PedigreeCache plain = db->GetPedigreeCache();
    db->BuildPedigree(id);
    const PedigreeCache& fast = db->GetPedigreeCache();
    EXPECT_EQ(fast.Count, plain.Count);
    EXPECT_EQ(fast.FirstGapCrossNo, plain.FirstGapCrossNo);
    EXPECT_EQ(fast.CrossNos, plain.CrossNos);
    EXPECT_EQ(fast.Ancestors, plain.Ancestors);
    std::vector<Occ> out;
    for (const auto& e : fast.Occurrences) {
      EXPECT_EQ(e.Flag, 0);
      out.push_back({e.CrossNo, e.Generation, e.Position, e.HorseId});
    }
    EXPECT_EQ(static_cast<int>(out.size()), fast.Count);
    return out;
  }

  FixtureFolder folder;
  RecordingNotifier notifier;
  std::unique_ptr<TDbF> db;
};

TEST_F(PedigreeTest, HorseWithoutCrosses) {
  Open("100: 10 11\n10: 20 21\n11: 22 23");
  EXPECT_TRUE(Crosses(100).empty());
  const auto& cache = db->GetPedigreeCache();
  EXPECT_EQ(cache.FirstGapCrossNo, 1);
  EXPECT_EQ(cache.Ancestors[1][0], 10);
  EXPECT_EQ(cache.Ancestors[2][3], 23);

  TCrossTbl table(*db, "000100");
  EXPECT_EQ(table.MainCount, 0);
  EXPECT_EQ(table.CrossEntryCount, 0);
  EXPECT_EQ(table.CrossNoEnd, 1);
  EXPECT_EQ(table.FirstGapCrossNo, 1);
  EXPECT_EQ(table.EntryCount, TCrossTbl::AllPositions);
  for (int i = 0; i < table.EntryCount; ++i) EXPECT_EQ(table.Entries[i].CrossNo, 0);
  EXPECT_THAT(table.Influence, ElementsAre(0, 0, 0, 0));
  EXPECT_THAT(table.BlockRank, ElementsAre(0, 1, 2, 3));
  EXPECT_EQ(table.IdText, "000100");
}

// 50 is the sire's sire and the dam's sire; his parents 60 and 61 (who
// have parents of their own) occur under both and are dropped.
constexpr std::string_view kSameSireOfBothParents = R"(
  100: 10 11
  10: 50 12
  11: 50 13
  50: 60 61
  60: 70 71
  61: 72 73
)";

TEST_F(PedigreeTest, SameStallionAsSiresSireAndDamsSireIsOneMainCross) {
  Open(kSameSireOfBothParents);
  EXPECT_THAT(Crosses(100), ElementsAre(Occ{1, 2, 0, 50}, Occ{1, 2, 2, 50}));
  EXPECT_EQ(db->GetPedigreeCache().FirstGapCrossNo, 2);

  TCrossTbl table(*db, "000100");
  EXPECT_EQ(table.MainCount, 2);
  EXPECT_EQ(table.CrossEntryCount, 2);
  EXPECT_EQ(table.CrossNoEnd, 2);
  EXPECT_EQ(table.EntryCount, TCrossTbl::AllPositions);
  EXPECT_THAT(table.Influence, ElementsAre(5, 0, 5, 0));
  EXPECT_THAT(table.BlockRank, ElementsAre(0, 2, 1, 3));
  EXPECT_EQ(table.FindMainEntry(2, 2), 1);
  EXPECT_EQ(table.FindMainEntry(2, 1), -1);
  EXPECT_EQ(table.CrossNos[2][0], 1);
  EXPECT_EQ(table.CrossNos[3][0], 0);
  // The first non-cross entry is generation 1, position 0.
  EXPECT_EQ(table.Entries[2].Generation, 1);
  EXPECT_EQ(table.Entries[2].HorseId, 10);
  EXPECT_EQ(table.Entries[table.FindEntry(3, 0)].HorseId, 60);
}

TEST_F(PedigreeTest, EqualInfluenceRanksTheLowerBlockFirst) {
  // 50 is the sire's dam and the dam's dam: blocks 1 and 3.
  Open("100: 10 11\n10: 12 50\n11: 13 50\n50: 60 61");
  db->BuildPedigree(100);
  TCrossTbl built(*db, "000100");
  EXPECT_THAT(built.Influence, ElementsAre(0, 5, 0, 5));
  EXPECT_THAT(built.BlockRank, ElementsAre(1, 3, 0, 2));
}

// 30 stands at generation 3 on the sire's side; on the dam's side at
// generation 6 (a gap cross) or 5 (a main cross).
TEST_F(PedigreeTest, DistantOccurrencesMakeAGapCross) {
  Open(R"(
    100: 10 11
    10: 20 21
    20: 30 31
    30: 40 41
    11: 22 23
    22: 32 33
    32: 42 43
    42: 52 53
    52: 30 54
  )");
  EXPECT_THAT(Crosses(100), ElementsAre(Occ{1, 3, 0, 30}, Occ{1, 6, 32, 30}));
  EXPECT_EQ(db->GetPedigreeCache().FirstGapCrossNo, 1);

  TCrossTbl table(*db, "000100");
  EXPECT_EQ(table.MainCount, 0);
  EXPECT_EQ(table.CrossEntryCount, 2);
  EXPECT_EQ(table.CrossNoEnd, 2);
  EXPECT_EQ(table.FindMainEntry(3, 0), -1);
  EXPECT_EQ(table.FindEntry(3, 0), 0);
  EXPECT_EQ(table.FindEntry(6, 32), 1);
  EXPECT_THAT(table.Influence, ElementsAre(0, 0, 0, 0));
}

TEST_F(PedigreeTest, OccurrencesTwoGenerationsApartMakeAMainCross) {
  Open(R"(
    100: 10 11
    10: 20 21
    20: 30 31
    30: 40 41
    11: 22 23
    22: 32 33
    32: 30 43
  )");
  EXPECT_THAT(Crosses(100), ElementsAre(Occ{1, 3, 0, 30}, Occ{1, 4, 8, 30}));
  EXPECT_EQ(db->GetPedigreeCache().FirstGapCrossNo, 2);
}

TEST_F(PedigreeTest, RepeatOnOneSideOnlyIsDropped) {
  Open("100: 10 11\n10: 20 21\n20: 50 52\n21: 50 53\n50: 60 61");
  EXPECT_TRUE(Crosses(100).empty());
  EXPECT_EQ(db->GetPedigreeCache().FirstGapCrossNo, 1);
}

TEST_F(PedigreeTest, FullBrothersOnEachSideFormOneCross) {
  Open("100: 10 11\n10: 20 12\n11: 22 13\n20: 50 51\n22: 50 51");
  EXPECT_THAT(Crosses(100), ElementsAre(Occ{1, 2, 0, 20}, Occ{1, 2, 2, 22}));
}

TEST_F(PedigreeTest, SwappedGrandparentsStillMatch) {
  // 20 is out of (30 x 31) by (32 x 33); 22 out of (32 x 33) by (30 x 31).
  Open(R"(
    100: 10 11
    10: 20 12
    11: 22 13
    20: 40 41
    40: 30 31
    41: 32 33
    22: 42 43
    42: 32 33
    43: 30 31
  )");
  // 40 and 43, and 41 and 42, are also full brothers, but inside cross 1.
  EXPECT_THAT(Crosses(100), ElementsAre(Occ{1, 2, 0, 20}, Occ{1, 2, 2, 22}));
}

TEST_F(PedigreeTest, AncestorWithUnknownDamIsNeverACross) {
  Open("100: 10 11\n10: 50 12\n11: 50 13\n50: 60 999999");
  EXPECT_TRUE(Crosses(100).empty());
  EXPECT_EQ(db->GetPedigreeCache().Ancestors[3][1], 999999);
  EXPECT_EQ(db->GetPedigreeCache().Ancestors[4][2], 0);
}

// A table may hold a row for 999999 with parents. The unknown ancestor
// still has none: 10 and 11 (sons of the full brothers 20 and 21, each out
// of an unknown dam) share no grandparent quartet through it, and 999999
// never becomes a cross itself, though two other horses have the parents
// its row names.
TEST_F(PedigreeTest, TheUnknownAncestorNeverHasParentsWhateverItsRowSays) {
  Open(R"(
    100: 10 11
    10: 20 999999
    11: 21 999999
    20: 40 41
    21: 40 41
    999999: 30 31
    12: 30 31
    101: 12 11
  )");
  EXPECT_THAT(Crosses(100), ElementsAre(Occ{1, 2, 0, 20}, Occ{1, 2, 2, 21}));
  const auto& cache = db->GetPedigreeCache();
  EXPECT_EQ(cache.Ancestors[2][1], 999999);
  EXPECT_EQ(cache.Ancestors[3][2], 0);
  EXPECT_EQ(cache.Ancestors[3][3], 0);
  EXPECT_EQ(cache.CrossNos[1][0], 0);
  EXPECT_EQ(cache.CrossNos[1][1], 0);
  // 12 has the parents 999999's row names; that does not make them one cross.
  EXPECT_TRUE(Crosses(101).empty());
}

// Parent fields are texts; only a whole number (blanks and a sign allowed
// around it) names a parent, anything else is no parent at all.
TEST_F(PedigreeTest, ParentTextsAreReadWholeOrAsNoParent) {
  struct Case {
    const char* text;
    int parent;
  };
  const Case cases[] = {{"000027", 27}, {" 00027", 27}, {"00027 ", 27}, {"+00027", 27}, {"-00027", -27},
                        {"12a", 0},     {"", 0},        {"a12", 0},     {"1 2", 0},     {"0x1B", 0}};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    testing::FixtureHorse horse;
    horse.id = 200 + static_cast<int>(i);
    horse.sire = cases[i].text;
    horse.dam = "000027";
    folder.AddHorse(horse);
  }
  folder.AddPedigree("27: 0 0");
  Open("");
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    Crosses(200 + static_cast<int>(i));
    EXPECT_EQ(db->GetPedigreeCache().Ancestors[1][0], cases[i].parent) << '"' << cases[i].text << '"';
    EXPECT_EQ(db->GetPedigreeCache().Ancestors[1][1], 27);
  }
}

// E (5) is the sire and the dam's dam's sire; E is himself inbred to X (7),
// the sire of both his parents. Every occurrence of X, and of E's parents,
// lies inside the enclosing cross E, so only E remains.
TEST_F(PedigreeTest, CrossesInsideOneEnclosingCrossAreDropped) {
  Open(R"(
    100: 5 6
    5: 8 9
    8: 7 30
    9: 7 31
    7: 40 41
    6: 32 33
    33: 5 34
  )");
  EXPECT_THAT(Crosses(100), ElementsAre(Occ{1, 1, 0, 5}, Occ{1, 3, 6, 5}));
  TCrossTbl table(*db, "000100");
  EXPECT_EQ(table.MainCount, 2);
  EXPECT_EQ(table.FirstGapCrossNo, 2);
}

TEST_F(PedigreeTest, NegativeAncestorInACrossBeepsOncePerOccurrence) {
  Open("100: 10 11\n10: -3 12\n11: -3 13\n-3: 60 61");
  EXPECT_THAT(Crosses(100), ElementsAre(Occ{1, 2, 0, -3}, Occ{1, 2, 2, -3}));
  EXPECT_EQ(notifier.beeps, 4);  // two occurrences, built both ways
  // Negative IDs outside crosses stay silent.
  Open("200: -5 11");
  notifier.beeps = 0;
  db->BuildPedigree(200);
  EXPECT_EQ(notifier.beeps, 0);
  EXPECT_TRUE(notifier.messages.empty());
}

TEST_F(PedigreeTest, PlannedMatingBuildsFromItsPair) {
  Open(kSameSireOfBothParents);
  const int mating = db->VirtualIdForPair(10, 11);
  EXPECT_THAT(Crosses(mating), ElementsAre(Occ{1, 2, 0, 50}, Occ{1, 2, 2, 50}));
  EXPECT_EQ(db->GetPedigreeCache().Ancestors[1][0], 10);
  EXPECT_EQ(db->GetPedigreeCache().Ancestors[1][1], 11);
}

TEST_F(PedigreeTest, HorseInNoTableAndStaleMatingIdsHaveNoAncestors) {
  Open(kSameSireOfBothParents);
  db->VirtualIdForPair(10, 11);
  for (int id : {555, 1000001, 1000002, 0}) {
    EXPECT_TRUE(Crosses(id).empty()) << id;
    for (int g = 1; g <= 9; ++g) {
      for (int p = 0; p < (1 << g); ++p) ASSERT_EQ(db->GetPedigreeCache().Ancestors[g][p], 0) << id;
    }
  }
}

TEST_F(PedigreeTest, UserHorsesTakeParentsFromTheUserTable) {
  Open("900100: 10 11\n10: 50 12\n11: 50 13\n50: 60 61\n900101: 900100 11");
  EXPECT_THAT(Crosses(900100), ElementsAre(Occ{1, 2, 0, 50}, Occ{1, 2, 2, 50}));
  // 900101 is out of 900100's dam: 11 at (2,1) and (1,1).
  EXPECT_THAT(Crosses(900101), ElementsAre(Occ{1, 1, 1, 11}, Occ{1, 2, 1, 11}, Occ{2, 2, 2, 50},
                                           Occ{2, 3, 0, 50}, Occ{2, 3, 2, 50}));
}

TEST_F(PedigreeTest, CrossTableBeforeAnyBuildIsEmpty) {
  Open(kSameSireOfBothParents);
  TCrossTbl table(*db, "000100");
  EXPECT_EQ(table.MainCount, 0);
  EXPECT_EQ(table.CrossEntryCount, 0);
  EXPECT_EQ(table.FirstGapCrossNo, 1);
  EXPECT_EQ(table.CrossNoEnd, 1);
  EXPECT_EQ(table.EntryCount, TCrossTbl::AllPositions);
  for (const auto& row : table.Ancestors) {
    for (int id : row) ASSERT_EQ(id, 0);
  }
}

void ExpectSameTable(const TCrossTbl& read, const TCrossTbl& fresh, int id) {
  EXPECT_EQ(read.IdText, fresh.IdText) << id;
  EXPECT_EQ(read.EntryCount, fresh.EntryCount) << id;
  EXPECT_EQ(read.MainCount, fresh.MainCount) << id;
  EXPECT_EQ(read.CrossEntryCount, fresh.CrossEntryCount) << id;
  EXPECT_EQ(read.CrossNoEnd, fresh.CrossNoEnd) << id;
  EXPECT_EQ(read.FirstGapCrossNo, fresh.FirstGapCrossNo) << id;
  ASSERT_EQ(read.Entries.size(), fresh.Entries.size()) << id;
  for (std::size_t i = 0; i < fresh.Entries.size(); ++i) {
    const PedigreeEntry& a = read.Entries[i];
    const PedigreeEntry& b = fresh.Entries[i];
    ASSERT_TRUE(a.CrossNo == b.CrossNo && a.Generation == b.Generation && a.Position == b.Position &&
                a.Flag == b.Flag && a.HorseId == b.HorseId)
        << id << " entry " << i;
  }
  EXPECT_EQ(read.Influence, fresh.Influence) << id;
  EXPECT_EQ(read.BlockRank, fresh.BlockRank) << id;
  EXPECT_EQ(read.Ancestors, fresh.Ancestors) << id;
  EXPECT_EQ(read.CrossNos, fresh.CrossNos) << id;
  for (int g = 1; g <= 9; ++g) {
    for (int p = 0; p < (1 << g); ++p) ASSERT_EQ(read.FindMainEntry(g, p), fresh.FindMainEntry(g, p)) << id;
  }
}

// A rebuild's worker builds with a builder of its own and reads horse after
// horse into one table: each read gives what a new table of the form's
// build gives (fewer entries after more, nothing built after something),
// and the form's own pedigree is left as it was.
TEST_F(PedigreeTest, AWorkersBuilderAndReusedTableGiveWhatTheFormGives) {
  Open(std::string(kSameSireOfBothParents) + "200: 5 6\n5: 8 9\n8: 7 30\n9: 7 31\n7: 40 41\n6: 32 33\n33: 5 34\n"
                                             "400: 12 13\n");
  PedigreeBuilder worker(*db);
  TCrossTbl reused(worker.Cache(), "");
  db->BuildPedigree(400);
  for (int id : {200, 100, 400, 555, 200}) {
    worker.Build(id);
    reused.Read(worker.Cache(), IdText(id));
    EXPECT_EQ(db->GetPedigreeCache().BuiltId, 400);
    db->BuildPedigree(id);
    ExpectSameTable(reused, TCrossTbl(*db, IdText(id)), id);
    db->BuildPedigree(400);
  }
  EXPECT_EQ(worker.NegativeOccurrences(), 0);

  PedigreeBuilder unbuilt(*db);
  reused.Read(unbuilt.Cache(), "000100");
  ExpectSameTable(reused, TCrossTbl(unbuilt.Cache(), "000100"), 0);
}

TEST_F(PedigreeTest, DeepGenerationsCarryNoHorses) {
  // A line of known ancestors down to generation 11 on the sire's side.
  std::string lines = "100: 1 500\n";
  for (int g = 1; g < 12; ++g) lines += std::to_string(g) + ": " + std::to_string(g + 1) + " 0\n";
  Open(lines);
  db->BuildPedigree(100);
  EXPECT_EQ(db->GetPedigreeCache().Ancestors[9][0], 9);
  TCrossTbl table(*db, "000100");
  EXPECT_EQ(table.Ancestors[9][0], 9);
  for (int g : {0, 10, 11}) {
    for (int id : table.Ancestors[g]) ASSERT_EQ(id, 0) << g;
  }
  for (int i = 0; i < table.EntryCount; ++i) {
    if (table.Entries[i].Generation >= 10) {
      ASSERT_EQ(table.Entries[i].HorseId, 0);
    }
  }
  EXPECT_EQ(table.Entries[table.FindEntry(10, 0)].HorseId, 0);
  EXPECT_EQ(table.FindEntry(11, 2047), TCrossTbl::AllPositions - 1);
}

}  // namespace
}  // namespace database
