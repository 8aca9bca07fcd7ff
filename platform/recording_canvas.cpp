// The recording canvas: every call kept, texts measured by a fixed rule.
#include "platform/recording_canvas.h"

#include <algorithm>
#include <sstream>

#include "platform/text.h"

namespace platform {
namespace {

const char* KindName(CanvasCall::Kind kind) {
  switch (kind) {
    case CanvasCall::Kind::Line: return "Line";
    case CanvasCall::Kind::Rectangle: return "Rectangle";
    case CanvasCall::Kind::FillRect: return "FillRect";
    case CanvasCall::Kind::Ellipse: return "Ellipse";
    case CanvasCall::Kind::Polygon: return "Polygon";
    case CanvasCall::Kind::TextOut: return "TextOut";
    case CanvasCall::Kind::TextRect: return "TextRect";
    case CanvasCall::Kind::SetPixel: return "SetPixel";
    case CanvasCall::Kind::Darken: return "Darken";
    case CanvasCall::Kind::StretchDraw: return "StretchDraw";
  }
  // Reached only for a value outside the listed enumerators, since every named kind returns inside
  // the switch.
  return "?";
}

}  // namespace

// Builds the line for a call: its kind and rectangle, then only the parts that the kind uses,
// followed by the pen, brush and font in force.
std::string Describe(const CanvasCall& call) {
  std::ostringstream out;
  out << KindName(call.kind) << " (" << call.rect.left << ", " << call.rect.top << ", " << call.rect.right << ", "
      << call.rect.bottom << ")";
  if (call.kind == CanvasCall::Kind::TextRect) out << " at (" << call.textOrigin.x << ", " << call.textOrigin.y << ")";
  for (const Point& point : call.points) out << " (" << point.x << ", " << point.y << ")";
  // Recorded texts are CP932 and are converted so the failure message reads as UTF-8.
  if (!call.text.empty()) out << " \"" << Cp932ToUtf8(call.text) << "\"";
  // Colours print in hex and widths, styles and heights in decimal; each std::hex stays in force
  // until the next std::dec, so the switches have to come in this order.
  out << std::hex << " pen " << call.pen.colour << "/" << std::dec << call.pen.width << "/"
      << static_cast<int>(call.pen.style) << std::hex << " brush " << call.brush.colour << "/"
      << static_cast<int>(call.brush.style) << std::dec << " font " << static_cast<int>(call.font.face) << "/"
      << call.font.height << (call.font.bold ? "/bold" : "");
  if (call.kind == CanvasCall::Kind::SetPixel) out << std::hex << " colour " << call.colour << std::dec;
  if (call.kind == CanvasCall::Kind::Darken) out << " by " << call.percent << "%";
  if (call.kind == CanvasCall::Kind::StretchDraw)
    out << " bitmap " << call.bitmapWidth << "x" << call.bitmapHeight
        << (call.copyMode == CopyMode::And ? " and" : " copy");
  return out.str();
}

// Appends a call that snapshots the current pen, brush, font and copy mode. The returned reference
// is valid only until the next append, so each caller fills in its fields before recording
// anything else.
CanvasCall& RecordingCanvas::Record(CanvasCall::Kind kind) {
  CanvasCall& call = calls_.emplace_back();
  call.kind = kind;
  call.pen = pen;
  call.brush = brush;
  call.font = font;
  call.copyMode = copyMode;
  return call;
}

void RecordingCanvas::DrawLine(Point from, Point to) {
  Record(CanvasCall::Kind::Line).rect = {from.x, from.y, to.x, to.y};
}

void RecordingCanvas::Rectangle(int left, int top, int right, int bottom) {
  Record(CanvasCall::Kind::Rectangle).rect = {left, top, right, bottom};
}

void RecordingCanvas::FillRect(const Rect& rect) { Record(CanvasCall::Kind::FillRect).rect = rect; }

void RecordingCanvas::Ellipse(int left, int top, int right, int bottom) {
  Record(CanvasCall::Kind::Ellipse).rect = {left, top, right, bottom};
}

void RecordingCanvas::Polygon(const std::vector<Point>& points) { Record(CanvasCall::Kind::Polygon).points = points; }

void RecordingCanvas::TextOut(int x, int y, const std::string& text) {
  CanvasCall& call = Record(CanvasCall::Kind::TextOut);
  // A point is stored as a zero-size rectangle so tests can find texts by position, as they do for
  // pixels.
  call.rect = {x, y, x, y};
  call.textOrigin = {x, y};
  call.text = text;
}

void RecordingCanvas::TextRect(const Rect& clip, int x, int y, const std::string& text) {
  CanvasCall& call = Record(CanvasCall::Kind::TextRect);
  call.rect = clip;
  call.textOrigin = {x, y};
  call.text = text;
}

// With no surface measure, ForEachChar yields whole characters: a two-byte one counts the full
// font height and any other counts half of it. For example, at height 12 "AB" plus one double-byte
// character gives 6 + 6 + 12 = 24; at height 11 a single-byte character counts 5.
int RecordingCanvas::TextWidth(const std::string& text) {
  if (measure_) return measure_(font, text);
  int width = 0;
  ForEachChar(text, [&](std::string_view character) {
    width += character.size() == 2 ? font.height : font.height / 2;
  });
  return width;
}

int RecordingCanvas::TextHeight(const std::string&) {
  // A surface's text is one cell high, and nothing for a font of no height.
  return measure_ ? std::max(font.height, 0) : font.height;
}

Colour RecordingCanvas::Pixel(int x, int y) {
  auto found = pixels_.find({x, y});
  return found == pixels_.end() ? kWhite : found->second;
}

void RecordingCanvas::SetPixel(int x, int y, Colour colour) {
  CanvasCall& call = Record(CanvasCall::Kind::SetPixel);
  call.rect = {x, y, x, y};
  call.colour = colour;
  pixels_[{x, y}] = colour;
}

// Scales each channel of the pixel beneath by the kept share, truncating. For example, at 25
// percent a channel of 200 becomes 75 * 200 / 100 = 150. Percent is clamped first, so 150 gives
// black and -10 leaves the pixel as it was; an unwritten pixel darkens from white.
void RecordingCanvas::Darken(int x, int y, int percent) {
  CanvasCall& call = Record(CanvasCall::Kind::Darken);
  call.rect = {x, y, x, y};
  call.percent = percent;
  // A later read sees the darkened pixel, as on a surface that keeps them.
  const Colour under = Pixel(x, y);
  const int kept = 100 - std::clamp(percent, 0, 100);
  pixels_[{x, y}] = MakeColour(kept * RedOf(under) / 100, kept * GreenOf(under) / 100, kept * BlueOf(under) / 100);
}

void RecordingCanvas::StretchDraw(const Rect& dest, const Bitmap& bitmap) {
  CanvasCall& call = Record(CanvasCall::Kind::StretchDraw);
  call.rect = dest;
  call.bitmapWidth = bitmap.Width();
  call.bitmapHeight = bitmap.Height();
  // The picture is copied so that Replay can draw it after the caller's bitmap is gone.
  call.bitmap = std::make_shared<const Bitmap>(bitmap);
}

std::vector<CanvasCall> RecordingCanvas::CallsOf(CanvasCall::Kind kind) const {
  std::vector<CanvasCall> found;
  for (const CanvasCall& call : calls_)
    if (call.kind == kind) found.push_back(call);
  return found;
}

std::vector<std::string> RecordingCanvas::Texts() const {
  std::vector<std::string> texts;
  for (const CanvasCall& call : calls_)
    if (call.kind == CanvasCall::Kind::TextOut || call.kind == CanvasCall::Kind::TextRect) texts.push_back(call.text);
  return texts;
}

// The pointer points into the recorded calls and is invalidated by the next recording or by Clear.
const CanvasCall* RecordingCanvas::FindText(const std::string& text) const {
  for (const CanvasCall& call : calls_)
    if ((call.kind == CanvasCall::Kind::TextOut || call.kind == CanvasCall::Kind::TextRect) && call.text == text)
      return &call;
  return nullptr;
}

std::string RecordingCanvas::Log() const {
  std::string log;
  for (const CanvasCall& call : calls_) log += Describe(call) + "\n";
  return log;
}

// Pixels are forgotten as well, so every pixel reads as white again; the text measure is kept.
void RecordingCanvas::Clear() {
  calls_.clear();
  pixels_.clear();
}

// The pen, brush, font and copy mode are set on target before each call, so the target ends with
// the state of the last call replayed.
void RecordingCanvas::Replay(Canvas& target) const {
  for (const CanvasCall& call : calls_) {
    target.pen = call.pen;
    target.brush = call.brush;
    target.font = call.font;
    target.copyMode = call.copyMode;
    const Rect& r = call.rect;
    switch (call.kind) {
      case CanvasCall::Kind::Line:
        // A line is replayed as MoveTo and LineTo, which also moves the target's current position
        // to the line's end.
        target.MoveTo(r.left, r.top);
        target.LineTo(r.right, r.bottom);
        break;
      case CanvasCall::Kind::Rectangle: target.Rectangle(r.left, r.top, r.right, r.bottom); break;
      case CanvasCall::Kind::FillRect: target.FillRect(r); break;
      case CanvasCall::Kind::Ellipse: target.Ellipse(r.left, r.top, r.right, r.bottom); break;
      case CanvasCall::Kind::Polygon: target.Polygon(call.points); break;
      case CanvasCall::Kind::TextOut: target.TextOut(call.textOrigin.x, call.textOrigin.y, call.text); break;
      case CanvasCall::Kind::TextRect: target.TextRect(r, call.textOrigin.x, call.textOrigin.y, call.text); break;
      case CanvasCall::Kind::SetPixel: target.SetPixel(r.left, r.top, call.colour); break;
      case CanvasCall::Kind::Darken: target.Darken(r.left, r.top, call.percent); break;
      case CanvasCall::Kind::StretchDraw:
        // A call with no picture copy is skipped; StretchDraw always stores one when it records.
        if (call.bitmap) target.StretchDraw(r, *call.bitmap);
        break;
    }
  }
}

}  // namespace platform
