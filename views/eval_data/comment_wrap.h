// The profile comment of the evaluation sheet and the pick-up list, cut into
// the lines the page draws one under the other.
//
// A line takes characters until it first grows wider than the page's limit
// (the character that crosses it stays on the line), until a carriage
// return (which ends the line), or until 199 bytes. A line never ends
// inside a double-byte character: the characters are found by walking the
// text from its start, since a trail byte can look like a lead byte ("メ"
// is 83 81). Every line takes at least one byte, so a stray lead byte at
// the end of a damaged text ends the loop like any other character. Each
// line is trimmed of control bytes and ASCII blanks at both ends (a
// full-width blank stays); lines left empty are kept, so a blank line of
// the comment stays a blank line on the page.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace views {

// The most bytes one line takes.
inline constexpr int kCommentLineMaxBytes = 199;

// Pixel width of a CP932 text in the page's font.
using TextMeasure = std::function<int(const std::string& text)>;

// The lines of text (CP932), each trimmed, for a width limit in pixels.
std::vector<std::string> WrapComment(std::string_view text, int limitPixels, const TextMeasure& measure);

}  // namespace views
