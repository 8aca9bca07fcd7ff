// The rows of the cross-horse table: names, counts, blocks and generation
// marks, and the name cell's colour by sire line or chosen cross horse.
#include "views/cross_table/cross_table_rows.h"

#include <gtest/gtest.h>

#include "platform/text.h"
#include "views/cross_table/testdata/cross_table_fixture.h"

namespace views {
namespace {

using platform::Sjis;
using platform::gui::CrossTblOptionWord;
using testing::CrossTableFixture;

// Generations 1 to 6 are written as "(g)" followed by 7 - g apostrophes, so generation 3 gives
// "(3)" and four apostrophes; from generation 7 on only the number is written, which is checked
// here at 7, 9 and 11.
TEST(CrossTableRowsTest, GenerationMarksNarrowWithDepthAndDeeperOnesAreBare) {
  const std::vector<std::pair<int, std::string>> cases = {
      {1, "(1)''''''"}, {2, "(2)'''''"}, {3, "(3)''''"}, {4, "(4)'''"}, {5, "(5)''"}, {6, "(6)'"},
      {7, "7"},         {9, "9"},        {11, "11"}};
  // The streamed generation names the failing case.
  for (const auto& [generation, mark] : cases) EXPECT_EQ(GenerationMark(generation), mark) << generation;
}

// The fixture has five main entries over three horses. A sits at generation 3, position 1 and at
// generation 5, position 9. B sits at generation 4, position 9 and at generation 6, position 40. C
// sits at generation 7, position 100. Cut into quarters, position 9 of generation 5's 32 falls in
// block 1, and position 100 of generation 7's 128 falls in block 3.
TEST(CrossTableRowsTest, FourBlocksNameEachHorseOnceAndCountEveryOccurrence) {
  CrossTableFixture fixture;
  const auto rows = BuildCrossTableRows(fixture.CrossTbl(), 4, fixture.lookups);
  // FirstGapCrossNo is 3, so only cross numbers 1 and 2 make rows.
  ASSERT_EQ(rows.size(), 2u) << "the generation-gap cross has no row";

  EXPECT_EQ(rows[0].CrossNo, 1);
  EXPECT_EQ(rows[0].NameText, Sjis("アエー(1970)"));
  EXPECT_EQ(rows[0].Count, 2);
  EXPECT_EQ(rows[0].BlockTexts, (std::vector<std::string>{"(3)''''", "(5)''", "", ""}));
  EXPECT_EQ(rows[0].First.Generation, 3);
  EXPECT_EQ(rows[0].First.Position, 1);

  // B is named once although it occurs twice, and C is joined with "=" because it shares cross
  // number 2.
  EXPECT_EQ(rows[1].NameText, Sjis("ビー(1975)=シー(1980)"));
  EXPECT_EQ(rows[1].Count, 3);
  // B's generation 4 and generation 6 entries both land in block 2, and they are written in entry
  // order.
  EXPECT_EQ(rows[1].BlockTexts, (std::vector<std::string>{"", "", "(4)'''(6)'", "7"}));
  EXPECT_EQ(rows[1].First.HorseId, CrossTableFixture::B);
  // A, B and C are read once each; the gap entry and the closing non-cross entry are not read.
  EXPECT_EQ(fixture.lookups.recordReads, 3) << "a horse met again is not looked up again";
}

TEST(CrossTableRowsTest, EightBlocksSplitEachQuarterInTwo) {
  CrossTableFixture fixture;
  const auto rows = BuildCrossTableRows(fixture.CrossTbl(), 8, fixture.lookups);
  ASSERT_EQ(rows.size(), 2u);
  // With eight blocks, A's generation 3, position 1 moves to block 1, and its generation 5,
  // position 9 (eighths of 4) moves to block 2.
  EXPECT_EQ(rows[0].BlockTexts, (std::vector<std::string>{"", "(3)''''", "(5)''", "", "", "", "", ""}));
  EXPECT_EQ(rows[1].BlockTexts, (std::vector<std::string>{"", "", "", "", "(4)'''", "(6)'", "7", ""}));
}

// 702's text "エービー(1975)" comes first. B's "ビー(1975)" and 701's identical text are found inside
// it, so neither is added. The count still takes all three occurrences.
TEST(CrossTableRowsTest, AHorseWhoseTextTheRowAlreadyHoldsIsNotAddedAgain) {
  CrossTableFixture fixture;
  // Two records with the same name and year, and one whose text is the
  // tail of another's: the row's text is searched, not the horses' IDs.
  fixture.lookups.Add(701, "ビー", "1975");
  fixture.lookups.Add(702, "エービー", "1975");
  fixture.SetCrosses(2, {{1, 3, 0, 0, 702}, {1, 4, 3, 0, CrossTableFixture::B}, {1, 4, 5, 0, 701}});
  const auto rows = BuildCrossTableRows(fixture.CrossTbl(), 4, fixture.lookups);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].NameText, Sjis("エービー(1975)"));
  EXPECT_EQ(rows[0].Count, 3);
}

