// The mark on a page: the 16-to-12 reduction's golden values (worked out by
// hand from the rule, not from this code), the AND stretch, the size for
// any renderer call and the pedigree table's mark options.
#include "views/frame/mark_drawing.h"

#include <gtest/gtest.h>

#include <QImage>

#include "platform/gui/raster_canvas.h"
#include "platform/recording_canvas.h"
#include "views/frame/mark_list.h"
#include "views/frame/testdata/mark_fixture.h"

namespace views {
namespace {

using platform::Bitmap;
using platform::Colour;
using platform::kBlack;
using platform::kWhite;
using platform::MakeColour;
using testing::MarkWithBlack;

constexpr Colour kCell = 0xCCCCFF;  // a highlighted cell: red 255, green and blue 204

// The 12 × 12 target of reducing mark onto a page of the given colour at
// (10, 20), as a grid of colours.
std::vector<std::vector<Colour>> Reduce(const Bitmap& mark, Colour page = kWhite) {
  QImage image = platform::gui::MakePageImage(40, 40);
  std::vector<std::vector<Colour>> target(12, std::vector<Colour>(12));
  {
    platform::gui::RasterCanvas canvas(image);
    canvas.brush.colour = page;
    canvas.FillRect({0, 0, 40, 40});
    ResampleMark(canvas, 10, 20, 22, 32, mark);
    for (int i = 0; i < 12; ++i) {
      for (int j = 0; j < 12; ++j) target[i][j] = canvas.Pixel(10 + j, 20 + i);
    }
    // Nothing outside the 12 × 12 square.
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 40; ++x) {
        const bool inside = x >= 10 && x < 22 && y >= 20 && y < 32;
        if (!inside) {
          EXPECT_EQ(canvas.Pixel(x, y), page) << x << "," << y;
        }
      }
    }
  }
  return target;
}

Colour Grey(int value) { return MakeColour(value, value, value); }

std::vector<platform::Point> Column(int x) {
  std::vector<platform::Point> points;
  for (int y = 0; y < 16; ++y) points.push_back({x, y});
  return points;
}

std::vector<platform::Point> Everything(int width, int height) {
  std::vector<platform::Point> points;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) points.push_back({x, y});
  }
  return points;
}

TEST(MarkReduction, AnAllBlackMarkStaysBlack) {
  for (const auto& row : Reduce(MarkWithBlack(Everything(16, 16)))) {
    for (const Colour colour : row) EXPECT_EQ(colour, kBlack);
  }
}

// One black source pixel at (5, 5) falls two thirds into target (4, 4):
// c = 44, then half as much again, 66; white darkens to 34 % of 255.
TEST(MarkReduction, OneBlackPixelShadesOneTargetPixel) {
  const auto target = Reduce(MarkWithBlack({{5, 5}}));
  for (int i = 0; i < 12; ++i) {
    for (int j = 0; j < 12; ++j) {
      EXPECT_EQ(target[i][j], i == 4 && j == 4 ? Grey(86) : kWhite) << j << "," << i;
    }
  }
  // A pixel on the grid of the target ((4, 4) is 3 × 4 / 3) covers it whole.
  const auto aligned = Reduce(MarkWithBlack({{4, 4}}));
  EXPECT_EQ(aligned[3][3], kBlack);
}

// A line at x = 5 covers two thirds of column 4 on every row: 66 on each
// row, 99 after the boost. A line at x = 6 covers a third of columns 4 and
// 5: 33, then 49. The darkening applies to what is under the mark.
TEST(MarkReduction, VerticalLinesShadeTheirColumns) {
  struct Case {
    int line;
    Colour page;
    std::vector<int> columns;
    Colour shade;
  };
  const Case cases[] = {
      {5, kWhite, {4}, Grey(2)},
      {6, kWhite, {4, 5}, Grey(130)},
      {6, kCell, {4, 5}, MakeColour(130, 104, 104)},
  };
  for (const Case& c : cases) {
    const auto target = Reduce(MarkWithBlack(Column(c.line)), c.page);
    for (int i = 0; i < 12; ++i) {
      for (int j = 0; j < 12; ++j) {
        const bool shaded = std::find(c.columns.begin(), c.columns.end(), j) != c.columns.end();
        EXPECT_EQ(target[i][j], shaded ? c.shade : c.page) << "line " << c.line << " at " << j << "," << i;
      }
    }
  }
}

