// The cross numbering steps on hand-made grids, and the fast numbering
// against the step-by-step one on many inbred pedigrees.
#include "database/cross_numbering.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "database/testdata/fixture_folder.h"

namespace database {
namespace {

TEST(RenumberCrossesTest, DropsCloseGapsAndGapCrossesMoveToTheTopReversed) {
  struct Case {
    std::vector<int> drop, gap;
    std::vector<int> after;  // new numbers of the old crosses 1 to 5
    int firstGap;
  };
  const Case cases[] = {
      // 3 and 5 are gap crosses: main 1, 2, 4 -> 1, 2, 3; gap 5 -> 4, 3 -> 5.
      {{}, {5, 3}, {1, 2, 5, 3, 4}, 4},
      {{2}, {4}, {1, 0, 2, 4, 3}, 4},
      {{1, 5}, {}, {0, 1, 2, 3, 0}, 4},
      {{}, {1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}, 1},
      {{1, 2, 3, 4, 5}, {}, {0, 0, 0, 0, 0}, 1},
  };
  for (const auto& c : cases) {
    PositionGrid crosses{};
    // Old cross k at (3, k - 1) and (9, 100 + k).
    for (int k = 1; k <= 5; ++k) {
      crosses[3][k - 1] = k;
      crosses[9][100 + k] = k;
    }
    EXPECT_EQ(RenumberCrosses(crosses, 6, c.drop, c.gap), c.firstGap);
    for (int k = 1; k <= 5; ++k) {
      EXPECT_EQ(crosses[3][k - 1], c.after[k - 1]) << "old " << k;
      EXPECT_EQ(crosses[9][100 + k], c.after[k - 1]) << "old " << k;
    }
  }
}

TEST(CrossStepsTest, OutermostCrossAndSameCrossDescentOnAHandMadeGrid) {
  PedigreeGrids grids;
  grids.crosses[1][0] = 7;
  grids.crosses[3][1] = 4;
  EXPECT_EQ(OutermostCross(grids.crosses, 1, 0), -1);
  EXPECT_EQ(OutermostCross(grids.crosses, 5, 4), 7);  // (4,2) (3,1) (2,0) (1,0): lowest wins
  EXPECT_EQ(OutermostCross(grids.crosses, 2, 3), -1);

  // Sire side (3,0) against dam side (3,4): children (2,0) and (2,2).
  grids.ancestors[2][0] = 50;
  grids.ancestors[2][2] = 50;
  grids.ancestors[1][0] = 10;
  grids.ancestors[1][1] = 11;
  EXPECT_FALSE(SameCrossDescent(grids, 3, 0, 3, 4));  // agree at 2, differ at 1
  grids.crosses[2][2] = 9;                             // second path crossed: agree ends the walk
  EXPECT_TRUE(SameCrossDescent(grids, 3, 0, 3, 4));
  EXPECT_FALSE(SameCrossDescent(grids, 3, 4, 3, 0));   // asymmetric: first path's 9 vs 0
  EXPECT_FALSE(SameCrossDescent(grids, 1, 0, 3, 4));   // generation 1 reaches the horse at once
}

TEST(CrossStepsTest, ClassifyingACrossWithoutOccurrencesDropsIt) {
  PedigreeGrids grids;
  EXPECT_EQ(ClassifyCross(grids, 3), DropCross);
}

// Parents by ID, as the tables give them.
std::map<int, std::pair<int, int>> ParseStudBook(const std::string& lines) {
  std::map<int, std::pair<int, int>> parents;
  std::istringstream in(lines);
  int id, sire, dam;
  char colon;
  while (in >> id >> colon >> sire >> dam) parents[id] = {sire, dam};
  return parents;
}

void FillAncestors(PedigreeGrids& grids, int id, const std::map<int, std::pair<int, int>>& parents) {
  grids = PedigreeGrids{};
  grids.ancestors[0][0] = id;
  for (int g = 1; g <= PedigreeGenerations; ++g) {
    for (int c = 0; c < (1 << (g - 1)); ++c) {
      auto found = parents.find(grids.ancestors[g - 1][c]);
      if (found == parents.end() || grids.ancestors[g - 1][c] == 0) continue;
      grids.ancestors[g][2 * c] = found->second.first;
      grids.ancestors[g][2 * c + 1] = found->second.second;
    }
  }
}

TEST(CrossNumberingTest, FastNumberingEqualsTheStepByStepOneOnInbredPedigrees) {
  CrossNumbering fast;
  int withCrosses = 0, withGaps = 0;
  for (unsigned seed : {1u, 2u, 3u}) {
    const auto parents = ParseStudBook(testing::RandomStudBook(1500, seed));
    for (int id = 1100; id <= 1500; id += 2) {
      PedigreeGrids plain, quick;
      FillAncestors(plain, id, parents);
      quick = plain;
      const int plainFirstGap = NumberCrossesPlain(plain);
      const int fastFirstGap = fast.Number(quick);
      ASSERT_EQ(fastFirstGap, plainFirstGap) << "seed " << seed << " horse " << id;
      ASSERT_EQ(quick.crosses, plain.crosses) << "seed " << seed << " horse " << id;
      int highest = 0;
      for (const auto& row : plain.crosses) {
        for (int k : row) highest = std::max(highest, k);
      }
      withCrosses += plainFirstGap > 1;
      withGaps += highest >= plainFirstGap;
    }
  }
  // The stud book must exercise the rules, not just agree on empty grids.
  EXPECT_GT(withCrosses, 100);
  EXPECT_GT(withGaps, 10);
}

}  // namespace
}  // namespace database
