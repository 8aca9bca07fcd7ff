// The pieces of the canvas interface that need no surface of their own:
// colours as HTML writes them, the in-memory bitmap, the rectangle drawn
// as a fill and four lines, darkening by reading a pixel back, and the page
// mapping's scale.
#include "platform/canvas.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace platform {

std::string RgbHex(Colour colour) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X%02X%02X", RedOf(colour), GreenOf(colour), BlueOf(colour));
  return text;
}

Bitmap::Bitmap(int width, int height, Colour fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill) {}

Colour Bitmap::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return kWhite;
  return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

void Bitmap::SetPixel(int x, int y, Colour colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = colour;
}

void Bitmap::Fill(Colour colour) { std::fill(pixels_.begin(), pixels_.end(), colour); }

void Canvas::Rectangle(int left, int top, int right, int bottom) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  if (pen.style == PenStyle::Clear) {
    if (brush.style == BrushStyle::Solid) FillRect({left, top, right - 1, bottom - 1});
    return;
  }
  if (brush.style == BrushStyle::Solid) FillRect({left, top, right, bottom});
  if (right - left <= 0 || bottom - top <= 0) return;
  // Each line leaves out its end pixel, which the next one starts on.
  const Point saved = PenPosition();
  MoveTo(left, top);
  LineTo(right - 1, top);
  LineTo(right - 1, bottom - 1);
  LineTo(left, bottom - 1);
  LineTo(left, top);
  MoveTo(saved.x, saved.y);
}

void Canvas::Darken(int x, int y, int percent) {
  percent = std::clamp(percent, 0, 100);
  const Colour under = Pixel(x, y);
  SetPixel(x, y, MakeColour((100 - percent) * RedOf(under) / 100, (100 - percent) * GreenOf(under) / 100,
                            (100 - percent) * BlueOf(under) / 100));
}

double PageTransform::Scale() const {
  return std::min(static_cast<double>(height) / logicalHeight, static_cast<double>(width) / logicalWidth);
}

}  // namespace platform
