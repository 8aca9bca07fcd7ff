/*
 * Checks how a Dosage profile comes from a pedigree. DosageProfile and ComputeDosage read the
 * listed chef-de-race horses placed in an AncestorGrid, or built from pedigree tables, and weight
 * each horse by its generation. A dual listing is split between two of the five categories, taken
 * in the order Sp, Ml, Md, Cl, Lo. DosageFromCounts then derives CD, DI and a distance range whose
 * ends land on DistanceSteps. The fixture's grid starts zeroed, and each loop clears it with grid
 * = {} before placing a horse.
 */
#include "views/dosage/dosage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/testdata/pedigree_folder.h"
#include "platform/text.h"
#include "views/dosage/dosage_texts.h"

namespace views {
namespace {

// The chef-de-race lines of the worked example: a sire "sp", the sire's
// sire "md", the dam's sire a dual "ml/cl", the sire's sire's sire a dual
// "sp/md" and the sire of the dam's sire's sire "lo".
constexpr const char* kExampleList =
    "ID,name,cat\r\n"
    "101,x,sp\r\n"
    "201,x,md\r\n"
    "203,x,ml/cl\r\n"
    "301,x,sp/md\r\n"
    "401,x,lo\r\n"
    "501,x,cl\r\n";

class DosageProfileTest : public ::testing::Test {
 protected:
  DosageProfileTest() : grid_(std::make_unique<AncestorGrid>()) {}
  AncestorGrid& Grid() { return *grid_; }
  // Generation g has PowersOfTwo[g] positions, and the sire and dam of position p are 2p and 2p+1
  // one generation back. So [2][2] is the dam's sire and [4][8] is the sire of the dam's sire's
  // sire.
  void PlaceExample() {
    Grid()[1][0] = 101;
    Grid()[2][0] = 201;
    Grid()[2][2] = 203;
    Grid()[3][0] = 301;
    Grid()[4][8] = 401;
  }

