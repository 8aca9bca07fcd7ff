// The cross-horse table page: its geometry on the recording canvas (rows,
// grid, totals, footer) and its colours in pixels on the raster canvas.
#include "views/cross_table/cross_table_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/gui/raster_canvas.h"
#include "platform/gui/test_application.h"
#include "platform/recording_canvas.h"
#include "platform/text.h"
#include "views/colours/chef_de_race_list.h"
#include "views/cross_table/testdata/cross_table_fixture.h"
#include "views/frame/mark_list.h"

namespace views {
namespace {

using platform::CanvasCall;
using platform::Sjis;
using platform::gui::CrossTblOptionWord;
using testing::CrossTableFixture;

// This gives MarkList a MarkMessages that drops every message, so the tests show nothing whatever
// the mark folder holds.
class NoMessages final : public MarkMessages {
 public:
  void ShowMessage(const std::string&) override {}
};

class CrossTablePageTest : public ::testing::Test {
 protected:
  // The page drawn 1:1, so logical units are pixels.
  platform::RecordingCanvas Record() {
    // The recording canvas keeps each call with its geometry, pen and font instead of drawing.
    // Drawing at 1:1 lets the tests compare logical units directly.
    platform::RecordingCanvas canvas;
    DrawCrossTable(canvas, CrossTableTransform(kCrossTableWidth, kCrossTableHeight, 0, 0), fixture.Data(), marks,
                   sdList);
    return canvas;
  }
  // The lines drawn, as (from, to) rectangles.
  static std::vector<CanvasCall> LinesAtX(const platform::RecordingCanvas& canvas, int x) {
    std::vector<CanvasCall> lines;
    for (const CanvasCall& call : canvas.CallsOf(CanvasCall::Kind::Line)) {
      if (call.rect.left == x && call.rect.right == x) lines.push_back(call);
    }
    return lines;
  }
  // This keeps only lines that are level and run across the whole table, from 10 to 660, and
  // returns their y values in drawing order.
  static std::vector<int> HorizontalLineRows(const platform::RecordingCanvas& canvas) {
    std::vector<int> rows;
    for (const CanvasCall& call : canvas.CallsOf(CanvasCall::Kind::Line)) {
      if (call.rect.top == call.rect.bottom && call.rect.left == 10 && call.rect.right == 660) rows.push_back(call.rect.top);
    }
    return rows;
  }
  // A missing text is recorded as a failure, with the canvas log attached. A static empty call is
  // then returned, so the test runs on and its later checks fail instead of crashing.
  static const CanvasCall& Text(const platform::RecordingCanvas& canvas, const std::string& text) {
    const CanvasCall* call = canvas.FindText(text);
    if (call == nullptr) {
      ADD_FAILURE() << "no text " << platform::Cp932ToUtf8(text) << "\n" << canvas.Log();
      static const CanvasCall none;
      return none;
    }
    return *call;
  }

