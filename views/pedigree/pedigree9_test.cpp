// The nine-generation page's geometry on the recording canvas: frame,
// double line, band and grid (drawn last), the cell rectangles of both
// halves, header and footer, the dam's-half offset of the fills, the
// split of tall and wide cells, and the mark of a generation-9 dam beside
// her mate.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/recording_canvas.h"
#include "views/pedigree/pedigree_page.h"
#include "views/pedigree/testdata/pedigree_fixture.h"
#include "views/pedigree/testdata/recorded_page.h"

namespace views {
namespace {

using platform::CanvasCall;
using platform::PenStyle;
using platform::Rect;
using platform::gui::CrossOptionWord;
using testing::FillsOf;
using testing::HasLine;
using testing::HasRectangle;
using testing::PedigreeFixture;
using testing::Text;

// Reuses one recording canvas for every draw, so a later Draw replaces what an earlier returned
// reference shows.
class Pedigree9 : public ::testing::Test {
 protected:
  // The default size maps page units 1:1 to pixels with the origin at (0, 0), so the expected
  // numbers below are page units.
  const platform::RecordingCanvas& Draw(int width = kPedigree9Width, int height = kPedigree9Height) {
    canvas_.Clear();
    DrawPedigree9(canvas_, {kPedigree9Width, kPedigree9Height, width, height, 0, 0}, fixture_.Data());
    return canvas_;
  }
  // Looks up the fixture's name text for cell (g, p) in the last recording; null when that cell
  // drew no name.
  const CanvasCall* Name(int g, int p) {
    return canvas_.FindText(PedigreeFixture::NameOf(g, p));
  }

