// The six-generation page's geometry on the recording canvas: its grid,
// cell rectangles (at 1:1 and at an odd scale, where a mapped left plus a
// mapped length is not the mapped right), header and footer, counts, the
// colouring of the three bases, and the pen the grid gets after a
// chef-de-race split.
#include <gtest/gtest.h>

#include "platform/recording_canvas.h"
#include "views/pedigree/pedigree_page.h"
#include "views/pedigree/testdata/pedigree_fixture.h"
#include "views/pedigree/testdata/recorded_page.h"

namespace views {
namespace {

using platform::PenStyle;
using platform::Rect;
using platform::gui::CrossOptionWord;
using testing::CountTexts;
using testing::FillsOf;
using testing::HasLine;
using testing::PedigreeFixture;
using testing::Text;

class Pedigree6 : public ::testing::Test {
 protected:
  const platform::RecordingCanvas& Draw(int width = kPedigree6Width, int height = kPedigree6Height, int x0 = 0,
                                        int y0 = 0) {
    canvas_.Clear();
    DrawPedigree6(canvas_, {kPedigree6Width, kPedigree6Height, width, height, x0, y0}, fixture_.Data());
    return canvas_;
  }
  void Colour(int basis) {
    fixture_.options[CrossOptionWord::ColourCells] = 1;
    fixture_.options[CrossOptionWord::ColourBasis] = basis;
  }

