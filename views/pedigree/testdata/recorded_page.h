// Questions the pedigree page tests ask of a recording canvas: which
// lines, fills and texts a page drew where.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/recording_canvas.h"
#include "platform/text.h"

namespace views::testing {

using platform::CanvasCall;

inline std::vector<CanvasCall> LinesFrom(const platform::RecordingCanvas& canvas, platform::Point from,
                                         platform::Point to) {
  std::vector<CanvasCall> found;
  for (const CanvasCall& call : canvas.CallsOf(CanvasCall::Kind::Line)) {
    if (call.rect == platform::Rect{from.x, from.y, to.x, to.y}) found.push_back(call);
  }
  return found;
}

// Whether a line from `from` to `to` was drawn with a black pen of style.
inline bool HasLine(const platform::RecordingCanvas& canvas, platform::Point from, platform::Point to,
                    platform::PenStyle style = platform::PenStyle::Solid) {
  const auto lines = LinesFrom(canvas, from, to);
  return std::any_of(lines.begin(), lines.end(), [style](const CanvasCall& call) {
    return call.pen.style == style && call.pen.colour == platform::kBlack;
  });
}

inline bool HasRectangle(const platform::RecordingCanvas& canvas, platform::Rect rect) {
  const auto rectangles = canvas.CallsOf(CanvasCall::Kind::Rectangle);
  return std::any_of(rectangles.begin(), rectangles.end(), [&](const CanvasCall& call) { return call.rect == rect; });
}

// The fills of a colour, in drawing order.
inline std::vector<platform::Rect> FillsOf(const platform::RecordingCanvas& canvas, platform::Colour colour) {
  std::vector<platform::Rect> rects;
  for (const CanvasCall& call : canvas.CallsOf(CanvasCall::Kind::FillRect)) {
    if (call.brush.colour == colour) rects.push_back(call.rect);
  }
  return rects;
}

// The text call of a text written in UTF-8; nullptr when none.
inline const CanvasCall* Text(const platform::RecordingCanvas& canvas, const std::string& utf8) {
  return canvas.FindText(platform::Sjis(utf8));
}

inline int CountTexts(const platform::RecordingCanvas& canvas, const std::string& utf8) {
  const auto texts = canvas.Texts();
  return static_cast<int>(std::count(texts.begin(), texts.end(), platform::Sjis(utf8)));
}

}  // namespace views::testing