TEST(CrossTableRowsTest, NoMainCrossGivesNoRows) {
  CrossTableFixture fixture;
  // With FirstGapCrossNo 1 the only entry is a gap cross, so there are zero main kinds.
  fixture.SetCrosses(1, {{1, 5, 3, 0, CrossTableFixture::Gap}});
  EXPECT_TRUE(BuildCrossTableRows(fixture.CrossTbl(), 4, fixture.lookups).empty());
  EXPECT_EQ(MainCrossKinds(fixture.CrossTbl()), 0);
  // FirstGapCrossNo 0 would give -1 kinds, which is held at 0.
  fixture.CrossTbl().FirstGapCrossNo = 0;
  EXPECT_EQ(MainCrossKinds(fixture.CrossTbl()), 0);
}

TEST(CrossTableRowsTest, BlocksWordZeroIsFourAndAnyOtherValueEight) {
  platform::gui::OptionWords words = platform::gui::StartupCrossTblOptions();
  for (const auto& [value, blocks] : std::vector<std::pair<int, int>>{{0, 4}, {1, 8}, {2, 8}, {-1, 8}}) {
    words[CrossTblOptionWord::Blocks] = value;
    EXPECT_EQ(BlockCount(words), blocks) << value;
  }
}

TEST(CrossTableRowsTest, TotalIsWrittenInFourPlaces) {
  EXPECT_EQ(TotalText(0), "   0");
  EXPECT_EQ(TotalText(12), "  12");
  // "%4d" pads to four places but does not cut a wider number.
  EXPECT_EQ(TotalText(12345), "12345");
}

// ChosenMark 0 gives every row the scheme's colour. ChosenMark 2 colours only row 2. ChosenMark -1
// matches no row, so both rows stay white.
TEST(CrossTableRowsTest, NameCellColourByChosenCrossHorseAndScheme) {
  CrossTableFixture fixture;
  fixture.options[CrossTblOptionWord::ColourCells] = 1;
  fixture.options[CrossTblOptionWord::ColourBasis] = platform::gui::ByChosenCross;
  const auto rows = BuildCrossTableRows(fixture.CrossTbl(), 4, fixture.lookups);
  struct Case {
    int chosen, scheme;
    platform::Colour row1, row2;
  };
  for (const Case& c : std::vector<Case>{{0, 0, 0xCCCCFF, 0xCCCCFF},
                                         {0, 1, 0xFFECCE, 0xFFECCE},
                                         {0, 7, 0xCCFFFF, 0xCCFFFF},
                                         {2, 0, platform::kWhite, 0xCCCCFF},
                                         {-1, 0, platform::kWhite, platform::kWhite}}) {
    fixture.options[CrossTblOptionWord::ChosenMark] = c.chosen;
    fixture.options[CrossTblOptionWord::ColourScheme] = c.scheme;
    EXPECT_EQ(SireLineOrChosenColour(fixture.Data(), rows[0]), c.row1) << c.chosen << "," << c.scheme;
    EXPECT_EQ(SireLineOrChosenColour(fixture.Data(), rows[1]), c.row2) << c.chosen << "," << c.scheme;
  }
  // Uncoloured cells, or cells coloured by another basis, give no colour at all rather than white.
  fixture.options[CrossTblOptionWord::ColourCells] = 0;
  EXPECT_EQ(SireLineOrChosenColour(fixture.Data(), rows[0]), std::nullopt);
  fixture.options[CrossTblOptionWord::ColourCells] = 1;
  fixture.options[CrossTblOptionWord::ColourBasis] = platform::gui::ByChefDeRace;
  EXPECT_EQ(SireLineOrChosenColour(fixture.Data(), rows[0]), std::nullopt);
}

TEST(CrossTableRowsTest, NameCellColourBySireLineFollowsTheFirstOccurrenceEvenForADam) {
  CrossTableFixture fixture;
  fixture.options[CrossTblOptionWord::ColourBasis] = platform::gui::BySireLine;
  // Row 1's first occurrence is generation 3, position 1, a dam; her sire
  // (generation 4, position 2) descends from founder 1062 two generations up.
  auto& ancestors = fixture.CrossTbl().Ancestors;
  // Each sire stands one generation up at twice his child's position, so the dam's line runs from
  // position 2 to 4 to 8 and reaches founder 1062 in generation 6.
  ancestors[4][2] = 900;
  ancestors[5][4] = 901;
  ancestors[6][8] = 1062;
  const auto rows = BuildCrossTableRows(fixture.CrossTbl(), 4, fixture.lookups);
  EXPECT_EQ(SireLineOrChosenColour(fixture.Data(), rows[0]), platform::Colour{0xCCCCFF});
  // Row 2's first occurrence, B, has no founder set along its line, so its cell gets white.
  EXPECT_EQ(SireLineOrChosenColour(fixture.Data(), rows[1]), platform::kWhite);
}

}  // namespace
}  // namespace views
