// Drawing at logical positions of the evaluation sheet: every position the
// sheet names is logical and mapped to pixels here, texts placed by their
// top-left corner, centred on an x or ending at one.
#pragma once

#include <string>

#include "platform/canvas.h"

namespace views {

class SheetPainter {
 public:
  SheetPainter(platform::Canvas& canvas, const platform::PageTransform& page)
      : canvas(canvas), page(page), scale(page.Scale()) {}
  SheetPainter(const SheetPainter&) = delete;
  SheetPainter& operator=(const SheetPainter&) = delete;

  int X(int u) const { return page.X(u); }
  int Y(int v) const { return page.Y(v); }
  // A logical length in pixels (no offset), truncated toward zero.
  int LengthX(int n) const { return page.X(n) - page.x0; }
  int LengthY(int n) const { return page.Y(n) - page.y0; }
  // A logical x or y given in floating point, mapped without truncating.
  double ExactX(double u) const { return u * page.width / page.logicalWidth + page.x0; }
  double ExactY(double v) const { return v * page.height / page.logicalHeight + page.y0; }

  // The font's height for a size in logical units: trunc(size × scale).
  void Size(int units) { canvas.font.height = page.Size(units); }

  void Line(int u1, int v1, int u2, int v2) {
    canvas.MoveTo(X(u1), Y(v1));
    canvas.LineTo(X(u2), Y(v2));
  }
  void Rectangle(int left, int top, int right, int bottom) { canvas.Rectangle(X(left), Y(top), X(right), Y(bottom)); }
  // A cell filled with colour and no outline; the brush keeps the colour,
  // so a text drawn on the cell next has it as background.
  void Fill(int left, int top, int right, int bottom, platform::Colour colour) {
    FillPixels({X(left), Y(top), X(right), Y(bottom)}, colour);
  }
  void FillPixels(const platform::Rect& rect, platform::Colour colour) {
    canvas.brush = {colour, platform::BrushStyle::Solid};
    canvas.FillRect(rect);
  }

  void Text(int u, int v, const std::string& text) { canvas.TextOut(X(u), Y(v), text); }
  // Centred on x u: the half width is truncated.
  void Centred(int u, int v, const std::string& text) { canvas.TextOut(X(u) - canvas.TextWidth(text) / 2, Y(v), text); }
  void EndingAt(int u, int v, const std::string& text) { canvas.TextOut(X(u) - canvas.TextWidth(text), Y(v), text); }
  // At (u, v), drawn only inside (left, top)-(right, bottom).
  void Clipped(int left, int top, int right, int bottom, int u, int v, const std::string& text) {
    canvas.TextRect({X(left), Y(top), X(right), Y(bottom)}, X(u), Y(v), text);
  }

  platform::Canvas& canvas;
  const platform::PageTransform& page;
  const double scale;
};

}  // namespace views
