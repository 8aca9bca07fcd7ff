// The canvas over a painter on a device of its own resolution: the
// printer's page and a PDF file's page, drawn as lines, shapes and text
// rather than as a picture, so paper is as sharp as the printer and a
// PDF's texts can be searched and copied.
//
// It keeps the raster canvas's rules in the device's pixels, so a page
// comes out where the screen and the preview put it:
// - a line of pen width 1 is the thinnest line the device draws, through
//   the centres of the pixels the raster canvas would set (its end pixel
//   left out); the dotted pen's dots and gaps are as long as three pixels
//   of a 300-dpi page whatever the device's resolution (DotRunAt), so
//   paper shows the dots the screen shows;
// - Rectangle and Ellipse leave out their right and bottom edge, a fill
//   covers [left, right) × [top, bottom) exactly;
// - texts are text in the IPA faces, placed by the top-left corner of their
//   cell and measured as on the screen (QtTextWidth), a solid brush
//   filling the cell or the clip rectangle first;
// - a picture is stretched without smoothing; with the AND copy mode its
//   white is left out and the rest laid over what is there (a mark: black
//   over the page), and Darken lays black at that opacity.
// - on a grey-scale job every colour is its grey (pens, brushes, texts
//   and pictures), as the user chose for paper or file alike.
// Nothing drawn can be read back: Pixel answers white.
#pragma once

#include <QImage>
#include <QPainter>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/canvas.h"

namespace platform::gui {

enum class Ink { Colour, Grey };

class PainterCanvas final : public Canvas {
 public:
  // painter must be active, its coordinates the device's pixels, whose
  // resolution the device tells; it must outlive the canvas.
  explicit PainterCanvas(QPainter& painter, Ink ink = Ink::Colour);
  PainterCanvas(const PainterCanvas&) = delete;
  PainterCanvas& operator=(const PainterCanvas&) = delete;

  void FillRect(const Rect& rect) override;
  void Ellipse(int left, int top, int right, int bottom) override;
  void Polygon(const std::vector<Point>& points) override;
  void TextOut(int x, int y, const std::string& text) override;
  void TextRect(const Rect& clip, int x, int y, const std::string& text) override;
  int TextWidth(const std::string& text) override;
  int TextHeight(const std::string& text) override;
  Colour Pixel(int x, int y) override;
  void SetPixel(int x, int y, Colour colour) override;
  void Darken(int x, int y, int percent) override;
  void StretchDraw(const Rect& dest, const Bitmap& bitmap) override;

 protected:
  void DrawLine(Point from, Point to) override;

 private:
  void PrepareShape();
  void Fill(const Rect& rect, const QColor& colour);
  const QImage& PictureOf(const Bitmap& bitmap);
  // A colour as this job shows it.
  Colour Shown(Colour colour) const;

  QPainter& painter_;
  Ink ink_;
  int dotRun_;  // the dotted pen's dots and gaps in device pixels
  // Each picture once per look and copy mode: a PDF then holds one image
  // of a mark however often the page shows it.
  std::map<std::tuple<int, int, CopyMode, std::vector<Colour>>, QImage> pictures_;
};

}  // namespace platform::gui
