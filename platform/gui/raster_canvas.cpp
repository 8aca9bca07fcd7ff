// The raster canvas: exact edges for the shapes pages draw most, Qt's
// painter for the rest.
#include "platform/gui/raster_canvas.h"

#include <QFontMetrics>
#include <QPolygon>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/gui/qt_colour.h"
#include "platform/gui/qt_text.h"

namespace platform::gui {
namespace {

// Channels are converted one by one because Colour keeps red in the low byte while QRgb keeps blue
// there; FromRgb drops alpha.
QRgb ToRgb(Colour colour) { return qRgb(RedOf(colour), GreenOf(colour), BlueOf(colour)); }
Colour FromRgb(QRgb rgb) { return MakeColour(qRed(rgb), qGreen(rgb), qBlue(rgb)); }

// Gothic maps to the gothic IPA family; every other face gets the mincho one.
QString FamilyFor(FontFace face) {
  return face == FontFace::Gothic ? QStringLiteral("IPAPGothic") : QStringLiteral("IPAPMincho");
}

}  // namespace

// A width or height of zero or less is raised to 1, so the image is never null; MakePageImage(0,
// 5) gives a white 1×5 page.
QImage MakePageImage(int width, int height) {
  QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

// An empty bitmap gives a 1×1 white image; otherwise the pixels go straight into the RGB32
// scanlines.
QImage ToQImage(const Bitmap& bitmap) {
  QImage image(std::max(bitmap.Width(), 1), std::max(bitmap.Height(), 1), QImage::Format_RGB32);
  image.fill(Qt::white);
  for (int y = 0; y < bitmap.Height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < bitmap.Width(); ++x) line[x] = ToRgb(bitmap.Pixel(x, y));
  }
  return image;
}

// Converting to RGB32 first lets every scanline be read as QRgb, whatever format the source had.
Bitmap FromQImage(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_RGB32);
  Bitmap bitmap(image.width(), image.height());
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) bitmap.SetPixel(x, y, FromRgb(line[x]));
  }
  return bitmap;
}

QFont QtFontFor(const Font& font) {
  // The pixel size whose ascent plus descent is the cell height, found once
  // per face, height and weight.
  static std::mutex mutex;
  // The cache is keyed by face, clamped height and boldness, and the static map is shared by every
  // caller, so each access happens under the mutex.
  static std::map<std::tuple<int, int, bool>, int> pixelSizes;
  QFont qtFont(FamilyFor(font.face));
  qtFont.setBold(font.bold);
  qtFont.setStyleStrategy(QFont::PreferAntialias);
  const int height = std::max(font.height, 1);
  // The lock is held through the measuring too, so two callers asking for the same key measure it
  // only once.
  std::lock_guard lock(mutex);
  const auto key = std::make_tuple(static_cast<int>(font.face), height, font.bold);
  auto found = pixelSizes.find(key);
  if (found == pixelSizes.end()) {
    // Scale by the face's cell at the nominal size, then step down while
    // rounding left the cell taller than asked.
    auto cellAt = [&qtFont](int size) {
      qtFont.setPixelSize(size);
      const QFontMetrics metrics(qtFont);
      return metrics.ascent() + metrics.descent();
    };
    const int nominal = cellAt(height);
    // The height is scaled by the ratio of the asked height to the cell it gave, rounding to
    // nearest: if height 16 gives a 18-pixel cell, (256 + 9) / 18 = 14. A face that reports no
    // cell keeps the height itself.
    int size = nominal > 0 ? std::max(1, (height * height + nominal / 2) / nominal) : height;
    while (size > 1 && cellAt(size) > height) --size;
    // The loop only steps down, so the stored size gives a cell no taller than asked unless it has
    // reached 1.
    found = pixelSizes.emplace(key, size).first;
  }
  // On a cache hit no size has been set yet, and on a miss cellAt left the last size probed, so
  // the found size is always set here.
  qtFont.setPixelSize(found->second);
  return qtFont;
}

// image_ refers to the caller's image, so the conversion replaces the caller's own image.
RasterCanvas::RasterCanvas(QImage& image) : image_(image) {
  if (image_.format() != QImage::Format_RGB32) image_ = image_.convertToFormat(QImage::Format_RGB32);
  image_.bits();  // detach now, so the pixels written below are this image's own
}

RasterCanvas::~RasterCanvas() {
  // Ending the painter finishes its pending work on the image; the tests read the image only once
  // the canvas is gone.
  if (painter_.isActive()) painter_.end();
}

// The painter is begun only when a painter operation needs it, so canvases that only write pixels
// never open one. Shapes are not antialiased, which keeps their edges as hard as the pixels
// written directly.
QPainter& RasterCanvas::Painter() {
  if (!painter_.isActive()) {
    painter_.begin(&image_);
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
  }
  return painter_;
}

