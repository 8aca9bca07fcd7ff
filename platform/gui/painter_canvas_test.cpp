// The painter canvas against the raster canvas: the same drawing on both,
// here on images so each pixel can be read (on paper it is the printer's
// device), must cover the same pixels; and a page recorded, then replayed
// on the painter canvas, comes out as drawn directly.
#include "platform/gui/painter_canvas.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/gui/image_comparison_test_support.h"
#include "platform/gui/raster_canvas.h"
#include "platform/gui/test_application.h"
#include "platform/recording_canvas.h"
#include "platform/text.h"

namespace platform::gui {
namespace {

constexpr Colour kCell = 0xCCCCFF;  // a sire-line colour
constexpr Colour kRed = 0x0000FF;

using Drawing = std::function<void(Canvas&)>;

QImage OnRaster(const Drawing& draw, int width = 120, int height = 80) {
  QImage image = MakePageImage(width, height);
  RasterCanvas canvas(image);
  draw(canvas);
  return image;
}

// An image standing in for a page of that resolution: a 300-dpi page has
// the screen's dotted pen.
QImage PageImage(int width, int height, int dotsPerInch) {
  QImage image = MakePageImage(width, height);
  const int perMetre = qRound(dotsPerInch / 0.0254);
  image.setDotsPerMeterX(perMetre);
  image.setDotsPerMeterY(perMetre);
  return image;
}

QImage OnPainter(const Drawing& draw, int width = 120, int height = 80, int dotsPerInch = kDotRunDotsPerInch) {
  QImage image = PageImage(width, height, dotsPerInch);
  QPainter painter(&image);
  PainterCanvas canvas(painter);
  draw(canvas);
  return image;
}

Colour At(const QImage& image, int x, int y) { return FromQImage(image).Pixel(x, y); }

class PainterCanvasTest : public ::testing::Test {
 protected:
  void SetUp() override { TestApplication(); }
};

// The shapes the pages draw, each alone, pixel for pixel as on the screen.
TEST_F(PainterCanvasTest, LinesRectanglesAndFillsCoverTheRasterCanvasPixels) {
  struct Case {
    const char* what;
    Drawing draw;
  };
  const Case cases[] = {
      {"horizontal, vertical and backward lines",
       [](Canvas& c) {
         c.MoveTo(2, 3);
         c.LineTo(100, 3);
         c.MoveTo(20, 70);
         c.LineTo(20, 5);
         c.MoveTo(90, 40);
         c.LineTo(30, 40);
       }},
      {"a two-pixel line and a one-pixel line",
       [](Canvas& c) {
         c.MoveTo(5, 5);
         c.LineTo(7, 5);
         c.MoveTo(9, 9);
         c.LineTo(10, 9);
       }},
      {"a dotted line", [](Canvas& c) {
         c.pen.style = PenStyle::Dot;
         c.MoveTo(1, 10);
         c.LineTo(110, 10);
         c.MoveTo(60, 12);
         c.LineTo(60, 75);
       }},
      {"an outlined, filled rectangle",
       [](Canvas& c) {
         c.brush.colour = kCell;
         c.Rectangle(10, 20, 70, 60);
       }},
      {"a rectangle without outline is a pixel smaller",
       [](Canvas& c) {
         c.pen.style = PenStyle::Clear;
         c.brush.colour = kCell;
         c.Rectangle(10, 20, 70, 60);
       }},
      {"fills side by side",
       [](Canvas& c) {
         c.brush.colour = kCell;
         c.FillRect({0, 0, 40, 30});
         c.brush.colour = kRed;
         c.FillRect({40, 0, 41, 30});
         c.FillRect({50, 50, 50, 60});  // empty
       }},
      {"a two-colour split",
       [](Canvas& c) {
         c.pen.style = PenStyle::Clear;
         c.brush.colour = kCell;
         c.Polygon({{30, 10}, {80, 10}, {80, 50}, {10, 50}});
       }},
      {"a circle", [](Canvas& c) {
         c.brush.style = BrushStyle::Clear;
         c.Ellipse(40, 20, 61, 41);
       }},
      {"a wide red line", [](Canvas& c) {
         c.pen = {kRed, 4, PenStyle::Solid};
         c.MoveTo(10, 30);
         c.LineTo(100, 30);
       }},
  };
  for (const Case& c : cases) {
    std::string where;
    EXPECT_EQ(testing::GeometryMismatches(OnRaster(c.draw), OnPainter(c.draw), {}, 0, &where), 0)
        << c.what << ":" << where;
  }
  // Exactly, where it matters most: the end pixel and the dots.
  const QImage lines = OnPainter(cases[0].draw);
  EXPECT_EQ(At(lines, 99, 3), kBlack);
  EXPECT_EQ(At(lines, 100, 3), kWhite);
  EXPECT_EQ(At(lines, 20, 6), kBlack);
  EXPECT_EQ(At(lines, 20, 5), kWhite);
  const QImage dots = OnPainter(cases[2].draw);
  for (int x = 1; x < 13; ++x) EXPECT_EQ(At(dots, x, 10), (x - 1) % 6 < 3 ? kBlack : kWhite) << x;
}

// On paper a dotted line keeps the look of the screen and of a 300-dpi
// page: dots and gaps 0.254 mm long, so at 1200 dpi they are 12 pixels,
// not 3 that the eye (and a 300-dpi rasteriser) runs into a solid line.
TEST_F(PainterCanvasTest, TheDottedPenKeepsItsLengthOnPaperAtAnyResolution) {
  const struct {
    int dotsPerInch;
    int run;
  } cases[] = {{300, 3}, {600, 6}, {1200, 12}, {360, 4}, {150, 2}, {96, 1}, {72, 1}};
  for (const auto& c : cases) {
    const Bitmap page = FromQImage(OnPainter(
        [](Canvas& canvas) {
          canvas.pen.style = PenStyle::Dot;
          canvas.MoveTo(0, 1);
          canvas.LineTo(200, 1);
          canvas.MoveTo(5, 203);  // upward
          canvas.LineTo(5, 3);
        },
        210, 210, c.dotsPerInch));
    std::string wrong;
    for (int step = 0; step < 200; ++step) {
      const Colour expected = (step / c.run) % 2 == 0 ? kBlack : kWhite;
      if (page.Pixel(step, 1) != expected) wrong += " x" + std::to_string(step);
      if (page.Pixel(5, 203 - step) != expected) wrong += " y" + std::to_string(203 - step);
    }
    EXPECT_EQ(wrong, "") << c.dotsPerInch << " dpi, runs of " << c.run;
    EXPECT_EQ(page.Pixel(200, 1), kWhite) << "the end pixel stays out";
  }
}

// A mark: AND keeps what lies under its white, the 12-pixel reduction's
// shading darkens it; a copied picture covers it.
TEST_F(PainterCanvasTest, PicturesAndShadesLieOverThePage) {
  Bitmap mark(16, 16);
  for (int i = 0; i < 16; ++i) mark.SetPixel(i, i, kBlack);
  const Drawing draw = [&mark](Canvas& c) {
    c.brush.colour = kCell;
    c.FillRect({0, 0, 120, 80});
    c.copyMode = CopyMode::And;
    c.StretchDraw({10, 10, 42, 42}, mark);
    c.copyMode = CopyMode::Copy;
    c.StretchDraw({60, 10, 76, 26}, mark);
    c.Darken(90, 50, 66);
    c.Darken(91, 50, 100);
    c.Darken(92, 50, 0);
  };
  const QImage raster = OnRaster(draw);
  const QImage painter = OnPainter(draw);
  std::string where;
  EXPECT_EQ(testing::GeometryMismatches(raster, painter, {}, 3, &where), 0) << where;
  EXPECT_EQ(At(painter, 11, 11), kBlack);
  EXPECT_EQ(At(painter, 20, 11), kCell);   // AND: the cell shows through white
  EXPECT_EQ(At(painter, 62, 11), kWhite);  // copy: the picture's white
  EXPECT_EQ(At(painter, 91, 50), kBlack);
  EXPECT_EQ(At(painter, 92, 50), kCell);
  const Colour shaded = At(painter, 90, 50);
  EXPECT_NEAR(RedOf(shaded), 34 * 255 / 100, 2);
  EXPECT_NEAR(BlueOf(shaded), 34 * 204 / 100, 2);
}

// Texts: the cell filled by a solid brush, kept inside a clip; measured as
// on the screen. Nothing can be read back.
TEST_F(PainterCanvasTest, TextsFillTheirCellAndKeepToTheirClip) {
  const Drawing draw = [](Canvas& c) {
    c.font = {FontFace::Gothic, 16, false, kBlack};
    c.brush.colour = kCell;
    c.TextOut(4, 4, Sjis("血統表"));
    // Text that starts past its clip: only the clip's fill shows.
    c.TextRect({10, 40, 40, 56}, 50, 40, Sjis("クロス馬集計表"));
    // Text that runs past its clip's right edge.
    c.brush.style = BrushStyle::Clear;
    c.TextRect({60, 40, 80, 56}, 60, 40, Sjis("クロス馬集計表"));
    c.font.face = FontFace::Mincho;
    c.TextOut(60, 60, "Sorrelbrooke");
  };
  std::string where;
  EXPECT_EQ(testing::GeometryMismatches(OnRaster(draw), OnPainter(draw), {}, 8, &where), 0) << where;
  const QImage painter = OnPainter(draw);
  EXPECT_EQ(At(painter, 4, 19), kCell) << "the cell's last row";
  EXPECT_EQ(At(painter, 4, 20), kWhite);
  for (int y = 40; y < 56; ++y) {
    EXPECT_EQ(At(painter, 9, y), kWhite) << y;
    EXPECT_EQ(At(painter, 10, y), kCell) << y;
    EXPECT_EQ(At(painter, 39, y), kCell) << y;
    EXPECT_EQ(At(painter, 40, y), kWhite) << y;
    for (int x = 80; x < 120; ++x) EXPECT_EQ(At(painter, x, y), kWhite) << x << "," << y;
  }

  QImage image = MakePageImage(10, 10);
  QPainter qtPainter(&image);
  PainterCanvas canvas(qtPainter);
  canvas.font.height = 16;
  EXPECT_EQ(canvas.TextWidth(Sjis("血統表")), QtTextWidth(canvas.font, Sjis("血統表")));
  EXPECT_EQ(canvas.TextHeight("x"), 16);
  canvas.SetPixel(3, 3, kBlack);
  EXPECT_EQ(canvas.Pixel(3, 3), kWhite);
}

// A page recorded (as the printer records it) and replayed comes out as
// drawn at once, measured by the surface's own measure.
TEST_F(PainterCanvasTest, ARecordedPageReplaysAsDrawn) {
  Bitmap mark(16, 16);
  mark.SetPixel(3, 3, kBlack);
  const Drawing draw = [&mark](Canvas& c) {
    c.font = {FontFace::Gothic, 14, true, kRed};
    const int width = c.TextWidth(Sjis("父馬"));
    c.brush.colour = kCell;
    c.Rectangle(2, 2, 8 + width, 22);
    c.brush.style = BrushStyle::Clear;
    c.TextOut(5, 5, Sjis("父馬"));
    c.pen.style = PenStyle::Dot;
    c.MoveTo(0, 30);
    c.LineTo(100, 30);
    c.pen.style = PenStyle::Solid;
    c.Polygon({{50, 40}, {90, 40}, {70, 70}});
    c.copyMode = CopyMode::And;
    c.StretchDraw({10, 40, 34, 64}, mark);
    c.copyMode = CopyMode::Copy;
    c.Darken(100, 70, 40);
    c.SetPixel(101, 70, kRed);
  };
  RecordingCanvas page(&QtTextWidth);
  draw(page);
  EXPECT_EQ(page.TextWidth(Sjis("父馬")), QtTextWidth(page.font, Sjis("父馬")));
  const QImage replayed = OnPainter([&page](Canvas& c) { page.Replay(c); });
  EXPECT_EQ(replayed, OnPainter(draw));
  RecordingCanvas copy;
  page.Replay(copy);
  EXPECT_EQ(copy.Log(), page.Log());
}

}  // namespace
}  // namespace platform::gui
