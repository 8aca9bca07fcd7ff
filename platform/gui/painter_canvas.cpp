// The painter canvas: the raster canvas's pixels as vector drawing.
#include "platform/gui/painter_canvas.h"

#include <QImage>
#include <QLineF>
#include <QList>
#include <QPaintDevice>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/gui/qt_colour.h"
#include "platform/gui/raster_canvas.h"

namespace platform::gui {
namespace {

// Width 0 is the device's thinnest line, whatever its resolution.
constexpr qreal kHairline = 0.0;

// The centre of pixel (x, y).
QPointF Centre(double x, double y) { return {x + 0.5, y + 0.5}; }

QPen PenOf(const Pen& pen, Colour colour) {
  if (pen.style == PenStyle::Clear) return QPen(Qt::NoPen);
  QPen qtPen(ToQColor(colour));
  qtPen.setCapStyle(Qt::FlatCap);
  qtPen.setJoinStyle(Qt::MiterJoin);
  if (pen.width > 1) {
    qtPen.setWidth(pen.width);
    if (pen.style == PenStyle::Dot) qtPen.setStyle(Qt::DotLine);
    return qtPen;
  }
  // Dotted hairlines are drawn dash by dash (DrawLine), solid.
  qtPen.setWidthF(kHairline);
  // A hairline sets both its end pixels (the end left out is already off
  // the path); a flat cap would leave out the last.
  qtPen.setCapStyle(Qt::SquareCap);
  return qtPen;
}

}  // namespace

PainterCanvas::PainterCanvas(QPainter& painter, Ink ink)
    : painter_(painter),
      ink_(ink),
      dotRun_(DotRunAt(painter.device() != nullptr ? painter.device()->logicalDpiX() : kDotRunDotsPerInch)) {
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setRenderHint(QPainter::TextAntialiasing, true);
  painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
  // A mark stays a sharp picture: never packed as JPEG.
  painter_.setRenderHint(QPainter::LosslessImageRendering, true);
}

Colour PainterCanvas::Shown(Colour colour) const {
  if (ink_ == Ink::Colour) return colour;
  const int grey = qGray(RedOf(colour), GreenOf(colour), BlueOf(colour));
  return MakeColour(grey, grey, grey);
}

void PainterCanvas::PrepareShape() {
  painter_.setClipping(false);
  painter_.setPen(PenOf(pen, Shown(pen.colour)));
  if (brush.style == BrushStyle::Clear)
    painter_.setBrush(Qt::NoBrush);
  else
    painter_.setBrush(ToQColor(Shown(brush.colour)));
}

void PainterCanvas::Fill(const Rect& rect, const QColor& colour) {
  if (rect.Width() <= 0 || rect.Height() <= 0) return;
  painter_.setClipping(false);
  painter_.fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()), colour);
}

void PainterCanvas::DrawLine(Point from, Point to) {
  if (pen.style == PenStyle::Clear || from == to) return;
  PrepareShape();
  if (pen.width > 1) {
    painter_.drawLine(Centre(from.x, from.y), Centre(to.x, to.y));
    return;
  }
  // The raster canvas steps along the longer axis and stops one step short
  // of `to`; the hairline runs through the centres of the first and the
  // last pixel it sets.
  const int dx = to.x - from.x;
  const int dy = to.y - from.y;
  const int steps = std::max(std::abs(dx), std::abs(dy));
  if (steps == 1) {
    Fill({from.x, from.y, from.x + 1, from.y + 1}, ToQColor(Shown(pen.colour)));
    return;
  }
  // Step k of the line lies at from + k / steps of the way to `to`.
  auto at = [&](int k) {
    const double share = static_cast<double>(k) / steps;
    return Centre(from.x + dx * share, from.y + dy * share);
  };
  if (pen.style == PenStyle::Solid) {
    painter_.drawLine(at(0), at(steps - 1));
    return;
  }
  // A run of steps on, as many off, each dash from the centre of its first
  // pixel to that of its last: rasterisers agree on whole hairlines where
  // they differ on dash patterns. A dash of one pixel is that pixel.
  QList<QLineF> dashes;
  for (int first = 0; first < steps; first += 2 * dotRun_) {
    const int last = std::min(first + dotRun_ - 1, steps - 1);
    if (last > first) {
      dashes.append(QLineF(at(first), at(last)));
      continue;
    }
    const QPointF pixel = at(first);
    const Point corner{static_cast<int>(std::floor(pixel.x())), static_cast<int>(std::floor(pixel.y()))};
    Fill({corner.x, corner.y, corner.x + 1, corner.y + 1}, ToQColor(Shown(pen.colour)));
  }
  painter_.setPen(PenOf(pen, Shown(pen.colour)));
  painter_.drawLines(dashes);
}