// Only exact black counts: a near-black pixel is background.
TEST(MarkReduction, OnlyExactBlackCounts) {
  Bitmap mark = MarkWithBlack({});
  mark.SetPixel(5, 5, MakeColour(1, 0, 0));
  for (const auto& row : Reduce(mark)) {
    for (const Colour colour : row) EXPECT_EQ(colour, kWhite);
  }
}

// A mark smaller than 16 × 16 is read only inside its bounds, what lies
// beyond counting as white; a larger one only in its first 16 × 16.
TEST(MarkReduction, MarksOfOtherSizesAreReadInsideTheirBounds) {
  const auto small = Reduce(MarkWithBlack(Everything(7, 7), 7, 7));
  const auto full = Reduce(MarkWithBlack(Everything(16, 16)));
  EXPECT_EQ(small[0][0], kBlack);
  EXPECT_EQ(small[4][4], kBlack);
  EXPECT_EQ(small[0][5], Grey(130)) << "a third covered by x = 6, none by x = 7";
  EXPECT_EQ(small[0][6], kWhite);
  EXPECT_EQ(small[11][11], kWhite);
  Bitmap large = MarkWithBlack(Everything(16, 16), 30, 30);
  EXPECT_EQ(Reduce(large), full);
}

// 1:1 on the screen, the cross-horse table's 16-unit marks are copied with
// AND: black stays black, white leaves the cell colour.
TEST(MarkStretch, AndKeepsTheCellColourUnderWhite) {
  QImage image = platform::gui::MakePageImage(40, 40);
  platform::gui::RasterCanvas canvas(image);
  canvas.brush.colour = kCell;
  canvas.FillRect({0, 0, 40, 40});
  ResampleMark(canvas, 4, 4, 20, 20, MarkWithBlack({{0, 0}, {15, 15}, {3, 7}}));
  EXPECT_EQ(canvas.Pixel(4, 4), kBlack);
  EXPECT_EQ(canvas.Pixel(19, 19), kBlack);
  EXPECT_EQ(canvas.Pixel(7, 11), kBlack);
  EXPECT_EQ(canvas.Pixel(5, 4), kCell);
  EXPECT_EQ(canvas.Pixel(20, 20), kCell);
  EXPECT_EQ(canvas.copyMode, platform::CopyMode::Copy);
}

TEST(MarkStretch, OtherSizesStretchWithAndThenCopyAgain) {
  platform::RecordingCanvas canvas;
  ResampleMark(canvas, 3, 4, 11, 12, MarkWithBlack({{0, 0}}));
  const auto stretches = canvas.CallsOf(platform::CanvasCall::Kind::StretchDraw);
  ASSERT_EQ(stretches.size(), 1u);
  EXPECT_EQ(stretches[0].rect, (platform::Rect{3, 4, 11, 12}));
  EXPECT_EQ(stretches[0].copyMode, platform::CopyMode::And);
  EXPECT_EQ(canvas.copyMode, platform::CopyMode::Copy);
}

// The size follows the smaller axis scale, in integers; the 12-pixel
// reduction therefore also serves a preview whose size comes out at 12.
TEST(MarkSize, FollowsTheSmallerAxisScale) {
  struct Case {
    int units;
    platform::PageTransform page;
    int size;
  };
  const Case cases[] = {
      {12, {690, 468, 690, 468}, 12},     // pedigree table on screen
      {16, {670, 1764, 670, 1764}, 16},   // cross-horse table on screen
      {12, {690, 468, 345, 468}, 6},      // narrower: the width decides
      {12, {690, 468, 690, 234}, 6},      // lower: the height decides
      {16, {670, 1764, 503, 5000}, 12},   // a preview that takes the reduction
      {16, {670, 1764, 544, 5000}, 12},
      {16, {670, 1764, 545, 5000}, 13},
      {12, {1180, 1790, 2360, 3580}, 24},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MarkSize(c.units, c.page), c.size) << c.page.width << " x " << c.page.height;
  }
}