// Pen and brush for a shape drawn by the painter.
void RasterCanvas::PrepareShape() {
  QPainter& painter = Painter();
  // Shapes are never clipped, whatever clip a text drew with.
  painter.setClipping(false);
  if (pen.style == PenStyle::Clear) {
    painter.setPen(Qt::NoPen);
  } else {
    QPen qtPen(ToQColor(pen.colour));
    // A width of zero or less draws as 1.
    qtPen.setWidth(std::max(pen.width, 1));
    qtPen.setStyle(pen.style == PenStyle::Dot ? Qt::DotLine : Qt::SolidLine);
    // Flat caps and mitre joins stop a wide line at its end points instead of extending past them.
    qtPen.setCapStyle(Qt::FlatCap);
    qtPen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(qtPen);
  }
  if (brush.style == BrushStyle::Clear)
    painter.setBrush(Qt::NoBrush);
  else
    painter.setBrush(ToQColor(brush.colour));
}

// Pixels outside the image are dropped without error.
void RasterCanvas::PutPixel(int x, int y, Colour colour) {
  if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return;
  reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = ToRgb(colour);
}

// The rectangle is clamped to the image, with right and bottom excluded: {-3, 0, 5, 2} on a
// 40-wide image fills columns 0 to 4 of rows 0 and 1. A rectangle wholly left of the image has
// right below left, and the std::max below keeps its rows empty.
void RasterCanvas::Fill(Rect rect, Colour colour) {
  rect.left = std::max(rect.left, 0);
  rect.top = std::max(rect.top, 0);
  rect.right = std::min(rect.right, image_.width());
  rect.bottom = std::min(rect.bottom, image_.height());
  const QRgb rgb = ToRgb(colour);
  for (int y = rect.top; y < rect.bottom; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
    std::fill(line + rect.left, line + std::max(rect.right, rect.left), rgb);
  }
}

void RasterCanvas::DrawLine(Point from, Point to) {
  if (pen.style == PenStyle::Clear) return;
  // Wide lines go to the painter; width 1 is traced pixel by pixel so its end pixel is left out
  // exactly.
  if (pen.width > 1) {
    PrepareShape();
    Painter().drawLine(from.x, from.y, to.x, to.y);
    return;
  }
  // Bresenham from `from` towards `to`, leaving out `to` itself.
  const int dx = std::abs(to.x - from.x);
  // dy is negated so that one error term, dx + dy, covers all eight octants. From (25, 10) to (30,
  // 15), dx is 5 and dy is -5, and each step moves diagonally, giving the five pixels (25, 10) to
  // (29, 14).
  const int dy = -std::abs(to.y - from.y);
  const int stepX = from.x < to.x ? 1 : -1;
  const int stepY = from.y < to.y ? 1 : -1;
  int error = dx + dy;
  int x = from.x;
  int y = from.y;
  // The loop ends on reaching `to` before plotting it, so a line whose ends coincide draws
  // nothing.
  for (int index = 0; x != to.x || y != to.y; ++index) {
    // index counts steps along the line, so a dotted line alternates runs of kDotRun drawn and
    // kDotRun skipped pixels, counted from `from`.
    if (pen.style == PenStyle::Solid || (index / kDotRun) % 2 == 0) PutPixel(x, y, pen.colour);
    const int doubled = 2 * error;
    // Both branches can run in one step, which makes a diagonal move.
    if (doubled >= dy) {
      error += dy;
      x += stepX;
    }
    if (doubled <= dx) {
      error += dx;
      y += stepY;
    }
  }
}

// Fills with the brush colour whatever the brush's style.
void RasterCanvas::FillRect(const Rect& rect) { Fill(rect, brush.colour); }

void RasterCanvas::Ellipse(int left, int top, int right, int bottom) {
  // An empty box draws nothing. The QRect is one pixel narrower and shorter because a one-pixel
  // pen's outline reaches one pixel past a QRect's size, so the shape stays inside the box with
  // the right and bottom edges left out.
  if (right - left < 1 || bottom - top < 1) return;
  PrepareShape();
  Painter().drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
}

void RasterCanvas::Polygon(const std::vector<Point>& points) {
  // Fewer than two points draw nothing; crossing polygons fill by the odd-even rule.
  if (points.size() < 2) return;
  PrepareShape();
  QPolygon polygon;
  for (const Point& point : points) polygon << QPoint(point.x, point.y);
  Painter().drawPolygon(polygon, Qt::OddEvenFill);
}

