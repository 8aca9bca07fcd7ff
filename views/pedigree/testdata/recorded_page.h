// Questions the pedigree page tests ask of a recording canvas: which
// lines, fills and texts a page drew where.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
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

// Where an ancestor's name is written: its clip rectangle, origin and font.
struct NameCell {
  int generation;
  int position;
  platform::Rect clip;
  platform::Point origin;
  int fontHeight;
};

// Each cell's name, found by its text, was clipped to the cell's rectangle
// at its origin in its font, with a clear brush.
inline void ExpectNameCells(const platform::RecordingCanvas& canvas, std::initializer_list<NameCell> cells,
                            const std::function<std::string(int g, int p)>& nameOf) {
  for (const NameCell& cell : cells) {
    SCOPED_TRACE(std::to_string(cell.generation) + "," + std::to_string(cell.position));
    const CanvasCall* call = canvas.FindText(nameOf(cell.generation, cell.position));
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->kind, CanvasCall::Kind::TextRect);
    EXPECT_EQ(call->rect, cell.clip);
    EXPECT_EQ(call->textOrigin, cell.origin);
    EXPECT_EQ(call->font.height, cell.fontHeight);
    EXPECT_EQ(call->brush.style, platform::BrushStyle::Clear);
  }
}

}  // namespace views::testing
