// TextString: the item families, trimming, conversions and formatting.
#include "updater/text_string.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "updater/messages.h"

namespace updater {
namespace {

constexpr auto npos = std::string::npos;

// Only ASCII a to z are folded; every other byte, including each byte of a multi-byte character,
// is compared exactly as it is.
char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Texts of different byte lengths never match, so a one-byte letter never equals a longer
// character.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

// One item of a family: bytes [from, end).
struct Item {
  std::size_t from;
  std::size_t end;
};

// The families are walked, never listed: visit(item, counts) is called for
// each item in order and returns false to stop, so finding or counting
// items holds nothing beyond the text, however many items it has. counts is
// false only for a pair never closed, which is found but not counted.

template <typename Visit>
void WalkTokens(const std::string& text, std::string_view separator, Visit visit) {
  // An empty text or separator yields no item, so its count is 0. Any other text yields one more
  // item than it has separators, empty items included: "a,,b," gives "a", "", "b" and "".
  if (text.empty() || separator.empty()) return;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    if (at == npos) {
      // The part after the last separator is visited last, so the visitor's answer no longer
      // matters.
      visit(Item{start, text.size()}, true);
      return;
    }
    if (!visit(Item{start, at}, true)) return;
    start = at + separator.size();
  }
}

template <typename Visit>
void WalkWords(const std::string& text, Visit visit) {
  if (text.empty()) return;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != ' ') continue;
    // Each single blank ends a word, so two blanks in a row leave an empty word between them. A
    // word opening with '"' is quoted. In "\"a b\" c", the blank after a is passed over because
    // 'a' precedes it, and the word ends at the blank after the closing quote, giving "\"a b\""
    // and "c".
    bool quoted = text[start] == '"' && start < i;
    // A quoted word runs on over blanks until one follows a closing quote.
    if (quoted && text[i - 1] != '"') continue;
    if (!visit(Item{start, i}, true)) return;
    start = i + 1;
  }
  // The last word is always visited, and it is empty after a trailing blank.
  visit(Item{start, text.size()}, true);
}

template <typename Visit>
void WalkEnclosed(const std::string& text, std::string_view open, std::string_view close, Visit visit) {
  // Without an opener or closer string there are no pairs at all.
  if (open.empty() || close.empty()) return;
  std::size_t pos = 0;
  int depth = 0;
  bool pairOpen = false;
  std::size_t pairFrom = 0;
  // The next opener and closer at or after pos, looked for again only once
  // the walk has passed them, so the walk reads the text once.
  std::size_t o = text.find(open);
  std::size_t c = text.find(close);
  for (;;) {
    if (o != npos && o < pos) o = text.find(open, pos);
    if (c != npos && c < pos) c = text.find(close, pos);
    // With no closer left, an opener counts as lying before it.
    if (o != npos && (c == npos || o < c)) {
      pos = o + open.size();
      // Only an opener at depth 0 starts a pair; nested openers just deepen it. A stray closer
      // leaves depth below 0, so no later pair is ever found: in "x > y <C>" the <C> is not a
      // pair.
      if (depth == 0) {
        pairOpen = true;
        pairFrom = o;
      }
      ++depth;
    } else if (c != npos) {
      pos = c + close.size();
      --depth;
      // A pair ends only when its own closer brings depth back to 0; its item spans opener through
      // closer.
      if (depth == 0 && pairOpen) {
        pairOpen = false;
        if (!visit(Item{pairFrom, pos}, true)) return;
      }
    } else {
      break;
    }
  }
  // A pair still open at the end runs to the text's end and is reported with counts false: FindRun
  // can reach it by index, but it is not in the count.
  if (pairOpen) visit(Item{pairFrom, text.size()}, false);
}

template <typename Walk>
int CountItems(Walk walk) {
  int counted = 0;
  walk([&](Item, bool counts) {
    if (counts) ++counted;
    return true;
  });
  return counted;
}

// Resolves a run first..last to byte positions under the shared item rules:
// one walk to count, one to find.
template <typename Walk>
bool FindRun(Walk walk, std::size_t textSize, int first, int last, int& from, int& end) {
  int count = 0;
  int found = 0;
  walk([&](Item, bool counts) {
    ++found;
    if (counts) ++count;
    return true;
  });
  // Negative indexes count back from the counted items: with "a,b,c", first -2 and last -1 become
  // 1 and 2.
  if (first < 0) {
    if (count == 0) return false;
    first += count;
  }
  if (last < 0) {
    if (count == 0) return false;
    last += count;
  }
  if (first < 0 || last < 0 || last < first) return false;
  // found also includes an unclosed pair, so first may name that pair although count does not.
  // This bound also ensures the walk below sets from.
  if (first >= found) return false;
  // A last item past the end, or the unclosed pair, stretches to the end.
  std::size_t runEnd = textSize;
  int index = 0;
  walk([&](Item item, bool) {
    if (index == first) from = static_cast<int>(item.from);
    if (index == last) {
      runEnd = item.end;
      return false;
    }
    ++index;
    return true;
  });
  // A run ending past the counted items reaches the text's end, and the run keeps the separators
  // between its items. For "a,b,c" with first 1 and last 9, from is 2 and end is 5, giving "b,c".
  // For "<a><b" with first and last 1, the unclosed "<b" is returned.
  end = last >= count ? static_cast<int>(textSize) : static_cast<int>(runEnd);
  return true;
}