void RasterCanvas::DrawText(int x, int y, const std::string& text, const Rect* clip) {
  // The text's cell is filled with Fill, straight into the pixels, so its edges follow the same
  // rules as FillRect rather than the painter's.
  PaintCanvasText(Painter(), font, brush, x, y, text, clip, [this](const Rect& cell) { Fill(cell, brush.colour); });
}

void RasterCanvas::TextOut(int x, int y, const std::string& text) { DrawText(x, y, text, nullptr); }

// An empty clip draws nothing, not even its fill.
void RasterCanvas::TextRect(const Rect& clip, int x, int y, const std::string& text) {
  if (clip.Width() <= 0 || clip.Height() <= 0) return;
  DrawText(x, y, text, &clip);
}

int QtTextWidth(const Font& font, const std::string& text) {
  if (font.height <= 0) return 0;
  return QFontMetrics(QtFontFor(font)).horizontalAdvance(ToQString(text));
}

void PaintCanvasText(QPainter& painter, const Font& font, const Brush& brush, int x, int y, const std::string& text,
                     const Rect* clip, const std::function<void(const Rect&)>& fill) {
  // A font of no height draws nothing, not even its brush cell.
  if (font.height <= 0) return;
  const QFont qtFont = QtFontFor(font);
  painter.setFont(qtFont);
  const QFontMetrics metrics(qtFont);
  const QString shown = ToQString(text);
  if (clip) {
    // The fill comes before the glyphs, so they land on top of it.
    if (brush.style == BrushStyle::Solid) fill(*clip);
    painter.setClipRect(QRect(clip->left, clip->top, clip->Width(), clip->Height()));
    painter.setClipping(true);
  } else {
    painter.setClipping(false);
    // Without a clip the cell is the text's advance width by the font's height, with its top-left
    // corner at (x, y).
    if (brush.style == BrushStyle::Solid) fill({x, y, x + metrics.horizontalAdvance(shown), y + font.height});
  }
  painter.setPen(ToQColor(font.colour));
  // Qt places text on its baseline, so adding the ascent puts the cell's top at y.
  painter.drawText(QPoint(x, y + metrics.ascent()), shown);
  // Clipping is switched off again so that later painter drawing is not cut by this clip.
  painter.setClipping(false);
}

int RasterCanvas::TextWidth(const std::string& text) { return QtTextWidth(font, text); }

// The height is the font's, whatever the text; a negative height gives 0.
int RasterCanvas::TextHeight(const std::string&) { return std::max(font.height, 0); }

Colour RasterCanvas::Pixel(int x, int y) {
  // Pixels outside the image read as white.
  if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return kWhite;
  return FromRgb(reinterpret_cast<const QRgb*>(image_.constScanLine(y))[x]);
}

void RasterCanvas::SetPixel(int x, int y, Colour colour) { PutPixel(x, y, colour); }

void RasterCanvas::StretchDraw(const Rect& dest, const Bitmap& bitmap) {
  const int width = dest.Width();
  const int height = dest.Height();
  if (width <= 0 || height <= 0 || bitmap.Empty()) return;
  // Rows above the image (a negative top) are skipped, and rows past its bottom are not visited.
  for (int dy = std::max(0, -dest.top); dy < height && dest.top + dy < image_.height(); ++dy) {
    auto* line = reinterpret_cast<QRgb*>(image_.scanLine(dest.top + dy));
    // The source row is the target row scaled down, rounding down; syEnd ends the band of source
    // rows this target row covers, at least one. A 16-pixel bitmap into 8 rows gives row 3 source
    // rows 6 and 7.
    const int sy = dy * bitmap.Height() / height;
    const int syEnd = std::max(sy + 1, (dy + 1) * bitmap.Height() / height);
    for (int dx = std::max(0, -dest.left); dx < width && dest.left + dx < image_.width(); ++dx) {
      const int sx = dx * bitmap.Width() / width;
      QRgb& target = line[dest.left + dx];
      // Any mode but And copies one source pixel per target pixel and ignores what was there.
      if (copyMode != CopyMode::And) {
        target = ToRgb(bitmap.Pixel(sx, sy));
        continue;
      }
      // Shrinking with AND combines every source pixel a target pixel
      // covers, so a thin black line of a mark survives the reduction.
      const int sxEnd = std::max(sx + 1, (dx + 1) * bitmap.Width() / width);
      // Starting from white means the first AND leaves the source pixel unchanged, so the result
      // is the AND of the whole band.
      Colour source = kWhite;
      for (int y = sy; y < syEnd; ++y) {
        for (int x = sx; x < sxEnd; ++x) source &= bitmap.Pixel(x, y);
      }
      // The band is then combined with the pixel already on the page, which is how a mark laid
      // over a fill keeps the fill where the mark is white.
      target = ToRgb(FromRgb(target) & source);
    }
  }
}

}  // namespace platform::gui
