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

char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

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

// The items of a text, plus how many of them the family counts (an
// unclosed last pair is found but not counted).
struct Items {
  std::vector<Item> found;
  int counted = 0;
};

Items TokenItems(const std::string& text, std::string_view separator) {
  Items items;
  if (text.empty() || separator.empty()) return items;
  std::size_t start = 0;
  for (;;) {
    std::size_t at = text.find(separator, start);
    if (at == npos) {
      items.found.push_back({start, text.size()});
      break;
    }
    items.found.push_back({start, at});
    start = at + separator.size();
  }
  items.counted = static_cast<int>(items.found.size());
  return items;
}

Items WordItems(const std::string& text) {
  Items items;
  if (text.empty()) return items;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != ' ') continue;
    bool quoted = text[start] == '"' && start < i;
    // A quoted word runs on over blanks until one follows a closing quote.
    if (quoted && text[i - 1] != '"') continue;
    items.found.push_back({start, i});
    start = i + 1;
  }
  items.found.push_back({start, text.size()});
  items.counted = static_cast<int>(items.found.size());
  return items;
}

Items EnclosedItems(const std::string& text, std::string_view open, std::string_view close) {
  Items items;
  if (open.empty() || close.empty()) return items;
  std::size_t pos = 0;
  int depth = 0;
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
      if (depth == 0) items.found.push_back({o, text.size()});
      ++depth;
    } else if (c != npos) {
      pos = c + close.size();
      --depth;
      if (depth == 0 && !items.found.empty()) {
        items.found.back().end = pos;
        ++items.counted;
      }
    } else {
      break;
    }
  }
  return items;
}

// Resolves a run first..last to byte positions under the shared item rules.
bool FindRun(const Items& items, std::size_t textSize, int first, int last, int& from, int& end) {
  const int count = items.counted;
  if (first < 0) {
    if (count == 0) return false;
    first += count;
  }
  if (last < 0) {
    if (count == 0) return false;
    last += count;
  }
  if (first < 0 || last < 0 || last < first) return false;
  if (first >= static_cast<int>(items.found.size())) return false;
  from = static_cast<int>(items.found[first].from);
  end = last >= static_cast<int>(items.found.size()) ? static_cast<int>(textSize)
                                                    : static_cast<int>(items.found[last].end);
  if (last >= count) end = static_cast<int>(textSize);
  return true;
}

std::string FormatList(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  int needed = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (needed <= 0) return {};
  std::string out(static_cast<std::size_t>(needed) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), format, args);
  out.resize(static_cast<std::size_t>(needed));
  return out;
}

}  // namespace

bool TextString::operator==(const TextString& other) const { return EqualIgnoringCase(text_, other.text_); }

TextString TextString::Span(int from, int to) const {
  const int size = Length();
  if (from < 0 || from > size || to < from - 1 || to >= size) return {};
  return TextString(text_.substr(from, to - from + 1));
}

bool TextString::ReplaceSpan(int from, int to, std::string_view chars) {
  const int size = Length();
  if (from < 0 || from > size || to < from - 1 || to >= size) return false;
  text_.replace(from, to - from + 1, chars);
  return true;
}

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

int TextString::WordCount() const { return WordItems(text_).counted; }

bool TextString::FindWords(int first, int last, int& from, int& end) const {
  return FindRun(WordItems(text_), text_.size(), first, last, from, end);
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

std::vector<TextString> TextString::TokenList(std::string_view separator) const {
  std::vector<TextString> tokens;
  for (const Item& item : TokenItems(text_, separator).found) {
    tokens.emplace_back(std::string_view(text_).substr(item.from, item.end - item.from));
  }
  return tokens;
}

int TextString::TokenCount(std::string_view separator) const {
  return TokenItems(text_, separator).counted;
}

bool TextString::FindTokens(int first, int last, std::string_view separator, int& from,
                            int& end) const {
  return FindRun(TokenItems(text_, separator), text_.size(), first, last, from, end);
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
  return EnclosedItems(text_, open, close).counted;
}

bool TextString::FindEnclosed(int first, int last, std::string_view open, std::string_view close,
                              int& from, int& end) const {
  return FindRun(EnclosedItems(text_, open, close), text_.size(), first, last, from, end);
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
  text_ = FormatList(MessageText(id), args);
  va_end(args);
  return *this;
}

int TextString::ToInt() const {
  errno = 0;
  char* end = nullptr;
  long value = std::strtol(text_.c_str(), &end, 10);
  if (end == text_.c_str()) return 0;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

std::uint32_t TextString::ToHex() const {
  unsigned int value = 0;
  if (std::sscanf(text_.c_str(), "0x%x", &value) != 1) return 0;
  return value;
}

bool TextString::ReplaceAll(std::string_view find, std::string_view chars) {
  if (find.empty()) return false;
  std::size_t pos = text_.find(find);
  if (pos == npos) return false;
  // Built anew rather than replaced in place, which would move the rest of
  // the text once for every occurrence.
  std::string out;
  out.reserve(text_.size());
  std::size_t kept = 0;
  for (; pos != npos; pos = text_.find(find, kept)) {
    out.append(text_, kept, pos - kept);
    out.append(chars);
    kept = pos + find.size();
  }
  out.append(text_, kept, npos);
  text_ = std::move(out);
  return true;
}

int TextString::Count(std::string_view s) const {
  if (s.empty()) return 0;
  int count = 0;
  for (std::size_t pos = text_.find(s); pos != npos; pos = text_.find(s, pos + s.size())) ++count;
  return count;
}

}  // namespace updater