class DrawMarkTest : public ::testing::Test {
 protected:
  DrawMarkTest() : marks_(folder_.Path(), messages_) {
    folder_.WriteGeneric(3);
    folder_.Write("sedaizur.bmp", sample_data::GapMarkPicture());
    marks_.Load(crosses_.Set(3, 4, {{1, 501}, {2, 502}}));  // marks 1, 2 cross horses, 3 a shift
  }
  // The marks drawn, by the rectangles they were drawn into.
  std::vector<int> Drawn(const platform::RecordingCanvas& canvas) const {
    std::vector<int> lefts;
    for (const auto& call : canvas.CallsOf(platform::CanvasCall::Kind::StretchDraw)) lefts.push_back(call.rect.left);
    return lefts;
  }

  testing::MarkFolder folder_;
  testing::HandCrosses crosses_;
  testing::RecordedMessages messages_;
  MarkList marks_;
};

TEST_F(DrawMarkTest, ThePedigreeTableGatesCrossAndShiftMarksByItsOptions) {
  const platform::PageTransform preview{690, 468, 345, 234};  // 6 pixels: stretched
  struct Case {
    bool cross;
    bool shift;
    std::vector<int> drawn;
  };
  for (const Case& c : {Case{true, true, {1, 2, 3}}, Case{false, true, {3}}, Case{true, false, {1, 2}},
                        Case{false, false, {}}}) {
    platform::RecordingCanvas canvas;
    for (int k = -1; k < 4; ++k) DrawPedigreeMark(canvas, marks_, k, k, 0, preview, c.cross, c.shift);
    EXPECT_EQ(Drawn(canvas), c.drawn) << c.cross << c.shift;
  }
}

TEST_F(DrawMarkTest, TheCrossTableDrawsEveryMarkAtSixteenUnits) {
  platform::RecordingCanvas canvas;
  for (int k = 0; k < 5; ++k) DrawCrossTableMark(canvas, marks_, k, 10 * k, 7, {670, 1764, 670, 1764});
  const auto stretches = canvas.CallsOf(platform::CanvasCall::Kind::StretchDraw);
  ASSERT_EQ(stretches.size(), 3u);
  EXPECT_EQ(stretches[0].rect, (platform::Rect{10, 7, 26, 23}));
  EXPECT_EQ(stretches[2].rect, (platform::Rect{30, 7, 46, 23}));
}

// A mark without a readable file draws nothing and lets the rest of the
// page be drawn.
TEST_F(DrawMarkTest, AMarkWithoutItsFileDrawsNothing) {
  folder_.Write("Temp0003.bmp", "broken");
  std::filesystem::remove(folder_.File("sedaizur.bmp"));
  marks_.Load(crosses_.Set(3, 4, {{1, 501}, {2, 502}}));
  QImage image = platform::gui::MakePageImage(100, 40);
  platform::gui::RasterCanvas canvas(image);
  for (int k = 1; k < 4; ++k) DrawPedigreeMark(canvas, marks_, k, 20 * k, 10, {690, 468, 690, 468}, true, true);
  auto darkIn = [&](int left) {
    int dark = 0;
    for (int y = 10; y < 22; ++y) {
      for (int x = left; x < left + 12; ++x) dark += canvas.Pixel(x, y) != kWhite;
    }
    return dark;
  };
  EXPECT_GT(darkIn(20), 0);
  EXPECT_EQ(darkIn(40), 0);
  EXPECT_EQ(darkIn(60), 0);
  marks_.ReportUnreadable();
  EXPECT_EQ(messages_.shown.size(), 1u);
}

}  // namespace
}  // namespace views