  CrossTableFixture fixture;
  NoMessages messages;
  // The marks come from a folder path that does not exist, and the empty chef-de-race list below
  // has no categories.
  MarkList marks{"/nonexistent-mark-folder", messages};
  const ChefDeRaceList sdList = ChefDeRaceList::FromContents("");
};

// Row m's top is 50 + 18·m and its text sits 4 lower: 72 for row 1 and 90 for row 2. Name boxes
// are 165 wide, from 75 to 240. Block b's box starts at 244 + 95·b and is 91 wide, so block 2
// spans 434 to 525. The "%3d" row number is 3 × 5 wide, and right-aligned at 45 it starts at 30.
TEST_F(CrossTablePageTest, RowsShowNameCountBlocksAndNumber) {
  const auto canvas = Record();

  const CanvasCall& name1 = Text(canvas, Sjis("アエー(1970)"));
  EXPECT_EQ(name1.kind, CanvasCall::Kind::TextRect);
  EXPECT_EQ(name1.textOrigin, (platform::Point{75, 72}));
  EXPECT_EQ(name1.rect, (platform::Rect{75, 72, 240, 82}));
  EXPECT_EQ(name1.font.height, 10);
  EXPECT_EQ(Text(canvas, Sjis("ビー(1975)=シー(1980)")).textOrigin, (platform::Point{75, 90}));

  // Counts right-aligned at 650 (the recording canvas makes a digit 5 wide).
  EXPECT_EQ(Text(canvas, "2").rect.left, 645);
  EXPECT_EQ(Text(canvas, "2").rect.top, 72);
  EXPECT_EQ(Text(canvas, "3").rect.left, 645);
  EXPECT_EQ(Text(canvas, "3").rect.top, 90);

  const CanvasCall& block0 = Text(canvas, "(3)''''");
  EXPECT_EQ(block0.rect, (platform::Rect{244, 72, 335, 82}));
  EXPECT_EQ(Text(canvas, "(5)''").rect, (platform::Rect{339, 72, 430, 82}));
  EXPECT_EQ(Text(canvas, "(4)'''(6)'").rect, (platform::Rect{434, 90, 525, 100}));
  EXPECT_EQ(Text(canvas, "7").rect, (platform::Rect{529, 90, 620, 100}));

  EXPECT_EQ(Text(canvas, "  1").rect.left, 30);
  EXPECT_EQ(Text(canvas, "  1").rect.top, 72);
  EXPECT_EQ(Text(canvas, "  2").rect.top, 90);
}

// The horizontal lines are the head bottom at 68, the lines under the two rows at 86 and 104, and
// the totals line at 1688. Column lines run from the table top at 50 to the last row's bottom, 68
// + 18·2 = 104.
TEST_F(CrossTablePageTest, GridEndsBelowTheLastRow) {
  const auto canvas = Record();
  EXPECT_EQ(HorizontalLineRows(canvas), (std::vector<int>{68, 86, 104, 1688}));
  for (int x : {50, 240, 335, 430, 525, 620}) {
    const auto lines = LinesAtX(canvas, x);
    ASSERT_FALSE(lines.empty()) << x;
    EXPECT_EQ(lines.front().rect.top, 50) << x;
    EXPECT_EQ(lines.front().rect.bottom, 104) << x;
    EXPECT_EQ(lines.front().pen.style, platform::PenStyle::Solid) << x;
  }
  EXPECT_TRUE(LinesAtX(canvas, 287).empty()) << "no eighths with four blocks";
}

// In eighths, block 1 is boxed at 291 with width 43, reaching 334, and block 2 at 244 + 95 = 339,
// reaching 382. The last line at 240 is drawn for the totals, after the dotted lines, so its pen
// shows that the style was reset.
TEST_F(CrossTablePageTest, EightBlocksAddDottedLinesAndHalfWidthBoxes) {
  fixture.options[CrossTblOptionWord::Blocks] = platform::gui::EightBlocks;
  const auto canvas = Record();
  for (int x : {287, 382, 477, 572}) {
    const auto lines = LinesAtX(canvas, x);
    ASSERT_EQ(lines.size(), 1u) << x;
    EXPECT_EQ(lines[0].rect.top, 68);
    EXPECT_EQ(lines[0].rect.bottom, 104);
    EXPECT_EQ(lines[0].pen.style, platform::PenStyle::Dot);
  }
  EXPECT_EQ(Text(canvas, "(3)''''").rect, (platform::Rect{291, 72, 334, 82}));
  EXPECT_EQ(Text(canvas, "(5)''").rect, (platform::Rect{339, 72, 382, 82}));
  EXPECT_EQ(LinesAtX(canvas, 240).back().pen.style, platform::PenStyle::Solid) << "the pen is solid again";
}

// record[14] = "2" draws the status letter with its circle, which is the first ellipse. The date
// is 10 digits × 8 = 80 wide and is centred at 520. Each influence circle is centred on 287 + 95·b
// and spans 277 to 298 for b = 0, from y 1690 to 1711.
TEST_F(CrossTablePageTest, HeaderFooterAndTotals) {
  fixture.record[14] = "2";
  const auto canvas = Record();
  EXPECT_EQ(Text(canvas, Sjis("テスト号")).font.height, 16);
  EXPECT_NE(canvas.FindText(Sjis("外")), nullptr) << "the status letter";
  EXPECT_EQ(Text(canvas, Sjis("調教師甲")).rect.left, 330);
  EXPECT_EQ(Text(canvas, "2001").rect.left, 550 - 32 / 2) << "centred (a digit of font 16 is 8 wide here)";
  EXPECT_EQ(Text(canvas, Sjis("牝")).rect.left, 630 - 16 / 2);
  const CanvasCall& grandsire = Text(canvas, Sjis("Ⅰ= 祖父一"));
  EXPECT_EQ(grandsire.rect, (platform::Rect{245, 54, 335, 64}));
  EXPECT_EQ(Text(canvas, Sjis("Ⅳ= 祖母四")).rect.left, 530);

  EXPECT_EQ(Text(canvas, Sjis("馬主乙")).rect.left, 20);
  EXPECT_EQ(Text(canvas, Sjis("生産者丙")).rect.left, 250);
  EXPECT_EQ(Text(canvas, "2003.06.01").rect.left, 520 - 80 / 2);
  const CanvasCall& kinds = Text(canvas, Sjis("種類 = 2"));
  EXPECT_EQ(kinds.rect.left, 100);
  EXPECT_EQ(kinds.rect.top, 1693);
  const auto circles = canvas.CallsOf(CanvasCall::Kind::Ellipse);
  ASSERT_EQ(circles.size(), 5u) << "the status letter's circle and the four influence circles";
  for (std::size_t b = 0; b < 4; ++b) {
    EXPECT_EQ(circles[b + 1].rect, (platform::Rect{277 + 95 * static_cast<int>(b), 1690, 298 + 95 * static_cast<int>(b), 1711}));
  }
  const CanvasCall& total = Text(canvas, "   5");
  EXPECT_EQ(total.rect.left, 625);
  EXPECT_EQ(total.rect.top, 1693);
  EXPECT_EQ(total.font.height, 16);
}

// The last influence circle leaves a smaller font height behind when its degree has two digits.
// The total text, drawn next, takes height 13 from it. With ShowTotal 0 the total is not drawn at
// all.
TEST_F(CrossTablePageTest, TotalTakesTheSmallerFontAfterATwoDigitDegreeAndCanBeHidden) {
  fixture.CrossTbl().Influence[3] = 10;
  EXPECT_EQ(Text(Record(), "   5").font.height, 13);
  fixture.options[CrossTblOptionWord::ShowTotal] = 0;
  EXPECT_EQ(Record().FindText("   5"), nullptr);
}

// With no rows there are only the head line and the totals line, and the column lines stop at the
// head bottom, 68.
TEST_F(CrossTablePageTest, AHorseWithoutMainCrossesHasAnEmptyTable) {
  fixture.SetCrosses(1, {});
  fixture.CrossTbl().Influence = {0, 0, 0, 0};
  const auto canvas = Record();
  EXPECT_EQ(HorizontalLineRows(canvas), (std::vector<int>{68, 1688}));
  EXPECT_EQ(LinesAtX(canvas, 50).front().rect.bottom, 68);
  EXPECT_NE(canvas.FindText(Sjis("種類 = 0")), nullptr);
  EXPECT_NE(canvas.FindText("   0"), nullptr);
}

// Ninety-two rows are drawn even though there is room for fewer. Row 92's number sits at 1710,
// below the totals line at 1688. The column lines reach 68 + 18·92 = 1724, past the table bottom
// at 1714.
TEST_F(CrossTablePageTest, RowsBeyondNinetyGoOnOverTheTotals) {
  std::vector<database::PedigreeEntry> entries;
  for (int m = 1; m <= 92; ++m) entries.push_back({m, 6, m % 64, 0, CrossTableFixture::A});
  fixture.SetCrosses(93, entries);
  const auto canvas = Record();
  EXPECT_EQ(Text(canvas, " 92").rect.top, 50 + 18 * 92 + 4);
  EXPECT_EQ(LinesAtX(canvas, 50).front().rect.bottom, 68 + 18 * 92);
}

class CrossTablePixelsTest : public CrossTablePageTest {
 protected:
  // The test application is created before any image is drawn on the raster canvas.
  void SetUp() override { platform::gui::TestApplication(); }
  QImage Draw(const ChefDeRaceList& list) {
    QImage image = platform::gui::MakePageImage(kCrossTableWidth, kCrossTableHeight);
    platform::gui::RasterCanvas canvas(image);
    DrawCrossTable(canvas, CrossTableTransform(kCrossTableWidth, kCrossTableHeight, 0, 0), fixture.Data(), marks,
                   list);
    return image;
  }
  static platform::Colour At(const QImage& image, int x, int y) {
    const QRgb rgb = image.pixel(x, y);
    return platform::MakeColour(qRed(rgb), qGreen(rgb), qBlue(rgb));
  }
};

// With no ChosenMark set, every row's name cell gets the scheme colour. ChosenMark 2 turns row 1
// white. ColourCells 0 turns colouring off for all rows. The column line at x 50 stays black
// because the grid is drawn after the fills.
TEST_F(CrossTablePixelsTest, ChosenCrossHorseColoursEveryRowOrTheChosenOne) {
  fixture.options[CrossTblOptionWord::ColourBasis] = platform::gui::ByChosenCross;
  QImage image = Draw(sdList);
  EXPECT_EQ(At(image, 200, 75), platform::Colour{0xCCCCFF});
  EXPECT_EQ(At(image, 232, 93), platform::Colour{0xCCCCFF});
  EXPECT_EQ(At(image, 50, 75), platform::kBlack) << "the grid is drawn over the colour";

  fixture.options[CrossTblOptionWord::ChosenMark] = 2;
  image = Draw(sdList);
  EXPECT_EQ(At(image, 200, 75), platform::kWhite);
  EXPECT_EQ(At(image, 232, 93), platform::Colour{0xCCCCFF});

  fixture.options[CrossTblOptionWord::ColourCells] = 0;
  image = Draw(sdList);
  EXPECT_EQ(At(image, 232, 93), platform::kWhite);
}

// Horse 501 has one category, which fills the whole cell. Horse 502 has two, which split at 45
// degrees about the centre x, (50 + 240) / 2 = 145.
TEST_F(CrossTablePixelsTest, ChefDeRaceCategoriesFillOrSplitTheCell) {
  fixture.options[CrossTblOptionWord::ColourBasis] = platform::gui::ByChefDeRace;
  // A: one category; B (first horse of row 2): two, Sp and Ml.
  const auto list = ChefDeRaceList::FromContents("501,x,lo\r\n502,x,ml sp\r\n");
  const QImage image = Draw(list);
  EXPECT_EQ(At(image, 60, 75), platform::Colour{0xFFABAB});
  EXPECT_EQ(At(image, 235, 75), platform::Colour{0xFFABAB});
  EXPECT_EQ(At(image, 60, 95), platform::Colour{0xBDBDFF}) << "first colour on the left";
  EXPECT_EQ(At(image, 235, 95), platform::Colour{0xA1DAFF}) << "second colour on the right";
  // The split is drawn without an outline; the grid after it has its pen.
  EXPECT_EQ(At(image, 240, 95), platform::kBlack) << "the name column's right line beside the split";
  EXPECT_EQ(At(image, 300, 104), platform::kBlack) << "the line under the split row";

  // A count of three categories matches neither the one-colour nor the two-colour branch, so the
  // cell stays white.
  const auto three = ChefDeRaceList::FromContents("501,x,sp/ml/md\r\n");
  EXPECT_EQ(At(Draw(three), 200, 75), platform::kWhite) << "three categories leave the cell white";
}

// 335 × 882 is half of the logical page. Row 1's cell near y 37 and the footer box edge at x 5, y
// 872 are the full-size positions halved.
TEST_F(CrossTablePixelsTest, ScaledDownPageKeepsItsProportions) {
  fixture.options[CrossTblOptionWord::ColourBasis] = platform::gui::ByChosenCross;
  QImage image = platform::gui::MakePageImage(335, 882);
  platform::gui::RasterCanvas canvas(image);
  DrawCrossTable(canvas, CrossTableTransform(335, 882, 0, 0), fixture.Data(), marks, sdList);
  EXPECT_EQ(At(image, 100, 37), platform::Colour{0xCCCCFF}) << "row 1's cell at half size";
  EXPECT_EQ(At(image, 5, 872), platform::kBlack) << "the footer box's left edge at x 10 / 2";
}

}  // namespace
}  // namespace views