std::string FormatList(const char* format, va_list args) {
  // vsnprintf consumes the list, so the sizing call works on a copy and the original list is kept
  // for the real write.
  va_list copy;
  va_copy(copy, args);
  int needed = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  // A format error (a negative result) and empty output both give an empty text.
  if (needed <= 0) return {};
  // One byte more for the NUL that vsnprintf writes; the resize cuts it off again.
  std::string out(static_cast<std::size_t>(needed) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), format, args);
  out.resize(static_cast<std::size_t>(needed));
  return out;
}

}  // namespace

// ASCII case is ignored, which is how symbol look-ups match "<x>" to "<X>".
bool TextString::operator==(const TextString& other) const { return EqualIgnoringCase(text_, other.text_); }

// Positions are inclusive and never counted from the end. to == from - 1 gives the empty span, and
// from may equal the length, so Span(4, 3) of "abcd" is "". Any other out-of-range pair gives an
// empty text.
TextString TextString::Span(int from, int to) const {
  const int size = Length();
  if (from < 0 || from > size || to < from - 1 || to >= size) return {};
  return TextString(text_.substr(from, to - from + 1));
}

// The bounds are the same as Span's. An empty span (to == from - 1) turns the replacement into an
// insertion at from.
bool TextString::ReplaceSpan(int from, int to, std::string_view chars) {
  const int size = Length();
  if (from < 0 || from > size || to < from - 1 || to >= size) return false;
  text_.replace(from, to - from + 1, chars);
  return true;
}

// Positions are inclusive, and negatives count from the end: Mid(-2, -1) of "abcd" is "cd". Unlike
// Span, an empty range is refused, so every success covers at least one byte.
TextString TextString::Mid(int first, int last) const {
  const int size = Length();
  if (first < 0) first += size;
  if (last < 0) last += size;
  if (first < 0 || last >= size || last < first) return {};
  return TextString(text_.substr(first, last - first + 1));
}

bool TextString::ReplaceMid(int first, int last, std::string_view chars) {
  const int size = Length();
  if (first < 0) first += size;
  if (last < 0) last += size;
  if (first < 0 || last >= size || last < first) return false;
  text_.replace(first, last - first + 1, chars);
  return true;
}

int TextString::WordCount() const {
  return CountItems([&](auto visit) { WalkWords(text_, visit); });
}

bool TextString::FindWords(int first, int last, int& from, int& end) const {
  return FindRun([&](auto visit) { WalkWords(text_, visit); }, text_.size(), first, last, from, end);
}

TextString TextString::Words(int first, int last) const {
  int from = 0, end = 0;
  if (!FindWords(first, last, from, end)) return {};
  return TextString(text_.substr(from, end - from));
}

bool TextString::ReplaceWords(int first, int last, std::string_view chars) {
  int from = 0, end = 0;
  if (!FindWords(first, last, from, end)) return false;
  text_.replace(from, end - from, chars);
  return true;
}

int TextString::TokenCount(std::string_view separator) const {
  return CountItems([&](auto visit) { WalkTokens(text_, separator, visit); });
}

bool TextString::FindTokens(int first, int last, std::string_view separator, int& from,
                            int& end) const {
  return FindRun([&](auto visit) { WalkTokens(text_, separator, visit); }, text_.size(), first, last, from, end);
}

TextString TextString::Tokens(int first, int last, std::string_view separator) const {
  int from = 0, end = 0;
  if (!FindTokens(first, last, separator, from, end)) return {};
  return TextString(text_.substr(from, end - from));
}

bool TextString::ReplaceTokens(int first, int last, std::string_view separator,
                               std::string_view chars) {
  int from = 0, end = 0;
  if (!FindTokens(first, last, separator, from, end)) return false;
  text_.replace(from, end - from, chars);
  return true;
}

int TextString::EnclosedCount(std::string_view open, std::string_view close) const {
  return CountItems([&](auto visit) { WalkEnclosed(text_, open, close, visit); });
}

bool TextString::FindEnclosed(int first, int last, std::string_view open, std::string_view close,
                              int& from, int& end) const {
  return FindRun([&](auto visit) { WalkEnclosed(text_, open, close, visit); }, text_.size(), first, last, from,
                 end);
}