 private:
  std::unique_ptr<AncestorGrid> grid_;
};

TEST_F(DosageProfileTest, WorkedExampleAgreesWithThePublishedMethod) {
  const ChefDeRaceList list = ChefDeRaceList::FromContents(kExampleList);
  PlaceExample();
  // Weights run 64, 32, 16, 8 from generation 1, and a dual gives half to each tag. Horse 101
  // gives Sp 64, 201 gives Md 32, 203 gives Ml 16 and Cl 16, 301 gives Sp 8 and Md 8, and 401
  // gives Lo 8.
  const DosageResult result = ComputeDosage(Grid(), list);
  // Four times the published 18-4-10-4-2.
  EXPECT_EQ(result.DosagePoints, (DosageCounts{72, 16, 40, 16, 8}));
  EXPECT_EQ(result.DosageTotal, 152);
  // CD is (2·Sp + Ml − Cl − 2·Lo) / total = (144 + 16 − 16 − 16) / 152. DI is (Sp + Ml + Md/2) /
  // (Md/2 + Cl + Lo) = 108 / 44.
  EXPECT_DOUBLE_EQ(result.CD, 128.0 / 152);
  EXPECT_DOUBLE_EQ(result.DI, 108.0 / 44);
  EXPECT_EQ(result.DistMin, 1200);
  EXPECT_EQ(result.DistMax, 1600);
  EXPECT_EQ(CdText(result.CD), "+0.84");
  EXPECT_EQ(DiText(result.DI), "  2.45");
  EXPECT_EQ(LowDistanceClass(result.DistMin), 0);
  EXPECT_EQ(HighDistanceClass(result.DistMax), 2);

  // A chef-de-race in generation 5 counts here, unlike the published method.
  Grid()[5][0] = 501;
  // Horse 501 at generation 5 adds 4 to Cl. CD falls to 124/156, DI falls to 108/48, and the upper
  // end moves from 1600 to 1800.
  const DosageResult wider = ComputeDosage(Grid(), list);
  EXPECT_EQ(wider.DosagePoints, (DosageCounts{72, 16, 40, 20, 8}));
  EXPECT_DOUBLE_EQ(wider.CD, 124.0 / 156);
  EXPECT_DOUBLE_EQ(wider.DI, 2.25);
  EXPECT_EQ(wider.DistMin, 1200);
  EXPECT_EQ(wider.DistMax, 1800);
}

TEST_F(DosageProfileTest, EachGenerationHalvesTheWeightAndTheSeventhCountsNothing) {
  const ChefDeRaceList list = ChefDeRaceList::FromContents("9,x,sp\r\n");
  // Indexed by generation − 1. Generation 7 lies past the six generations the profile reads, so it
  // adds nothing.
  const std::int32_t weights[] = {64, 32, 16, 8, 4, 2, 0};
  for (int generation = 1; generation <= 7; ++generation) {
    AncestorGrid& grid = Grid();
    grid = {};
    // The generation's last position: a dam's dam's ... dam counts like a sire.
    grid[generation][database::PowersOfTwo[generation] - 1] = 9;
    EXPECT_EQ(DosageProfile(grid, list)[0], weights[generation - 1]) << generation;
  }
}

TEST_F(DosageProfileTest, ADualIsHalvedOnlyWithASlashAmongTheFirstFourCharacters) {
  const ChefDeRaceList list = ChefDeRaceList::FromContents(
      "1,x,sp/ml\n"      // "/" at 3
      "2,x,/sp\n"        // at 1
      "3,x,spml/\n"      // at 5: full weight to both
      "4,x,sp ml\n"      // no "/": full weight to both
      "5,x,\x94\x6E\x96\xBC/sp\n"  // two double-byte characters: "/" is the third character
      "6,x,SP\n"         // upper case is no tag
      "7,x,sp/ml\n");
  struct Case {
    std::int32_t id;
    int generation;
    DosageCounts counts;
  };
  // Each row's weight is 64 at generation 1. A slash at the first character still halves, so id 2
  // gives Sp only 32. Id 5 shows the slash position is counted in characters, not bytes. Id 7 at
  // generation 6 halves 2 into 1 each.
  const Case cases[] = {
      {1, 1, {32, 32, 0, 0, 0}}, {2, 1, {32, 0, 0, 0, 0}}, {3, 1, {64, 64, 0, 0, 0}}, {4, 1, {64, 64, 0, 0, 0}},
      {5, 1, {32, 0, 0, 0, 0}},  {6, 1, {0, 0, 0, 0, 0}},  {7, 6, {1, 1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    AncestorGrid& grid = Grid();
    grid = {};
    grid[c.generation][0] = c.id;
    EXPECT_EQ(DosageProfile(grid, list), c.counts) << c.id;
  }
}

TEST_F(DosageProfileTest, AHorseMetAtSeveralPositionsCountsAtEach) {
  const ChefDeRaceList list = ChefDeRaceList::FromContents("9,x,cl\r\n");
  Grid()[3][0] = 9;
  Grid()[4][13] = 9;
  Grid()[6][40] = 9;
  // The same horse at generations 3, 4 and 6 adds 16, 8 and 2. Positions are not merged by horse.
  EXPECT_EQ(DosageProfile(Grid(), list), (DosageCounts{0, 0, 0, 16 + 8 + 2, 0}));
}

TEST(Dosage, AMissingListGivesTheEmptyProfileAndOneMessage) {
  struct Notifier : ChefDeRaceNotifier {
    void ShowMessage(const std::string&) override { ++messages; }
    int messages = 0;
  } notifier;
  const ChefDeRaceList list(std::filesystem::path("/nonexistent-marebook-folder") / kChefDeRaceFileName, notifier);
  auto grid = std::make_unique<AncestorGrid>();
  (*grid)[1][0] = 101;
  // Three computations against the one list still give a single message, so the list's failure is
  // reported once however often the list is used.
  for (int i = 0; i < 3; ++i) {
    const DosageResult result = ComputeDosage(*grid, list);
    EXPECT_EQ(result.DosagePoints, (DosageCounts{}));
    EXPECT_EQ(result.DosageTotal, 0);
    EXPECT_EQ(result.CD, 0.0);
    // With no points, DI's divisor is 0 and DI falls back to 1.0.
    EXPECT_EQ(result.DI, 1.0);
    EXPECT_EQ(result.DistMin, 1600);
    EXPECT_EQ(result.DistMax, 2400);
  }
  EXPECT_EQ(notifier.messages, 1);
}

TEST(Dosage, ComputedFromTheCrossAnalysisOfARealPedigree) {
  // The worked example as tables: 100 by 101 out of 102; 101 by 201 (by
  // 301); 102 by 203, by 305, by 401.
  ruletest::PedigreeFolder folder({{100, 101, 102}, {101, 201, 202}, {102, 203, 204}, {201, 301, 0},
                                   {203, 305, 0}, {305, 401, 0}, {202, 0, 0}, {204, 0, 0}, {301, 0, 0},
                                   {401, 0, 0}});
  // Build places the tables around horse 100 at the grid's positions. Horse 305 is not listed and
  // adds nothing, so the counts match the hand-placed example.
  const auto table = folder.Build(100);
  const ChefDeRaceList list = ChefDeRaceList::FromContents(kExampleList);
  const DosageResult result = ComputeDosage(*table, list);
  EXPECT_EQ(result.DosagePoints, (DosageCounts{72, 16, 40, 16, 8}));
  EXPECT_EQ(result.DistMin, 1200);
  EXPECT_EQ(result.DistMax, 1600);
}

TEST(Dosage, FiguresAndRangesFromCounts) {
  struct Case {
    DosageCounts counts;
    double cd, di;
    int cdIndex, diIndex;
    int distMin, distMax;
    int lowClass, highClass;
  };
  // The rows {10,20,30,20,10} and {64,0,0,0,64} both give CD 0 and DI 1.0, yet their ranges differ
  // (1800–2200 against 1600–2400). So the range reads the counts, not only the two figures.
  const Case cases[] = {
      // All five tie and stay tied: centre 5, spread 2.
      {{0, 0, 0, 0, 0}, 0.0, 1.0, 5, 5, 1600, 2400, 2, 6},
      // DI 1.0 with a divisor of 0, although Sp is positive.
      {{64, 0, 0, 0, 0}, 2.0, 1.0, 1, 5, 1000, 2200, 0, 5},
      {{0, 0, 0, 0, 64}, -2.0, 0.0, 10, 9, 2600, 3600, 4, 8},
      // Sp and Ml tie and stay tied on the neighbours (64 against 64).
      {{32, 32, 0, 0, 0}, 1.5, 1.0, 1, 5, 1000, 2400, 0, 6},
      {{64, 64, 0, 0, 0}, 1.5, 1.0, 1, 5, 1000, 2400, 0, 6},
      {{10, 20, 30, 20, 10}, 0.0, 1.0, 5, 5, 1800, 2200, 3, 5},
      {{16, 8, 24, 4, 0}, 36.0 / 52, 2.25, 2, 3, 1200, 2000, 0, 4},
      // Sp and Md tie; Md's neighbours (28 against 20) break it.
      {{20, 0, 20, 8, 0}, 32.0 / 48, 30.0 / 18, 2, 3, 1200, 2000, 0, 4},
      // Sp and Lo tie with no neighbours to break it: centre (1 + 9) / 2.
      {{64, 0, 0, 0, 64}, 0.0, 1.0, 5, 5, 1600, 2400, 2, 6},
      {{72, 16, 40, 16, 8}, 128.0 / 152, 108.0 / 44, 2, 2, 1200, 1600, 0, 2},
      {{72, 16, 40, 20, 8}, 124.0 / 156, 2.25, 2, 3, 1200, 1800, 0, 3},
  };
  for (const Case& c : cases) {
    const DosageResult result = DosageFromCounts(c.counts);
    const std::string label = ::testing::PrintToString(c.counts);
    EXPECT_DOUBLE_EQ(result.CD, c.cd) << label;
    EXPECT_DOUBLE_EQ(result.DI, c.di) << label;
    EXPECT_EQ(CdIndex(result.CD), c.cdIndex) << label;
    EXPECT_EQ(DiIndex(result.DI), c.diIndex) << label;
    EXPECT_EQ(result.DistMin, c.distMin) << label;
    EXPECT_EQ(result.DistMax, c.distMax) << label;
    EXPECT_EQ(LowDistanceClass(result.DistMin), c.lowClass) << label;
    EXPECT_EQ(HighDistanceClass(result.DistMax), c.highClass) << label;
  }
}

TEST(Dosage, IndexesRoundUpByHalfAThousandthAndCutTowardZero) {
  struct Case {
    double value;
    int cdIndex, diIndex;
  };
  // Each value is raised by 0.005 and cut toward zero at the third decimal before it meets the
  // index bounds. For example, 3.995 becomes 4.000 and reaches DI index 1, while 3.9949 becomes
  // 3.999 and stays at 2.
  const Case cases[] = {
      {0.875, 1, 6},      // 0.880 reaches 0.88
      {0.8749, 2, 6},     // 0.879
      {-0.1351, 5, 10},   // -0.130: cut toward zero, so not below -0.13
      {-0.136, 6, 10},    // -0.131
      {3.995, 1, 1},      // DI 4.000
      {3.9949, 1, 2},     // DI 3.999
      {0.995, 1, 5},      // DI 1.000
      {0.9949, 1, 6},     // DI 0.999
      {-1.13, 9, 10},
      {-1.136, 10, 10},
      {0.0, 5, 9},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CdIndex(c.value), c.cdIndex) << c.value;
    EXPECT_EQ(DiIndex(c.value), c.diIndex) << c.value;
  }
}

TEST(Dosage, DistanceClassesOfEveryRangeEnd) {
  // low[i] and high[i] are the classes of DistanceSteps[i] as a range's lower and upper end. Both
  // arrays must match DistanceSteps in length.
  const int low[] = {0, 0, 1, 2, 3, 3, 4, 4, 4, 4, 4, 4};
  const int high[] = {2, 2, 2, 2, 3, 4, 5, 6, 6, 7, 8, 8};
  for (std::size_t i = 0; i < DistanceSteps.size(); ++i) {
    EXPECT_EQ(LowDistanceClass(DistanceSteps[i]), low[i]) << DistanceSteps[i];
    EXPECT_EQ(HighDistanceClass(DistanceSteps[i]), high[i]) << DistanceSteps[i];
  }
}

TEST(Dosage, RangesStayOnTheStepsWhateverTheFigures) {
  // Figures no profile gives still land on a step, the ends in order.
  const double figures[] = {-1e300, -3.0, -0.005, 0.0, 5.0, 1e300, std::nan("")};
  // NaN, huge magnitudes and negative counts still go through DistanceRange. Its two ends must be
  // members of DistanceSteps, in order.
  const DosageCounts counts[] = {{}, {-5, -1, -7, -2, -9}, {1, 0, 0, 0, 0}, {0, 3, 3, 3, 0}};
  for (double cd : figures) {
    for (double di : figures) {
      for (const DosageCounts& c : counts) {
        const DistanceRangeMetres range = DistanceRange(cd, di, c);
        EXPECT_NE(std::find(DistanceSteps.begin(), DistanceSteps.end(), range.Min), DistanceSteps.end());
        EXPECT_NE(std::find(DistanceSteps.begin(), DistanceSteps.end(), range.Max), DistanceSteps.end());
        EXPECT_LE(range.Min, range.Max);
      }
    }
  }
}

TEST(DosageTexts, AsTheEvaluationSheetShowsThem) {
  EXPECT_EQ(CdText(0.5), "+0.50");
  EXPECT_EQ(CdText(-0.25), "-0.25");
  EXPECT_EQ(CdText(0.0), "+0.00");
  EXPECT_EQ(CdText(2.0), "+2.00");
  EXPECT_EQ(DiText(1.0), "  1.00");
  EXPECT_EQ(DiText(12.5), " 12.50");
  EXPECT_EQ(DistanceText(1600, 2400), platform::Sjis("1600m ～ 2400m"));
  EXPECT_EQ(DosageCountText(8), "  8");
  EXPECT_EQ(DosageCountText(152), "152");
  EXPECT_EQ(DosageCountText(1536), "1536");
  const DosageCounts example = {72, 16, 40, 16, 8};
  // Shares are rounded half up to whole percent and padded to two digits. For example, 8 of 152 is
  // 5.3%, which shows as " 5%".
  const char* examplePercents[] = {"47%", "11%", "26%", "11%", " 5%"};
  const DosageCounts small = {16, 8, 24, 4, 0};
  const char* smallPercents[] = {"31%", "15%", "46%", " 8%", " 0%"};
  for (std::size_t i = 0; i < example.size(); ++i) {
    EXPECT_EQ(DosagePercentText(example[i], 152), examplePercents[i]);
    EXPECT_EQ(DosagePercentText(small[i], 52), smallPercents[i]);
  }
  // A total of 0 gives an empty text rather than a division by zero.
  EXPECT_EQ(DosagePercentText(0, 0), "");
}

}  // namespace
}  // namespace views