void PainterCanvas::FillRect(const Rect& rect) { Fill(rect, ToQColor(Shown(brush.colour))); }

void PainterCanvas::Ellipse(int left, int top, int right, int bottom) {
  if (right - left < 1 || bottom - top < 1) return;
  PrepareShape();
  painter_.drawEllipse(QRectF(Centre(left, top), QSizeF(right - left - 1, bottom - top - 1)));
}

void PainterCanvas::Polygon(const std::vector<Point>& points) {
  if (points.size() < 2) return;
  PrepareShape();
  QPolygonF polygon;
  for (const Point& point : points) polygon << QPointF(point.x, point.y);
  painter_.drawPolygon(polygon, Qt::OddEvenFill);
}

void PainterCanvas::TextOut(int x, int y, const std::string& text) {
  Font shown = font;
  shown.colour = Shown(font.colour);
  PaintCanvasText(painter_, shown, brush, x, y, text, nullptr, [this](const Rect& cell) { FillRect(cell); });
}

void PainterCanvas::TextRect(const Rect& clip, int x, int y, const std::string& text) {
  if (clip.Width() <= 0 || clip.Height() <= 0) return;
  Font shown = font;
  shown.colour = Shown(font.colour);
  PaintCanvasText(painter_, shown, brush, x, y, text, &clip, [this](const Rect& cell) { FillRect(cell); });
}

int PainterCanvas::TextWidth(const std::string& text) { return QtTextWidth(font, text); }

int PainterCanvas::TextHeight(const std::string&) { return std::max(font.height, 0); }

Colour PainterCanvas::Pixel(int, int) { return kWhite; }

void PainterCanvas::SetPixel(int x, int y, Colour colour) { Fill({x, y, x + 1, y + 1}, ToQColor(Shown(colour))); }

void PainterCanvas::Darken(int x, int y, int percent) {
  if (percent <= 0) return;
  // Black at an opacity of percent makes each value v (100 − percent) × v
  // / 100, as darkening it in place would.
  QColor black(Qt::black);
  black.setAlphaF(std::min(percent, 100) / 100.0);
  Fill({x, y, x + 1, y + 1}, black);
}

const QImage& PainterCanvas::PictureOf(const Bitmap& bitmap) {
  auto key = std::make_tuple(bitmap.Width(), bitmap.Height(), copyMode, bitmap.Pixels());
  const auto found = pictures_.find(key);
  if (found != pictures_.end()) return found->second;
  QImage picture = ToQImage(bitmap);
  if (ink_ == Ink::Grey) {
    // By the same weights as every other colour of the job.
    picture = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
      for (int x = 0; x < picture.width(); ++x) line[x] = qRgb(qGray(line[x]), qGray(line[x]), qGray(line[x]));
    }
  }
  if (copyMode == CopyMode::And) {
    // AND with white leaves the page as it is; a mark's black (and any
    // other colour) is laid over it.
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
      for (int x = 0; x < picture.width(); ++x) {
        if ((line[x] & 0xFFFFFF) == 0xFFFFFF) line[x] = qRgba(0, 0, 0, 0);
      }
    }
  }
  return pictures_.emplace(std::move(key), std::move(picture)).first->second;
}

void PainterCanvas::StretchDraw(const Rect& dest, const Bitmap& bitmap) {
  if (dest.Width() <= 0 || dest.Height() <= 0 || bitmap.Empty()) return;
  const QImage& picture = PictureOf(bitmap);
  painter_.setClipping(false);
  painter_.drawImage(QRectF(dest.left, dest.top, dest.Width(), dest.Height()), picture);
}

}  // namespace platform::gui
