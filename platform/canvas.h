// The drawing surface every page of the program is written against.
//
// A page (pedigree table, cross-horse table, evaluation sheet, pick-up
// list) draws through this interface only, so one page serves the window's
// page bitmap, the print preview, paper, PDF and the tests. Its semantics
// are those the pages are written in:
// - colours are 0x00BBGGRR values (red in the low byte);
// - a line from the pen position to (x, y) leaves out its end pixel;
// - Rectangle and Ellipse leave out their right and bottom edge, draw their
//   outline with the pen and fill their inside with the brush;
// - texts are CP932, placed by the top-left corner of their cell; with a
//   solid brush a text's cell (TextOut) or the whole clip rectangle
//   (TextRect) is first painted in the brush colour, with a clear brush the
//   text is drawn over what is there;
// - a font's height is the height of its text cell in pixels (ascent plus
//   descent); a height of 0 or less draws no text.
// The state (pen, brush, font, copy mode) is plain data the page sets
// before each call; implementations read it when they draw.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

using Colour = std::uint32_t;  // 0x00BBGGRR
inline constexpr Colour kBlack = 0x000000;
inline constexpr Colour kWhite = 0xFFFFFF;

constexpr int RedOf(Colour colour) { return static_cast<int>(colour & 0xFF); }
constexpr int GreenOf(Colour colour) { return static_cast<int>((colour >> 8) & 0xFF); }
constexpr int BlueOf(Colour colour) { return static_cast<int>((colour >> 16) & 0xFF); }
constexpr Colour MakeColour(int red, int green, int blue) {
  return static_cast<Colour>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
// "RRGGBB" in upper-case hex, as HTML writes a colour.
std::string RgbHex(Colour colour);

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

// Right and bottom are outside the rectangle.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const Rect&) const = default;
};

enum class PenStyle { Solid, Dot, Clear };
// A dotted pen of width 1 sets this many pixels, then leaves as many: on
// the screen, and on paper as long as that many pixels of a 300-dpi page
// (0.254 mm), so a printer's fine pixels do not run its dots together.
inline constexpr int kDotRun = 3;
inline constexpr int kDotRunDotsPerInch = 300;
// The run of the dotted pen in the pixels of a device of that resolution,
// rounded, and never less than a pixel.
constexpr int DotRunAt(int dotsPerInch) {
  const int run = (kDotRun * dotsPerInch + kDotRunDotsPerInch / 2) / kDotRunDotsPerInch;
  return run < 1 ? 1 : run;
}
struct Pen {
  Colour colour = kBlack;
  int width = 1;
  PenStyle style = PenStyle::Solid;
  bool operator==(const Pen&) const = default;
};

enum class BrushStyle { Solid, Clear };
struct Brush {
  Colour colour = kWhite;
  BrushStyle style = BrushStyle::Solid;
  bool operator==(const Brush&) const = default;
};

// The two display faces of the pages: "ＭＳ Ｐゴシック" and "ＭＳ Ｐ明朝".
enum class FontFace { Gothic, Mincho };
// A page's font option word: 0 the Gothic face, any other value the Mincho face.
constexpr FontFace FaceForOption(int fontOption) { return fontOption == 0 ? FontFace::Gothic : FontFace::Mincho; }

struct Font {
  FontFace face = FontFace::Gothic;
  int height = 12;  // text cell height in pixels
  bool bold = false;
  Colour colour = kBlack;
  bool operator==(const Font&) const = default;
};

// How StretchDraw combines a bitmap with what is under it.
enum class CopyMode { Copy, And };

// A 24-bit picture in memory: the mark bitmaps, a page drawn off screen.
class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(int width, int height, Colour fill = kWhite);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ <= 0 || height_ <= 0; }
  // Pixels outside the bitmap read as white and are never written.
  Colour Pixel(int x, int y) const;
  void SetPixel(int x, int y, Colour colour);
  void Fill(Colour colour);
  // Row-major, width × height values.
  const std::vector<Colour>& Pixels() const { return pixels_; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<Colour> pixels_;
};

class Canvas {
 public:
  virtual ~Canvas() = default;

  Pen pen;
  Brush brush;
  Font font;
  CopyMode copyMode = CopyMode::Copy;

  void MoveTo(int x, int y) { position_ = {x, y}; }
  Point PenPosition() const { return position_; }
  // A line from the pen position to (x, y) without its end pixel; the pen
  // position moves to (x, y).
  void LineTo(int x, int y) {
    DrawLine(position_, {x, y});
    position_ = {x, y};
  }

  // The brush over [left, right) × [top, bottom), then the outline as four
  // lines with the pen; without an outline the filled area is one pixel
  // smaller each way. Surfaces draw it through FillRect and LineTo.
  virtual void Rectangle(int left, int top, int right, int bottom);
  // The brush colour over [left, right) × [top, bottom), no outline.
  virtual void FillRect(const Rect& rect) = 0;
  virtual void Ellipse(int left, int top, int right, int bottom) = 0;
  // Filled with the brush (alternate rule) and outlined with the pen.
  virtual void Polygon(const std::vector<Point>& points) = 0;
  virtual void TextOut(int x, int y, const std::string& text) = 0;
  // The text at (x, y), drawn only inside clip.
  virtual void TextRect(const Rect& clip, int x, int y, const std::string& text) = 0;
  virtual int TextWidth(const std::string& text) = 0;
  virtual int TextHeight(const std::string& text) = 0;
  // Pixels outside the surface read as white and are never written. A
  // surface that cannot be read back (a printer) reads white everywhere.
  virtual Colour Pixel(int x, int y) = 0;
  virtual void SetPixel(int x, int y, Colour colour) = 0;
  // Darkens the pixel by percent (1 to 100): each of its red, green and
  // blue values v becomes (100 − percent) × v / 100, so 100 makes it black.
  // This is how a mark shades what lies under it; a surface that cannot be
  // read back lays black over the pixel at that opacity instead.
  virtual void Darken(int x, int y, int percent);
  // bitmap stretched into dest, combined by copyMode.
  virtual void StretchDraw(const Rect& dest, const Bitmap& bitmap) = 0;

 protected:
  virtual void DrawLine(Point from, Point to) = 0;

 private:
  Point position_;
};

// The mapping of a page from its fixed logical size (W × H) onto a surface
// area of width × height at (x0, y0): u × width / W + x0, in 32-bit
// integers with the product first and the quotient truncated, and the
// scale min(height / H, width / W) by which fonts, circles and marks are
// sized.
struct PageTransform {
  int logicalWidth = 1;
  int logicalHeight = 1;
  int width = 0;
  int height = 0;
  int x0 = 0;
  int y0 = 0;

  int X(int u) const { return static_cast<std::int32_t>(u * width) / logicalWidth + x0; }
  int Y(int v) const { return static_cast<std::int32_t>(v * height) / logicalHeight + y0; }
  double Scale() const;
  // A logical size (font height, circle diameter) scaled and truncated.
  int Size(double logicalSize) const { return static_cast<int>(logicalSize * Scale()); }
};

}  // namespace platform
