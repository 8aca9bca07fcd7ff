// The page mapping, the bitmap and the recording canvas's fixed text metric.
#include <gtest/gtest.h>

#include "platform/canvas.h"
#include "platform/recording_canvas.h"
#include "platform/text.h"

namespace platform {
namespace {

// The second and third expectations pin the product-first division; X(1) is 1 × 313 / 670 = 0, so
// one logical unit here lands on x0 itself.
TEST(PageTransformTest, MapsWithTheProductFirstAndTruncates) {
  // 670 units onto 313 pixels: 669 × 313 / 670 = 312.53 → 312; the product
  // first keeps precision a divided-first form would lose (313 / 670 = 0).
  const PageTransform page{670, 964, 313, 444, 85, 81};
  EXPECT_EQ(page.X(0), 85);
  EXPECT_EQ(page.X(669), 85 + 312);
  // 963 × 444 / 964 is 443.46, truncated to 443, so the last row maps to 81 + 443 = 524.
  EXPECT_EQ(page.Y(963), 81 + 963 * 444 / 964);
  EXPECT_EQ(page.X(1), 85);
  // The height ratio 444 / 964 ≈ 0.4606 is below 313 / 670 ≈ 0.4672, so Scale takes it, and
  // Size(16) is 7.37 truncated to 7.
  EXPECT_DOUBLE_EQ(page.Scale(), std::min(444.0 / 964, 313.0 / 670));
  EXPECT_EQ(page.Size(16), static_cast<int>(16 * page.Scale()));
  // One unit a pixel: the page bitmap.
  const PageTransform same{1180, 1790, 1180, 1790, 0, 0};
  EXPECT_EQ(same.X(517), 517);
  EXPECT_DOUBLE_EQ(same.Scale(), 1.0);
  EXPECT_EQ(same.Size(10), 10);
}

TEST(PageTransformTest, KeepsPrinterSizesInThirtyTwoBits) {
  // A 600 dpi A4 area: the largest product is 1790 × 7016.
  const PageTransform page{1180, 1790, 4768, 7016, 198, 280};
  // 1790 × 7016 = 12,558,640 stays far below the 32-bit limit, and the far edge maps exactly onto
  // the area's end.
  EXPECT_EQ(page.Y(1790), 7016 + 280);
  EXPECT_EQ(page.X(1180), 4768 + 198);
}

TEST(ColourTest, SplitsAndWritesAsHtml) {
  const Colour colour = 0x00CCFFFF;  // blue CC, green FF, red FF
  EXPECT_EQ(RedOf(colour), 0xFF);
  EXPECT_EQ(GreenOf(colour), 0xFF);
  EXPECT_EQ(BlueOf(colour), 0xCC);
  EXPECT_EQ(MakeColour(0xFF, 0xFF, 0xCC), colour);
  EXPECT_EQ(RgbHex(colour), "FFFFCC");
  // Pure red is stored in the low byte, yet HTML order puts it first.
  EXPECT_EQ(RgbHex(0x0000FF), "FF0000");
}

TEST(BitmapTest, ReadsWhiteOutsideAndIgnoresWritesThere) {
  Bitmap bitmap(16, 16, kWhite);
  bitmap.SetPixel(5, 5, kBlack);
  bitmap.SetPixel(-1, 0, kBlack);
  bitmap.SetPixel(16, 0, kBlack);
  EXPECT_EQ(bitmap.Pixel(5, 5), kBlack);
  EXPECT_EQ(bitmap.Pixel(-1, 0), kWhite);
  EXPECT_EQ(bitmap.Pixel(0, 16), kWhite);
  // The constructor clamps a negative width to 0, so the bitmap holds no pixels.
  EXPECT_EQ(Bitmap(-3, 4).Width(), 0);
  EXPECT_TRUE(Bitmap(-3, 4).Empty());
}

TEST(RecordingCanvasTest, RecordsCallsWithTheirStateAndMeasuresByRule) {
  RecordingCanvas canvas;
  canvas.font.height = 16;
  // The expected width counts the full-width character as the font height and the one-byte
  // character as half of it.
  EXPECT_EQ(canvas.TextWidth(Sjis("ＡB")), 16 + 8);
  EXPECT_EQ(canvas.TextHeight("x"), 16);

  canvas.pen.style = PenStyle::Dot;
  canvas.MoveTo(586, 26);
  canvas.LineTo(586, 442);
  canvas.brush = {0x00CCCCFF, BrushStyle::Solid};
  canvas.TextRect({1, 2, 30, 20}, 3, 4, Sjis("馬"));
  canvas.SetPixel(4, 4, 0x123456);

  // MoveTo only sets the pen position, so the line, the text and the pixel make the three calls.
  ASSERT_EQ(canvas.Calls().size(), 3u);
  const CanvasCall& line = canvas.Calls()[0];
  EXPECT_EQ(line.rect, (Rect{586, 26, 586, 442}));
  EXPECT_EQ(line.pen.style, PenStyle::Dot);
  EXPECT_EQ(canvas.PenPosition(), (Point{586, 442}));
  const CanvasCall* text = canvas.FindText(Sjis("馬"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->textOrigin, (Point{3, 4}));
  EXPECT_EQ(text->brush.colour, 0x00CCCCFFu);
  EXPECT_EQ(canvas.Pixel(4, 4), 0x123456u);
  // A pixel never set reads as white, as the interface requires.
  EXPECT_EQ(canvas.Pixel(5, 4), kWhite);
  EXPECT_NE(canvas.Log().find("TextRect (1, 2, 30, 20) at (3, 4)"), std::string::npos) << canvas.Log();
}

}  // namespace
}  // namespace platform
