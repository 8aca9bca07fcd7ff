// A canvas that draws nothing and remembers every call: for tests of a
// page's exact geometry, and as the printer's record of a page, which is
// replayed on the device once the whole document has been drawn.
//
// Each drawing call is kept with its arguments and the pen, brush, font and
// copy mode in force, so a test can ask "which lines were drawn at x = 126"
// without depending on how a font is rasterised. Texts are measured by a
// fixed rule unless the canvas is given the measure of the surface it
// stands for: by default a single-byte character is half the font height
// wide, a double-byte character the full height, and a text is one font
// height high. Pixels written are kept, so code that reads back what it
// wrote works; every other pixel reads as white.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/canvas.h"

namespace platform {

struct CanvasCall {
  enum class Kind { Line, Rectangle, FillRect, Ellipse, Polygon, TextOut, TextRect, SetPixel, Darken, StretchDraw };
  Kind kind = Kind::Line;
  // Line: from (left, top) to (right, bottom). Rectangle, FillRect,
  // Ellipse, StretchDraw: the rectangle. TextRect: the clip. TextOut,
  // SetPixel and Darken: the point in left, top.
  Rect rect;
  Point textOrigin;             // TextRect: where the text starts
  std::vector<Point> points;    // Polygon
  std::string text;             // TextOut, TextRect (CP932)
  Colour colour = 0;            // SetPixel
  int percent = 0;              // Darken
  int bitmapWidth = 0;          // StretchDraw
  int bitmapHeight = 0;
  std::shared_ptr<const Bitmap> bitmap;  // StretchDraw: a copy of the picture
  Pen pen;
  Brush brush;
  Font font;
  CopyMode copyMode = CopyMode::Copy;
};

// One line per call, for a test's failure message.
std::string Describe(const CanvasCall& call);

// The width in pixels of a text in a font, as a surface measures it.
using TextMeasure = std::function<int(const Font& font, const std::string& text)>;

class RecordingCanvas final : public Canvas {
 public:
  // Texts measured by the fixed rule, or by measure when one is given.
  explicit RecordingCanvas(TextMeasure measure = {}) : measure_(std::move(measure)) {}

  void Rectangle(int left, int top, int right, int bottom) override;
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

  const std::vector<CanvasCall>& Calls() const { return calls_; }
  std::vector<CanvasCall> CallsOf(CanvasCall::Kind kind) const;
  // The texts of every TextOut and TextRect, in drawing order.
  std::vector<std::string> Texts() const;
  // The first text call whose text equals text; nullptr when none.
  const CanvasCall* FindText(const std::string& text) const;
  // Every call, one line each.
  std::string Log() const;
  void Clear();
  // Draws every call again on target, each with the pen, brush, font and
  // copy mode it was made with.
  void Replay(Canvas& target) const;

 protected:
  void DrawLine(Point from, Point to) override;

 private:
  CanvasCall& Record(CanvasCall::Kind kind);

  TextMeasure measure_;
  std::vector<CanvasCall> calls_;
  std::map<std::pair<int, int>, Colour> pixels_;
};

}  // namespace platform
