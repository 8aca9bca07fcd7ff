// Cutting a profile comment into lines (see comment_wrap.h).
#include "views/eval_data/comment_wrap.h"

#include <algorithm>

#include "platform/text.h"

namespace views {
namespace {

constexpr char kCarriageReturn = '\r';

// Bytes up to the blank: control characters and the ASCII blank. A trail
// byte is never one of them, so trimming cannot cut a character in half.
bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= 0x20; }

std::string Trimmed(std::string_view line) {
  std::size_t first = 0;
  std::size_t last = line.size();
  while (first < last && IsTrimmed(line[first])) ++first;
  while (last > first && IsTrimmed(line[last - 1])) --last;
  return std::string(line.substr(first, last - first));
}

// The byte length of the next line of rest. Only character ends are tried
// as line ends; the scan stops at the first that passes the limit or ends
// with a carriage return that is not the last byte, or at the end of rest.
std::size_t NextLineLength(std::string_view rest, int limitPixels, const TextMeasure& measure) {
  std::size_t taken = 0;
  std::size_t pos = 0;
  while (pos < rest.size()) {
    const std::size_t end = pos + platform::CharLength(rest, pos);
    if (end > static_cast<std::size_t>(kCommentLineMaxBytes)) break;
    taken = end;
    if (end < rest.size() && rest[end - 1] == kCarriageReturn) break;
    if (measure(std::string(rest.substr(0, end))) > limitPixels) break;
    pos = end;
  }
  // A line of no bytes would never move on: whatever the text holds, a
  // line takes at least one.
  return std::max<std::size_t>(taken, 1);
}

}  // namespace

std::vector<std::string> WrapComment(std::string_view text, int limitPixels, const TextMeasure& measure) {
  std::vector<std::string> lines;
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t length = std::min(NextLineLength(rest, limitPixels, measure), rest.size());
    lines.push_back(Trimmed(rest.substr(0, length)));
    rest.remove_prefix(length);
  }
  return lines;
}

}  // namespace views
