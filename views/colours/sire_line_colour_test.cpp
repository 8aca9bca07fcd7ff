#include "views/colours/sire_line_colour.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/testdata/pedigree_folder.h"

namespace views {
namespace {

TEST(SireLineFounders, ColoursAreRedGreenBlueWithRedInTheLowByte) {
  struct Row {
    std::int32_t id;
    int red, green, blue;
  };
  // The founders as the breeders' colour chart gives them.
  const Row rows[] = {
      {2087, 248, 248, 248}, {312, 234, 234, 234}, {1396, 221, 221, 221}, {66, 192, 192, 192},
      {97, 255, 204, 255},   {800, 255, 153, 255}, {1271, 255, 153, 204}, {1062, 255, 204, 204},
      {542, 255, 153, 153},  {12, 255, 204, 153},  {1663, 255, 255, 204}, {686, 255, 255, 153},
      {1108, 204, 255, 204}, {30, 204, 255, 153},  {4, 153, 255, 153},    {310, 153, 255, 204},
      {99, 204, 255, 255},   {101, 204, 236, 255}, {871, 153, 204, 255},  {600, 102, 204, 255},
  };
  ASSERT_EQ(std::size(rows), kSireLineFounders.size());
  for (std::size_t i = 0; i < kSireLineFounders.size(); ++i) {
    EXPECT_EQ(kSireLineFounders[i].HorseId, rows[i].id) << i;
    EXPECT_EQ(kSireLineFounders[i].LineColour,
              static_cast<platform::Colour>(rows[i].red + rows[i].green * 256 + rows[i].blue * 65536))
        << i;
  }
}

class SireLineColourTest : public ::testing::Test {
 protected:
  SireLineColourTest() : grid_(std::make_unique<AncestorGrid>()) {}
  AncestorGrid& Grid() { return *grid_; }

 private:
  std::unique_ptr<AncestorGrid> grid_;
};

TEST_F(SireLineColourTest, TheLineIsFollowedThroughSiresOnly) {
  AncestorGrid& grid = Grid();
  // Sire line of the sire: 500 (g1 p0) <- 501 (g2 p0) <- 1062 (g3 p0) <- 542.
  grid[1][0] = 500;
  grid[2][0] = 501;
  grid[3][0] = 1062;
  grid[4][0] = 542;
  // The sire's dam's sire is a founder, but only sires lead up the line.
  grid[2][1] = 502;
  grid[3][2] = 12;
  EXPECT_EQ(SireLineColour(grid, 1, 0, SireLineRule::Pedigree), 0xCCCCFFu);
  // A founder takes its own colour though its own line reaches another.
  EXPECT_EQ(SireLineColour(grid, 3, 0, SireLineRule::CrossHorseTable), 0xCCCCFFu);
  EXPECT_EQ(SireLineColour(grid, 4, 0, SireLineRule::CrossHorseTable), 0x9999FFu);
  EXPECT_EQ(SireLineColour(grid, 3, 2, SireLineRule::Pedigree), 0x99CCFFu);
  // A founder far up, at generation 9, colours a horse of generation 2.
  grid[2][2] = 503;
  grid[9][2 << 7] = 600;
  EXPECT_EQ(SireLineColour(grid, 2, 2, SireLineRule::Pedigree), 0xFFCC66u);
}

TEST_F(SireLineColourTest, DamsAreWhiteInThePedigreeAndColouredByTheirSireLineInTheCrossHorseTable) {
  AncestorGrid& grid = Grid();
  grid[2][1] = 700;  // the sire's dam
  grid[3][2] = 4;    // her sire
  EXPECT_EQ(SireLineColour(grid, 2, 1, SireLineRule::Pedigree), platform::kWhite);
  EXPECT_EQ(SireLineColour(grid, 2, 1, SireLineRule::CrossHorseTable), 0x99FF99u);
  // A dam that is herself a founder's ID still stays white in the pedigree.
  grid[1][1] = 97;
  EXPECT_EQ(SireLineColour(grid, 1, 1, SireLineRule::Pedigree), platform::kWhite);
  EXPECT_EQ(SireLineColour(grid, 1, 1, SireLineRule::CrossHorseTable), 0xFFCCFFu);
}

TEST_F(SireLineColourTest, NoFounderOrAPositionOutsideTheGridGivesWhite) {
  AncestorGrid& grid = Grid();
  for (int g = 1; g <= 9; ++g) grid[g][0] = 1000 + g;
  EXPECT_EQ(SireLineColour(grid, 1, 0, SireLineRule::Pedigree), platform::kWhite);
  EXPECT_EQ(SireLineColour(grid, 9, 0, SireLineRule::Pedigree), platform::kWhite);
  grid[11][2047] = 66;  // the last cell of the grid is still read
  EXPECT_EQ(SireLineColour(grid, 11, 2047, SireLineRule::CrossHorseTable), 0xC0C0C0u);
  EXPECT_EQ(SireLineColour(grid, 12, 0, SireLineRule::CrossHorseTable), platform::kWhite);
  EXPECT_EQ(SireLineColour(grid, 3, 8, SireLineRule::CrossHorseTable), platform::kWhite);
  EXPECT_EQ(SireLineColour(grid, 3, -2, SireLineRule::CrossHorseTable), platform::kWhite);
  EXPECT_EQ(SireLineColour(grid, -1, 0, SireLineRule::CrossHorseTable), platform::kWhite);
}

TEST(SireLineColour, ReadsTheCrossAnalysisOfARealPedigree) {
  // 100's sire 10 is by founder 30; its dam 11 is by 20, of no founder's
  // line, and so are the granddams 14 and 15.
  ruletest::PedigreeFolder folder({{100, 10, 11}, {10, 30, 14}, {11, 20, 15}, {30, 0, 0}, {20, 0, 0},
                                   {14, 0, 0}, {15, 0, 0}});
  const auto table = folder.Build(100);
  EXPECT_EQ(SireLineColour(*table, 1, 0, SireLineRule::Pedigree), 0x99FFCCu);
  EXPECT_EQ(SireLineColour(*table, 2, 0, SireLineRule::Pedigree), 0x99FFCCu);
  EXPECT_EQ(SireLineColour(*table, 1, 1, SireLineRule::CrossHorseTable), platform::kWhite);
  EXPECT_EQ(SireLineColour(*table, 2, 1, SireLineRule::CrossHorseTable), platform::kWhite);
}

}  // namespace
}  // namespace views