TextString TextString::EnclosedRange(int first, int last, std::string_view open,
                                     std::string_view close) const {
  int from = 0, end = 0;
  if (!FindEnclosed(first, last, open, close, from, end)) return {};
  return TextString(text_.substr(from, end - from));
}

bool TextString::ReplaceEnclosedRange(int first, int last, std::string_view open,
                                      std::string_view close, std::string_view chars) {
  int from = 0, end = 0;
  if (!FindEnclosed(first, last, open, close, from, end)) return false;
  text_.replace(from, end - from, chars);
  return true;
}

// Strips each repeated copy of head from the front, then each copy of tail from the back, ignoring
// ASCII case. The back only looks at what the front left, so the two never take the same bytes:
// Trim("{", "}") turns "{{x}}" into "x". An empty head or tail is skipped.
TextString& TextString::Trim(std::string_view head, std::string_view tail) {
  std::size_t from = 0;
  std::size_t end = text_.size();
  if (!head.empty()) {
    while (end - from >= head.size() && EqualIgnoringCase(std::string_view(text_).substr(from, head.size()), head)) {
      from += head.size();
    }
  }
  if (!tail.empty()) {
    while (end - from >= tail.size() &&
           EqualIgnoringCase(std::string_view(text_).substr(end - tail.size(), tail.size()), tail)) {
      end -= tail.size();
    }
  }
  text_ = text_.substr(from, end - from);
  return *this;
}

TextString& TextString::FormatV(const char* format, va_list args) {
  text_ = FormatList(format, args);
  return *this;
}

TextString& TextString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  text_ = FormatList(format, args);
  va_end(args);
  return *this;
}

TextString& TextString::FormatResource(int id, ...) {
  va_list args;
  va_start(args, id);
  // The message text for id is the format, so the arguments must fit its conversions.
  text_ = FormatList(MessageText(id), args);
  va_end(args);
  return *this;
}

// Reads leading digits after an optional sign and ignores what follows: "12x" gives 12, and text
// without digits gives 0.
int TextString::ToInt() const {
  errno = 0;
  char* end = nullptr;
  long value = std::strtol(text_.c_str(), &end, 10);
  if (end == text_.c_str()) return 0;
  // long may be wider than int, so out-of-range values clamp to the int limits rather than wrap.
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

std::uint32_t TextString::ToHex() const {
  unsigned int value = 0;
  // Only text starting with the literal 0x gives a value; anything else, a bare hex number
  // included, gives 0.
  if (std::sscanf(text_.c_str(), "0x%x", &value) != 1) return 0;
  return value;
}

bool TextString::ReplaceAll(std::string_view find, std::string_view chars) {
  // An empty find would match everywhere, so it changes nothing and reports false.
  if (find.empty()) return false;
  std::size_t pos = text_.find(find);
  if (pos == npos) return false;
  // Built anew rather than replaced in place, which would move the rest of
  // the text once for every occurrence.
  std::string out;
  out.reserve(text_.size());
  std::size_t kept = 0;
  // Occurrences are found left to right without overlap, and inserted text is never searched
  // again: replacing "aa" with "b" turns "aaa" into "ba".
  for (; pos != npos; pos = text_.find(find, kept)) {
    out.append(text_, kept, pos - kept);
    out.append(chars);
    kept = pos + find.size();
  }
  out.append(text_, kept, npos);
  text_ = std::move(out);
  return true;
}

// Counting is non-overlapping like ReplaceAll: "aaa" holds "aa" once, and an empty s counts 0.
int TextString::Count(std::string_view s) const {
  if (s.empty()) return 0;
  int count = 0;
  for (std::size_t pos = text_.find(s); pos != npos; pos = text_.find(s, pos + s.size())) ++count;
  return count;
}

TokenCursor::TokenCursor(const TextString& text, std::string_view separator)
    : text_(text.Str()), separator_(separator) {}

// The index and start of the last token reached are kept, so asking for tokens in rising order
// reads the text once overall; a lower index restarts from token 0. A token past the last one, or
// any request on an empty text or separator, gives an empty text, the same as an empty token.
TextString TokenCursor::operator[](int i) {
  if (i < 0 || text_.empty() || separator_.empty()) return {};
  if (i < index_) {
    index_ = 0;
    position_ = 0;
  }
  // position_ is npos once the walk has passed the last token.
  while (index_ < i && position_ != npos) {
    // For "a,b", index 1 finds ',' at 1 and starts at 2, giving "b". Index 2 finds no separator,
    // so position_ becomes npos and the result is "".
    const std::size_t at = text_.find(separator_, position_);
    position_ = at == npos ? npos : at + separator_.size();
    ++index_;
  }
  if (position_ == npos) return {};
  const std::size_t at = text_.find(separator_, position_);
  return TextString(text_.substr(position_, (at == npos ? text_.size() : at) - position_));
}

}  // namespace updater
