// The canvas over an image in memory: the page bitmap of a display
// window and the preview's picture are drawn here, pixel for pixel as the
// pages are written.
//
// Lines of width 1, rectangles, fills and pixels are written straight into
// the image, so their edges follow the canvas rules exactly (end pixel and
// right and bottom edges left out); ellipses, polygons, wide lines and text
// go through Qt's painter without antialiasing of shapes. Texts are drawn
// in the IPA faces that stand for the two display faces, sized so that
// their cell (ascent plus descent) is the font's height. Paper and PDF are
// drawn by the painter canvas (painter_canvas.h) with the same rules.
#pragma once

#include <QImage>
#include <QPainter>
#include <QString>
#include <functional>
#include <string>

#include "platform/canvas.h"

namespace platform::gui {

// A white 24-bit page of width × height pixels.
QImage MakePageImage(int width, int height);
QImage ToQImage(const Bitmap& bitmap);
Bitmap FromQImage(const QImage& image);

// The Qt font that draws font at its cell height.
QFont QtFontFor(const Font& font);
// The width in pixels of text (CP932) in font; 0 for a font of no height.
// Every surface measures with it, so a page lays out alike on each.
int QtTextWidth(const Font& font, const std::string& text);
// Draws text (CP932) with its cell's top-left corner at (x, y), as every
// canvas over a painter does: with a solid brush the text's cell, or clip
// when one is given, is first filled through fill; then the glyphs in the
// font's colour, kept inside clip when one is given.
void PaintCanvasText(QPainter& painter, const Font& font, const Brush& brush, int x, int y, const std::string& text,
                     const Rect* clip, const std::function<void(const Rect&)>& fill);

class RasterCanvas final : public Canvas {
 public:
  // image must outlive the canvas; it is converted to 32-bit RGB first.
  explicit RasterCanvas(QImage& image);
  ~RasterCanvas() override;
  RasterCanvas(const RasterCanvas&) = delete;
  RasterCanvas& operator=(const RasterCanvas&) = delete;

  void FillRect(const Rect& rect) override;
  void Ellipse(int left, int top, int right, int bottom) override;
  void Polygon(const std::vector<Point>& points) override;
  void TextOut(int x, int y, const std::string& text) override;
  void TextRect(const Rect& clip, int x, int y, const std::string& text) override;
  int TextWidth(const std::string& text) override;
  int TextHeight(const std::string& text) override;
  Colour Pixel(int x, int y) override;
  void SetPixel(int x, int y, Colour colour) override;
  void StretchDraw(const Rect& dest, const Bitmap& bitmap) override;

 protected:
  void DrawLine(Point from, Point to) override;

 private:
  QPainter& Painter();
  void PrepareShape();
  void PutPixel(int x, int y, Colour colour);
  void Fill(Rect rect, Colour colour);
  void DrawText(int x, int y, const std::string& text, const Rect* clip);

  QImage& image_;
  QPainter painter_;
};

}  // namespace platform::gui