  PedigreeFixture fixture_;
  platform::RecordingCanvas canvas_;
};

TEST_F(Pedigree6, GridLinesAtOneToOne) {
  const auto& page = Draw();
  EXPECT_TRUE(testing::HasRectangle(page, {0, 0, 690, 468}));
  for (int x : {126, 252, 378, 482}) EXPECT_TRUE(HasLine(page, {x, 26}, {x, 442})) << x;
  EXPECT_TRUE(HasLine(page, {586, 26}, {586, 442}, PenStyle::Dot));
  for (int y : {26, 234, 442}) EXPECT_TRUE(HasLine(page, {0, y}, {690, y})) << y;
  // Row boundaries from the column to their left; between a generation-1
  // horse's parents from the right edge of its box.
  EXPECT_TRUE(HasLine(page, {122, 130}, {690, 130}));
  EXPECT_TRUE(HasLine(page, {122, 338}, {690, 338}));
  EXPECT_TRUE(HasLine(page, {126, 78}, {690, 78}));
  EXPECT_TRUE(HasLine(page, {252, 78}, {690, 78}));
  EXPECT_TRUE(HasLine(page, {252, 52}, {690, 52}));
  EXPECT_TRUE(HasLine(page, {378, 39}, {690, 39}));
  EXPECT_TRUE(HasLine(page, {378, 429}, {690, 429}));
  for (int x : {122, 126, 252, 378}) EXPECT_TRUE(testing::LinesFrom(page, {x, 234}, {690, 234}).empty()) << x;
  // The generation-1 boxes.
  for (int top : {104, 312}) {
    EXPECT_TRUE(HasLine(page, {0, top}, {122, top}));
    EXPECT_TRUE(HasLine(page, {122, top}, {122, top + 52}));
    EXPECT_TRUE(HasLine(page, {0, top + 52}, {122, top + 52}));
  }
}

TEST_F(Pedigree6, FrameAndColumnsFollowTheOffset) {
  const auto& page = Draw(690, 468, 15, 30);
  EXPECT_TRUE(testing::HasRectangle(page, {15, 30, 705, 498}));
  EXPECT_TRUE(HasLine(page, {141, 56}, {141, 472}));
  EXPECT_TRUE(HasLine(page, {15, 264}, {705, 264}));
}

TEST_F(Pedigree6, CellRectanglesAtOneToOne) {
  fixture_.options[CrossOptionWord::ShowBirthYear] = 1;
  const auto& page = Draw();
  testing::ExpectNameCells(page,
                           {{1, 0, {0, 117, 120, 137}, {14, 117}, 12},
                            {1, 1, {0, 325, 120, 345}, {14, 325}, 12},
                            {2, 1, {0, 169, 126, 189}, {14, 169}, 12},
                            {3, 0, {127, 45, 252, 65}, {141, 45}, 12},
                            {3, 7, {127, 409, 252, 429}, {141, 409}, 12},
                            {4, 0, {253, 35, 378, 55}, {267, 35}, 12},
                            {5, 0, {379, 27, 482, 39}, {393, 28}, 10},
                            {6, 0, {483, 27, 586, 39}, {497, 28}, 10},
                            {6, 63, {587, 430, 690, 442}, {601, 431}, 10}},
                           PedigreeFixture::NameOf);
  // Birth years of generations 1 and 2 only, at u 80, 16 units down.
  const auto* year = page.FindText("Y" + std::to_string(PedigreeFixture::AncestorId(2, 1)));
  ASSERT_NE(year, nullptr);
  EXPECT_EQ(year->rect.left, 80);
  EXPECT_EQ(year->rect.top, 185);
  EXPECT_EQ(page.FindText("Y" + std::to_string(PedigreeFixture::AncestorId(3, 0))), nullptr);
  EXPECT_EQ(fixture_.source.nameLookups, 126);
  EXPECT_EQ(fixture_.source.yearLookups, 6);
}

TEST_F(Pedigree6, CellsAtAnOddScaleAddMappedLengthsToMappedEdges) {
  const auto& page = Draw(1000, 700);
  // u 127 maps to 184 and 125 units to 181; 20 units down are 29 pixels.
  const auto* g3 = page.FindText(PedigreeFixture::NameOf(3, 0));
  ASSERT_NE(g3, nullptr);
  EXPECT_EQ(g3->rect, (Rect{184, 68, 365, 97}));
  EXPECT_EQ(g3->textOrigin, (platform::Point{204, 68}));
  // map(587) + len(103) = 850 + 149 falls one pixel short of map(690).
  const auto* g6 = page.FindText(PedigreeFixture::NameOf(6, 1));
  ASSERT_NE(g6, nullptr);
  EXPECT_EQ(g6->rect, (Rect{850, 40, 999, 57}));
  EXPECT_EQ(g6->textOrigin, (platform::Point{870, 41}));
  EXPECT_EQ(g6->font.height, 14);
}

TEST_F(Pedigree6, HeaderAndFooter) {
  fixture_.record[0] = platform::Sjis("テストホース");
  fixture_.record[2] = "2001";
  fixture_.record[3] = platform::Sjis("牡");
  fixture_.record[7] = "T";
  fixture_.record[9] = "O";
  fixture_.record[10] = "B";
  fixture_.record[11] = "2003/08/01";
  fixture_.record[14] = "2";
  const auto& page = Draw();
  // The header line runs to u 280 and up to one pixel above the page.
  EXPECT_TRUE(HasLine(page, {0, 14}, {280, 14}));
  EXPECT_TRUE(HasLine(page, {280, 14}, {280, -1}));
  EXPECT_TRUE(HasLine(page, {290, 0}, {290, 14}));
  EXPECT_TRUE(HasLine(page, {460, 14}, {460, -1}));
  EXPECT_TRUE(HasLine(page, {580, 14}, {690, 14}));
  EXPECT_EQ(Text(page, "馬名")->textOrigin, (platform::Point{7, 2}));
  // Status 2: "外" in a circle, the name after it, both clipped at u 280.
  const auto* name = Text(page, "テストホース");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->rect, (Rect{40, 2, 280, 22}));
  ASSERT_NE(Text(page, "外"), nullptr);
  EXPECT_EQ(Text(page, "厩舎  T")->textOrigin, (platform::Point{297, 2}));
  EXPECT_EQ(Text(page, "生年  2001")->textOrigin, (platform::Point{477, 2}));
  EXPECT_EQ(Text(page, "性別  牡")->textOrigin, (platform::Point{587, 2}));
  EXPECT_EQ(Text(page, "厩舎  T")->brush.style, platform::BrushStyle::Clear);
  const auto* generations = Text(page, "(代) 1,2");
  EXPECT_EQ(generations->textOrigin, (platform::Point{40, 15}));
  EXPECT_EQ(generations->font.height, 10);