  PedigreeFixture fixture_;
  platform::RecordingCanvas canvas_;
};

// The frame is drawn one pixel wider and taller (1171, 1729) so that its lines fall on u 1170 and
// v 1728; the band rectangle gets no such extra pixel.
TEST_F(Pedigree9, FrameDoubleLineBandAndGrid) {
  const auto& page = Draw();
  EXPECT_TRUE(HasRectangle(page, {10, 60, 1171, 1729}));
  EXPECT_TRUE(HasRectangle(page, {514, 60, 518, 1729}));
  EXPECT_TRUE(HasRectangle(page, {10, 892, 1170, 896}));
  EXPECT_TRUE(HasLine(page, {870, 60}, {870, 1728}, PenStyle::Dot));
  for (int x : {136, 262, 388, 644, 770, 970}) EXPECT_TRUE(HasLine(page, {x, 60}, {x, 1728})) << x;
  // No separate line is drawn at u 518: the rectangle from 514 to 518 forms the double line.
  EXPECT_TRUE(testing::LinesFrom(page, {518, 60}, {518, 1728}).empty());
  // Row boundaries: the dam's half four units lower; between a generation-1
  // horse's parents from the right edge of its box.
  EXPECT_TRUE(HasLine(page, {136, 268}, {1170, 268}));
  // Row 32 at v 476 lies between the parents of the sire, so it starts at the box edge u 132.
  EXPECT_TRUE(HasLine(page, {132, 476}, {1170, 476}));
  // Row 96 lies in the dam's half: 60 + 13·96 + 4 = 1312.
  EXPECT_TRUE(HasLine(page, {132, 1312}, {1170, 1312}));
  EXPECT_TRUE(HasLine(page, {136, 1104}, {1170, 1104}));
  EXPECT_TRUE(HasLine(page, {644, 73}, {1170, 73}));
  // Row 65 is the first row of the dam's half: 60 + 845 + 4 = 909.
  EXPECT_TRUE(HasLine(page, {644, 909}, {1170, 909}));
  EXPECT_TRUE(HasLine(page, {644, 1715}, {1170, 1715}));
  // Row 64 is skipped, because the band rectangle's top edge already stands there.
  EXPECT_TRUE(testing::LinesFrom(page, {644, 892}, {1170, 892}).empty());
  for (int top : {372, 1208}) {
    EXPECT_TRUE(HasLine(page, {10, top}, {132, top}));
    EXPECT_TRUE(HasLine(page, {132, top}, {132, top + 208}));
    EXPECT_TRUE(HasLine(page, {10, top + 208}, {132, top + 208}));
  }
  // The grid comes after every text, over them.
  const auto& calls = page.Calls();
  const auto frame = std::find_if(calls.begin(), calls.end(), [](const CanvasCall& call) {
    return call.kind == CanvasCall::Kind::Rectangle && call.rect == Rect{10, 60, 1171, 1729};
  });
  ASSERT_NE(frame, calls.end());
  EXPECT_EQ(frame->brush.style, platform::BrushStyle::Clear);
  // The search starts at the frame, so any text drawn after it would fail this check.
  EXPECT_TRUE(std::none_of(frame, calls.end(), [](const CanvasCall& call) {
    return call.kind == CanvasCall::Kind::TextRect || call.kind == CanvasCall::Kind::TextOut;
  }));
}

TEST_F(Pedigree9, CellRectanglesOfBothHalves) {
  fixture_.options[CrossOptionWord::ShowBirthYear] = 1;
  Draw();
  // Examples: (2, 2) is at map.Y(255 + 832) = 1087, plus the band of 4, giving 1091. (6, 0) is at
  // rowTop(0.5) = int(66.5) = 66, and its text is one unit lower because generation 5 on are
  // lowered cells.
  testing::ExpectNameCells(canvas_,
                           {{1, 0, {10, 472, 130, 492}, {24, 472}, 12},
                            {1, 1, {10, 1304, 130, 1324}, {24, 1304}, 12},
                            {2, 2, {10, 1091, 136, 1111}, {24, 1091}, 12},
                            {3, 4, {137, 987, 262, 1007}, {151, 987}, 12},
                            {5, 16, {389, 909, 514, 921}, {403, 910}, 12},
                            {6, 0, {519, 66, 644, 78}, {533, 67}, 12},
                            {6, 32, {519, 902, 644, 914}, {533, 903}, 12},
                            {7, 0, {645, 61, 770, 73}, {659, 62}, 10},
                            {7, 64, {645, 897, 770, 909}, {659, 898}, 10},
                            {8, 0, {771, 61, 870, 73}, {785, 62}, 10},
                            {8, 129, {871, 897, 970, 909}, {885, 898}, 10},
                            {9, 0, {971, 61, 1053, 73}, {985, 62}, 10},
                            {9, 2, {1071, 61, 1153, 73}, {1085, 62}, 10}},
                           PedigreeFixture::NameOf);
  // The dams of generation 9 have no cell.
  EXPECT_EQ(Name(9, 1), nullptr);
  // 766 is the number of cells drawn: 2 + 4 + … + 128 in generations 1 to 7, 256 in generation 8
  // and 256 sires in generation 9.
  EXPECT_EQ(fixture_.source.nameLookups, 766);
  // Birth years down to generation 5, each at its column's u.
  EXPECT_EQ(fixture_.source.yearLookups, 62);
  const auto* year = canvas_.FindText("Y" + std::to_string(PedigreeFixture::AncestorId(5, 16)));
  ASSERT_NE(year, nullptr);
  // u 458 is generation 5's year column, and v 925 is 16 below the cell top 909.
  EXPECT_EQ(year->textOrigin, (platform::Point{458, 925}));
  EXPECT_EQ(canvas_.FindText("Y" + std::to_string(PedigreeFixture::AncestorId(6, 0))), nullptr);
}

TEST_F(Pedigree9, HeaderAndFooter) {
  fixture_.record[0] = "Name";
  fixture_.record[2] = "2001";
  fixture_.record[3] = platform::Sjis("牡");
  fixture_.record[7] = "T";
  fixture_.record[9] = "O";
  fixture_.record[10] = "B";
  fixture_.record[11] = "2003/08/01";
  fixture_.SetCrosses(3, {{1, 4, 0}, {2, 4, 2}});
  const auto& page = Draw();
  EXPECT_EQ(Text(page, "調教師")->textOrigin, (platform::Point{564, 4}));
  EXPECT_EQ(Text(page, "性別")->font.height, 10);
  for (Rect box : {Rect{10, 15, 525, 40}, Rect{564, 15, 881, 40}, Rect{916, 15, 1021, 40}, Rect{1057, 15, 1170, 40}})
    EXPECT_TRUE(HasRectangle(page, box));
  const auto* name = page.FindText("Name");
  EXPECT_EQ(name->rect, (Rect{20, 20, 500, 40}));
  EXPECT_EQ(name->font.height, 16);
  EXPECT_EQ(page.FindText("T")->textOrigin, (platform::Point{574, 20}));
  // Centred: the recording canvas measures a half-width character as half
  // the font height.
  EXPECT_EQ(page.FindText("2001")->textOrigin, (platform::Point{952, 20}));
  // A full-width character measures the full font height: 1113 − 16 / 2 = 1105.
  EXPECT_EQ(Text(page, "牡")->textOrigin, (platform::Point{1105, 20}));
  EXPECT_EQ(Text(page, "(代) 1,2")->textOrigin, (platform::Point{50, 48}));
  EXPECT_EQ(page.FindText("9")->textOrigin, (platform::Point{1065, 48}));

  EXPECT_EQ(Text(page, "勝ち上がり日")->textOrigin, (platform::Point{827, 1748}));
  for (Rect box :
       {Rect{10, 1760, 387, 1785}, Rect{423, 1760, 793, 1785}, Rect{827, 1760, 1004, 1785}, Rect{1039, 1760, 1170, 1785}})
    EXPECT_TRUE(HasRectangle(page, box));
  EXPECT_EQ(page.FindText("O")->textOrigin, (platform::Point{20, 1765}));
  EXPECT_EQ(page.FindText("B")->textOrigin, (platform::Point{433, 1765}));
  // Ten half-width characters are 80 wide: 915 − 40 = 875.
  EXPECT_EQ(page.FindText("2003/08/01")->textOrigin, (platform::Point{875, 1765}));
  EXPECT_EQ(page.FindText("2")->textOrigin, (platform::Point{1100, 1765}));
  EXPECT_EQ(page.CallsOf(CanvasCall::Kind::Ellipse)[1].rect, (Rect{60, 723, 81, 744}));
  // These are blockCountU 95 and the first circleV 226 from DrawPedigree9.
  EXPECT_EQ(page.FindText("(2)")->textOrigin, (platform::Point{95, 226}));
  EXPECT_EQ(Text(page, "(ｸﾛｽ馬数) 0,0")->textOrigin, (platform::Point{45, 1732}));
}

// (9, 258) is in row 64, whose mapped top reaches v 892, so it moves down 4 to 896; (1, 1) goes
// from row 88, 1204 to 1412, to 1208 to 1416.
TEST_F(Pedigree9, TheDamsHalfIsFilledFourUnitsLower) {
  fixture_.options[CrossOptionWord::ColourCells] = 1;
  fixture_.options[CrossOptionWord::ColourBasis] = platform::gui::ByChosenCross;
  fixture_.SetCrosses(2, {{1, 7, 0}, {1, 7, 64}, {1, 9, 258}, {1, 1, 1}});
  const auto& page = Draw();
  EXPECT_EQ(FillsOf(page, 0xCCCCFF), (std::vector<Rect>{{1070, 892 + 4, 1170, 909},
                                                        {644, 60, 770, 73},
                                                        {644, 896, 770, 909},
                                                        {10, 1208, 132, 1416}}));
}

// Generation 4, p 0 spans u 262 to 388 and v 60 to 164. Its split runs 11 units in from opposite
// corners, as on the six-generation page.
TEST_F(Pedigree9, TallCellsSplitByARisingLineWideCellsAsOnTheSmallPage) {
  fixture_.options[CrossOptionWord::ColourCells] = 1;
  fixture_.options[CrossOptionWord::ColourBasis] = platform::gui::ByChefDeRace;
  fixture_.SetChefDeRace("101000,a,cl sp\r\n104000,b,md lo\r\n");
  const auto& page = Draw();
  const auto polygons = page.CallsOf(CanvasCall::Kind::Polygon);
  ASSERT_EQ(polygons.size(), 2u);
  // Generation 4 first (wide), then generation 1 (tall).
  EXPECT_EQ(polygons[0].points, (std::vector<platform::Point>{{377, 60}, {388, 60}, {388, 164}, {273, 164}}));
  EXPECT_EQ(polygons[0].brush.colour, 0xFFABABu);
  // In the generation-1 box, v 372 to 580, the line rises from 43 units above the bottom-left
  // corner to 43 units below the top-right corner.
  EXPECT_EQ(polygons[1].points, (std::vector<platform::Point>{{10, 537}, {132, 415}, {132, 580}, {10, 580}}));
  EXPECT_EQ(polygons[1].brush.colour, 0xC4FFA9u);
  EXPECT_EQ(FillsOf(page, 0xBDBDFF), (std::vector<Rect>{{10, 372, 132, 580}}));
  // This checks that the pen is restored after the split polygons.
  for (const auto& line : page.CallsOf(CanvasCall::Kind::Line)) EXPECT_NE(line.pen.style, PenStyle::Clear);
}

// Dam (9, 5) has no cell, so her mark is drawn beside her mate (9, 4) = 4·1, which is row 1 on
// side 0 at u 971.
TEST_F(Pedigree9, AGenerationNineDamsMarkSitsBesideHerMate) {
  fixture_.MarkFiles().WriteGeneric(2);
  fixture_.SetCrosses(2, {{1, 9, 5}});
  fixture_.Marks().Load(fixture_.Table());
  // Twice the size: marks of 24 pixels; her mate (9, 4) is in row 1.
  const auto& page = Draw(2360, 3580);
  const auto marks = page.CallsOf(CanvasCall::Kind::StretchDraw);
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].rect, (Rect{1942 + 172, 148, 1942 + 172 + 24, 148 + 24}));
}

}  // namespace
}  // namespace views
