// The raster canvas against the canvas rules: which pixels a line, a
// rectangle, a fill, a text cell and a stretched bitmap cover.
#include <gtest/gtest.h>

#include "platform/gui/raster_canvas.h"
#include "platform/gui/test_application.h"
#include "platform/text.h"

namespace platform::gui {
namespace {

class RasterCanvasTest : public ::testing::Test {
 protected:
  // SetUp calls TestApplication before each test, ahead of any canvas or font it uses.
  void SetUp() override { TestApplication(); }
  // Pixels are read back through FromQImage, so they compare as the program's colours, with red in
  // the low byte.
  Colour At(int x, int y) { return FromQImage(image).Pixel(x, y); }
  // The area's right and bottom edges are excluded, as in the canvas rules.
  int CountNonWhite(const Rect& area) {
    const Bitmap bitmap = FromQImage(image);
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) count += bitmap.Pixel(x, y) != kWhite;
    return count;
  }
  // Each test starts from a white 40×30 page, unless it makes a larger one.
  QImage image = MakePageImage(40, 30);
};

TEST_F(RasterCanvasTest, LinesLeaveOutTheirEndPixel) {
  {
    // The canvas lives in an inner scope, so its painter has ended before the image is read.
    RasterCanvas canvas(image);
    canvas.MoveTo(2, 3);
    canvas.LineTo(10, 3);
    canvas.MoveTo(20, 2);
    canvas.LineTo(20, 9);
    canvas.MoveTo(25, 10);
    canvas.LineTo(30, 15);
  }
  EXPECT_EQ(At(2, 3), kBlack);
  EXPECT_EQ(At(9, 3), kBlack);
  EXPECT_EQ(At(10, 3), kWhite);
  EXPECT_EQ(At(20, 8), kBlack);
  EXPECT_EQ(At(20, 9), kWhite);
  EXPECT_EQ(At(29, 14), kBlack);
  EXPECT_EQ(At(30, 15), kWhite);
  // The horizontal line covers x 2 to 9 (8 pixels), the vertical y 2 to 8 (7), and the diagonal
  // (25, 10) to (29, 14) (5).
  EXPECT_EQ(CountNonWhite({0, 0, 40, 30}), 8 + 7 + 5);
}

TEST_F(RasterCanvasTest, DottedLinesDrawThreeAndLeaveThree) {
  {
    RasterCanvas canvas(image);
    canvas.pen.style = PenStyle::Dot;
    canvas.MoveTo(0, 0);
    canvas.LineTo(12, 0);
  }
  const std::vector<Colour> expected = {kBlack, kBlack, kBlack, kWhite, kWhite, kWhite,
                                        kBlack, kBlack, kBlack, kWhite, kWhite, kWhite};
  for (int x = 0; x < 12; ++x) EXPECT_EQ(At(x, 0), expected[x]) << x;
}

TEST_F(RasterCanvasTest, RectanglesLeaveOutTheRightAndBottomEdge) {
  {
    RasterCanvas canvas(image);
    // 0x0000FF is red, since red sits in the low byte.
    canvas.brush = {0x0000FF, BrushStyle::Solid};
    canvas.Rectangle(2, 2, 8, 6);
    canvas.pen.style = PenStyle::Clear;
    canvas.Rectangle(20, 2, 26, 6);  // filled one pixel smaller each way
    canvas.FillRect({30, 2, 33, 4});
  }
  EXPECT_EQ(At(2, 2), kBlack);
  EXPECT_EQ(At(7, 5), kBlack);
  EXPECT_EQ(At(8, 5), kWhite);
  EXPECT_EQ(At(7, 6), kWhite);
  EXPECT_EQ(At(4, 4), 0x0000FFu);
  // With a clear pen, the 6×4 box holds a fill of 5 × 3 = 15 pixels.
  EXPECT_EQ(CountNonWhite({20, 2, 26, 6}), 5 * 3);
  EXPECT_EQ(At(24, 4), 0x0000FFu);
  EXPECT_EQ(At(25, 4), kWhite);
  // FillRect {30, 2, 33, 4} covers 3 columns by 2 rows.
  EXPECT_EQ(CountNonWhite({29, 0, 40, 10}), 3 * 2);
}

TEST_F(RasterCanvasTest, ShapesStayInsideTheirBox) {
  {
    RasterCanvas canvas(image);
    canvas.brush = {0x00FF00, BrushStyle::Solid};
    canvas.Ellipse(5, 5, 16, 16);
    canvas.Polygon({{20, 5}, {30, 5}, {25, 15}});
  }
  // The polygon's box reaches x 30, so its count area ends at 31; no coloured pixel may lie
  // outside the two boxes.
  EXPECT_EQ(CountNonWhite({0, 0, 40, 30}) - CountNonWhite({5, 5, 16, 16}) - CountNonWhite({20, 5, 31, 16}), 0);
  EXPECT_EQ(At(10, 10), 0x00FF00u);
  // (10, 5) lies on the ellipse's top edge, so it holds the black outline.
  EXPECT_EQ(At(10, 5), kBlack);
  EXPECT_EQ(At(25, 8), 0x00FF00u);
}

TEST_F(RasterCanvasTest, FontsHaveTheirCellHeight) {
  for (int height : {6, 10, 12, 13, 16, 20, 33, 120}) {
    for (FontFace face : {FontFace::Gothic, FontFace::Mincho}) {
      const QFontMetrics metrics(QtFontFor(Font{face, height, false, kBlack}));
      // A tolerance of one pixel allows for the rounding in QtFontFor.
      EXPECT_NEAR(metrics.ascent() + metrics.descent(), height, 1) << height;
    }
  }
}

TEST_F(RasterCanvasTest, TextPaintsItsCellOnlyUnderASolidBrush) {
  image = MakePageImage(200, 60);
  {
    RasterCanvas canvas(image);
    canvas.font.height = 16;
    canvas.brush = {0x00CCCCFF, BrushStyle::Solid};
    canvas.TextOut(2, 2, Sjis("馬名"));
    const int width = canvas.TextWidth(Sjis("馬名"));
    EXPECT_GT(width, 20);
    EXPECT_EQ(canvas.TextHeight(Sjis("馬名")), 16);
    canvas.brush.style = BrushStyle::Clear;
    canvas.TextOut(100, 2, Sjis("馬名"));
    canvas.brush.style = BrushStyle::Solid;
    // The clip is 10 pixels wide, narrower than the text, so it is filled whole and the glyphs are
    // cut off at x 12.
    canvas.TextRect({2, 30, 12, 40}, 2, 30, Sjis("ルーラーシップ"));
  }
  EXPECT_EQ(At(2, 2), 0x00CCCCFFu);       // the cell's corner, under the brush
  EXPECT_EQ(At(100, 2), kWhite);          // a clear brush leaves the corner alone
  EXPECT_GT(CountNonWhite({100, 2, 140, 18}), 10);
  EXPECT_EQ(At(11, 39), 0x00CCCCFFu);     // the clip is painted whole
  EXPECT_EQ(CountNonWhite({12, 30, 200, 60}), 0);  // and nothing beyond it
}

TEST_F(RasterCanvasTest, NoTextAtAHeightOfZero) {
  {
    RasterCanvas canvas(image);
    canvas.font.height = 0;
    canvas.TextOut(2, 2, "ABC");
    EXPECT_EQ(canvas.TextWidth("ABC"), 0);
  }
  EXPECT_EQ(CountNonWhite({0, 0, 40, 30}), 0);
}

TEST_F(RasterCanvasTest, StretchesBitmapsByCopyOrAnd) {
  Bitmap mark(2, 2, kWhite);
  mark.SetPixel(0, 0, kBlack);
  mark.SetPixel(1, 1, 0x00FF00);
  {
    RasterCanvas canvas(image);
    canvas.brush = {0x0000FF, BrushStyle::Solid};
    canvas.FillRect({10, 0, 14, 4});
    // Copying doubles each pixel: target (1, 1) takes source (0, 0), black; target (3, 3) takes
    // (1, 1), green; target (2, 0) takes (1, 0), white.
    canvas.StretchDraw({0, 0, 4, 4}, mark);
    canvas.copyMode = CopyMode::And;
    // This pass ANDs the mark with the red fill already at x 10 to 13.
    canvas.StretchDraw({10, 0, 14, 4}, mark);
    // Only the 2×2 corner at x 38 to 39, y 28 to 29 lies on the page; target (39, 29) covers
    // source (0, 0), whose black ANDed with the white page stays black.
    canvas.StretchDraw({38, 28, 42, 32}, mark);  // partly outside: clipped
  }
  EXPECT_EQ(At(1, 1), kBlack);
  EXPECT_EQ(At(3, 3), 0x00FF00u);
  EXPECT_EQ(At(2, 0), kWhite);
  EXPECT_EQ(At(10, 0), kBlack);      // red AND black
  EXPECT_EQ(At(12, 0), 0x0000FFu);   // red AND white
  EXPECT_EQ(At(13, 3), 0x000000u);   // red AND green
  EXPECT_EQ(At(39, 29), kBlack);
}

// A 16-pixel mark shrunk to 8 keeps its one-pixel lines with AND, in
// whichever column or row they fall; copying takes one pixel of each pair.
TEST_F(RasterCanvasTest, AndShrinkingKeepsThinBlackLines) {
  Bitmap mark(16, 16, kWhite);
  for (int i = 0; i < 16; ++i) {
    // A black column at x 5 and a black row at y 13.
    mark.SetPixel(5, i, kBlack);
    mark.SetPixel(i, 13, kBlack);
  }
  {
    RasterCanvas canvas(image);
    canvas.copyMode = CopyMode::And;
    // With AND, target column 2 covers source columns 4 and 5, and row 6 covers rows 12 and 13, so
    // both lines survive.
    canvas.StretchDraw({0, 0, 8, 8}, mark);
    canvas.copyMode = CopyMode::Copy;
    // Copying takes the even source column 4 for target column 2, which is white, so the column
    // line is lost there.
    canvas.StretchDraw({20, 0, 28, 8}, mark);
  }
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(At(2, i), kBlack) << i;
    EXPECT_EQ(At(i, 6), kBlack) << i;
    EXPECT_EQ(At(20 + 2, i), kWhite) << "copy takes the even column";
  }
  EXPECT_EQ(At(3, 3), kWhite);
  // Eight pixels in the column and eight in the row, sharing one where they cross: 15.
  EXPECT_EQ(CountNonWhite({0, 0, 8, 8}), 15);
}

TEST_F(RasterCanvasTest, PixelsOutsideReadWhite) {
  RasterCanvas canvas(image);
  canvas.SetPixel(-1, 5, kBlack);
  // 0x010203 has different values in all three channels, so a mix-up of the red and blue bytes
  // would show in the value read back.
  canvas.SetPixel(3, 4, 0x010203);
  EXPECT_EQ(canvas.Pixel(3, 4), 0x010203u);
  EXPECT_EQ(canvas.Pixel(40, 0), kWhite);
  EXPECT_EQ(canvas.Pixel(-1, 5), kWhite);
}

}  // namespace
}  // namespace platform::gui
