// The pieces of the canvas interface that need no surface: colours as
// HTML writes them, the in-memory bitmap and the page mapping's scale.
#include "platform/canvas.h"

#include <algorithm>
#include <cstdio>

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

double PageTransform::Scale() const {
  return std::min(static_cast<double>(height) / logicalHeight, static_cast<double>(width) / logicalWidth);
}

}  // namespace platform
