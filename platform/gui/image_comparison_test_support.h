// Two pictures of one page held against each other where a rasteriser may
// round differently: every pixel of one must find a pixel of like colour
// within one pixel in the other, outside the cells where they may rightly
// differ (texts, whose glyphs each surface shapes its own way).
#pragma once

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/canvas.h"

namespace platform::gui::testing {

// How many pixels of `a`, outside the ignored cells, have no pixel of a
// like colour (each channel within tolerance) within one pixel in `b`, and
// the other way round; the positions of the first few in `where`.
inline int GeometryMismatches(const QImage& a, const QImage& b, const std::vector<platform::Rect>& ignored,
                              int tolerance, std::string* where = nullptr) {
  if (a.size() != b.size()) return a.width() * a.height();
  const int width = a.width();
  const int height = a.height();
  std::vector<bool> masked(static_cast<std::size_t>(width) * height, false);
  for (const platform::Rect& cell : ignored) {
    for (int y = std::max(cell.top, 0); y < std::min(cell.bottom, height); ++y)
      for (int x = std::max(cell.left, 0); x < std::min(cell.right, width); ++x)
        masked[static_cast<std::size_t>(y) * width + x] = true;
  }
  auto like = [tolerance](QRgb one, QRgb other) {
    return std::abs(qRed(one) - qRed(other)) <= tolerance && std::abs(qGreen(one) - qGreen(other)) <= tolerance &&
           std::abs(qBlue(one) - qBlue(other)) <= tolerance;
  };
  int mismatches = 0;
  auto oneWay = [&](const QImage& from, const QImage& to) {
    for (int y = 0; y < height; ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(from.constScanLine(y));
      for (int x = 0; x < width; ++x) {
        if (masked[static_cast<std::size_t>(y) * width + x]) continue;
        bool found = false;
        for (int dy = -1; dy <= 1 && !found; ++dy) {
          const int ny = y + dy;
          if (ny < 0 || ny >= height) continue;
          const auto* other = reinterpret_cast<const QRgb*>(to.constScanLine(ny));
          for (int dx = -1; dx <= 1 && !found; ++dx) {
            const int nx = x + dx;
            found = nx >= 0 && nx < width && like(line[x], other[nx]);
          }
        }
        if (found) continue;
        if (where && mismatches < 10) *where += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
        ++mismatches;
      }
    }
  };
  oneWay(a, b);
  oneWay(b, a);
  return mismatches;
}

// Inside cells: how many pixels black with all their neighbours in `a`
// (the core of a picture's black, clear of its edges, which a rasteriser
// may shade) are not dark in `b`, and the other way round.
inline int DarkCoreMismatches(const QImage& a, const QImage& b, const std::vector<platform::Rect>& cells) {
  if (a.size() != b.size()) return a.width() * a.height();
  auto dark = [](QRgb rgb) { return qRed(rgb) < 96 && qGreen(rgb) < 96 && qBlue(rgb) < 96; };
  auto black = [](const QImage& image, int x, int y) {
    return x >= 0 && y >= 0 && x < image.width() && y < image.height() && (image.pixel(x, y) & 0xFFFFFF) == 0;
  };
  int mismatches = 0;
  for (const platform::Rect& cell : cells) {
    for (int y = cell.top; y < cell.bottom; ++y) {
      for (int x = cell.left; x < cell.right; ++x) {
        bool aCore = true;
        bool bCore = true;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            aCore = aCore && black(a, x + dx, y + dy);
            bCore = bCore && black(b, x + dx, y + dy);
          }
        }
        if (aCore && !dark(b.pixel(x, y))) ++mismatches;
        if (bCore && !dark(a.pixel(x, y))) ++mismatches;
      }
    }
  }
  return mismatches;
}

// Pixels of the image that are not white.
inline int InkedPixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) count += (line[x] & 0xFFFFFF) != 0xFFFFFF;
  }
  return count;
}

}  // namespace platform::gui::testing