  EXPECT_TRUE(HasLine(page, {0, 454}, {220, 454}));
  EXPECT_TRUE(HasLine(page, {220, 454}, {220, 468}));
  EXPECT_TRUE(HasLine(page, {230, 468}, {230, 454}));
  EXPECT_TRUE(HasLine(page, {570, 454}, {690, 454}));
  EXPECT_EQ(Text(page, "馬主  O")->textOrigin, (platform::Point{7, 456}));
  EXPECT_EQ(Text(page, "生産者  B")->textOrigin, (platform::Point{237, 456}));
  EXPECT_EQ(Text(page, "勝ち上がり日  2003/08/01")->textOrigin, (platform::Point{427, 456}));
}

TEST_F(Pedigree6, AHorseWithoutCrossesShowsZeroEverywhere) {
  const auto& page = Draw();
  ASSERT_NE(Text(page, "クロス馬種類  0"), nullptr);
  const auto circles = page.CallsOf(platform::CanvasCall::Kind::Ellipse);
  ASSERT_EQ(circles.size(), 4u);
  EXPECT_EQ(circles[0].rect, (Rect{40, 36, 61, 57}));
  EXPECT_EQ(circles[3].rect, (Rect{40, 413, 61, 434}));
  EXPECT_EQ(CountTexts(page, "0"), 4 + 4);  // the circles and generations 3 to 6
  EXPECT_EQ(CountTexts(page, "(0)"), 4);
  EXPECT_EQ(Text(page, "(ｸﾛｽ馬数) 0,0")->textOrigin, (platform::Point{35, 443}));
  EXPECT_TRUE(page.CallsOf(platform::CanvasCall::Kind::StretchDraw).empty());
  EXPECT_TRUE(page.CallsOf(platform::CanvasCall::Kind::SetPixel).empty());
}

TEST_F(Pedigree6, CountsEveryOccurrenceByBlockAndGeneration) {
  // Main cross 1 at (3, 1) and (5, 9); gap cross 2 at (2, 1) and (8, 250):
  // blocks 0, 1, 1 and 3; generation 8 shows in its block's count only.
  fixture_.SetCrosses(2, {{1, 3, 1}, {1, 5, 9}, {2, 2, 1}, {2, 8, 250}, {0, 4, 0}});
  fixture_.Table().Influence = {3, 12, 0, 7};
  const auto& page = Draw();
  EXPECT_EQ(Text(page, "(1)")->textOrigin, (platform::Point{75, 46}));
  EXPECT_EQ(Text(page, "(2)")->textOrigin, (platform::Point{75, 215}));
  EXPECT_EQ(Text(page, "(0)")->textOrigin, (platform::Point{75, 254}));
  EXPECT_EQ(CountTexts(page, "(1)"), 2);
  ASSERT_NE(Text(page, "(ｸﾛｽ馬数) 0,1"), nullptr);
  ASSERT_NE(Text(page, "クロス馬種類  1"), nullptr);
  EXPECT_EQ(Text(page, "12")->font.height, 13);  // a two-digit circle

  fixture_.options[CrossOptionWord::ShowCrossCount] = 0;
  fixture_.options[CrossOptionWord::ShowInfluence] = 0;
  const auto& quiet = Draw();
  EXPECT_EQ(Text(quiet, "(2)"), nullptr);
  EXPECT_EQ(Text(quiet, "(ｸﾛｽ馬数) 0,1"), nullptr);
  EXPECT_TRUE(quiet.CallsOf(platform::CanvasCall::Kind::Ellipse).empty());
}

TEST_F(Pedigree6, ChosenCrossColouring) {
  Colour(platform::gui::ByChosenCross);
  fixture_.SetCrosses(2, {{1, 3, 1}, {1, 5, 9}, {2, 4, 3}});
  const auto& page = Draw();
  // Generations from 6 down: (5, 9) before (3, 1); the gap cross pale.
  EXPECT_EQ(FillsOf(page, 0xCCCCFF), (std::vector<Rect>{{378, 143, 482, 156}, {126, 78, 252, 130}}));
  EXPECT_EQ(FillsOf(page, 0xF4F4FF), (std::vector<Rect>{{252, 104, 378, 130}}));
  // Only the generation-1 boxes are filled white.
  EXPECT_EQ(FillsOf(page, platform::kWhite), (std::vector<Rect>{{0, 104, 122, 156}, {0, 312, 122, 364}}));

  fixture_.options[CrossOptionWord::ChosenMark] = 1;
  fixture_.options[CrossOptionWord::ColourScheme] = 2;
  const auto& chosen = Draw();
  EXPECT_EQ(FillsOf(chosen, 0xCCFFFF).size(), 2u);
  EXPECT_TRUE(FillsOf(chosen, 0xF4FFFF).empty());
  EXPECT_EQ(chosen.CallsOf(platform::CanvasCall::Kind::FillRect).size(), 4u);

  fixture_.options[CrossOptionWord::ColourCells] = 0;
  EXPECT_TRUE(Draw().CallsOf(platform::CanvasCall::Kind::FillRect).empty());
}

TEST_F(Pedigree6, SireLineColouringLeavesDamsWhite) {
  Colour(platform::gui::BySireLine);
  // Founder 1062 as the sire's sire's sire and as the dam's sire's sire.
  fixture_.Table().Ancestors[3][0] = 1062;
  fixture_.Table().Ancestors[3][4] = 1062;
  const auto& page = Draw();
  EXPECT_EQ(FillsOf(page, 0xCCCCFF), (std::vector<Rect>{{126, 26, 252, 78},
                                                        {126, 234, 252, 286},
                                                        {0, 26, 126, 130},
                                                        {0, 234, 126, 338},
                                                        {0, 104, 122, 156}}));
  // The dam's box is white over her sire's colour.
  EXPECT_EQ(FillsOf(page, platform::kWhite), (std::vector<Rect>{{0, 312, 122, 364}}));
}

TEST_F(Pedigree6, ChefDeRaceColouringSplitsTwoCategoriesAndRestoresThePen) {
  Colour(platform::gui::ByChefDeRace);
  fixture_.SetChefDeRace("102000,a,sp ml\r\n103000,b,sp ml md\r\n104000,c,lo\r\n");
  const auto& page = Draw();
  EXPECT_EQ(FillsOf(page, 0xBDBDFF), (std::vector<Rect>{{0, 26, 126, 130}}));
  EXPECT_EQ(FillsOf(page, 0xFFABAB), (std::vector<Rect>{{252, 26, 378, 52}}));
  const auto polygons = page.CallsOf(platform::CanvasCall::Kind::Polygon);
  ASSERT_EQ(polygons.size(), 1u);
  EXPECT_EQ(polygons[0].points,
            (std::vector<platform::Point>{{115, 26}, {126, 26}, {126, 130}, {11, 130}}));
  EXPECT_EQ(polygons[0].pen.style, PenStyle::Clear);
  EXPECT_EQ(polygons[0].brush.colour, 0xA1DAFFu);
  // Three categories colour nothing; generation 1 without one is white.
  EXPECT_EQ(FillsOf(page, platform::kWhite).size(), 2u);
  // Every line after the split is drawn with the black pen.
  for (const auto& line : page.CallsOf(platform::CanvasCall::Kind::Line)) {
    EXPECT_NE(line.pen.style, PenStyle::Clear) << platform::Describe(line);
    EXPECT_EQ(line.pen.colour, platform::kBlack);
  }
  EXPECT_TRUE(HasLine(page, {126, 26}, {126, 442}));
}

TEST_F(Pedigree6, MarksSitAtTheCellsCornerAndFollowTheirOptions) {
  fixture_.MarkFiles().WriteGeneric(2);
  fixture_.MarkFiles().Write(kGapMarkFileName, sample_data::GenericMarkPicture(5));
  fixture_.SetCrosses(2, {{1, 3, 1}, {2, 5, 3}});
  fixture_.Marks().Load(fixture_.Table());
  // At twice the size a mark is 24 pixels, stretched at (map(127), top).
  const auto& page = Draw(1380, 936);
  auto marks = page.CallsOf(platform::CanvasCall::Kind::StretchDraw);
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[0].rect, (Rect{254, 195, 278, 219}));
  EXPECT_EQ(marks[1].rect.Width(), 24);

  fixture_.options[CrossOptionWord::ShowShiftMarks] = 0;
  marks = Draw(1380, 936).CallsOf(platform::CanvasCall::Kind::StretchDraw);
  ASSERT_EQ(marks.size(), 1u);
  fixture_.options[CrossOptionWord::ShowCrossMarks] = 0;
  EXPECT_TRUE(Draw(1380, 936).CallsOf(platform::CanvasCall::Kind::StretchDraw).empty());
}

}  // namespace
}  // namespace views
