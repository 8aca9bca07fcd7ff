// The updater's text class: every script value, path, symbol value and
// message is a TextString, cut into numbered items by three families
// (tokens at a separator, blank-separated quote-aware words, and top-level
// pairs between an opening and a closing text).
//
// Texts are UTF-8. Every rule here works on bytes, which is exact for the
// ASCII delimiters the updater uses because no byte of a multi-byte UTF-8
// character is below 0x80.
//
// Item rules shared by every family:
//   - items count from 0; a negative index has the item count added to it
//     (-1 is the last item); with no items every negative index fails;
//   - a run first..last is inclusive; a run whose first item does not exist
//     gives the empty text and the replacing forms change nothing; a last
//     index past the end stretches the run to the end of the text;
//   - equality and Trim ignore ASCII letter case; every search is
//     case-sensitive.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>

namespace updater {

class TextString {
 public:
  TextString() = default;
  TextString(std::string text) : text_(std::move(text)) {}  // NOLINT: implicit on purpose
  TextString(const char* text) : text_(text ? text : "") {}  // NOLINT
  TextString(std::string_view text) : text_(text) {}  // NOLINT

  const std::string& Str() const { return text_; }
  const char* CStr() const { return text_.c_str(); }
  int Length() const { return static_cast<int>(text_.size()); }
  bool Empty() const { return text_.empty(); }

  TextString& operator+=(std::string_view chars) { text_.append(chars); return *this; }
  TextString operator+(std::string_view chars) const { return TextString(text_ + std::string(chars)); }
  // Equality ignores the case of ASCII letters.
  bool operator==(const TextString& other) const;

  // Byte ranges; both positions must lie in the text, otherwise the result
  // is empty and the replacing forms change nothing.
  TextString Span(int from, int to) const;  // positions from..to, to == from - 1 is empty
  bool ReplaceSpan(int from, int to, std::string_view chars);
  TextString Mid(int first, int last) const;  // negative byte indexes count from the end
  TextString Char(int i) const { return Mid(i, i); }
  bool ReplaceMid(int first, int last, std::string_view chars);
  bool ReplaceChar(int i, std::string_view chars) { return ReplaceMid(i, i, chars); }

  // Words: a blank ends a word unless the word began with '"' and the byte
  // before the blank is not '"'. Quotes stay part of the word.
  int WordCount() const;
  bool FindWords(int first, int last, int& from, int& end) const;
  TextString Words(int first, int last) const;
  TextString Word(int i) const { return Words(i, i); }
  bool ReplaceWords(int first, int last, std::string_view chars);
  bool ReplaceWord(int i, std::string_view chars) { return ReplaceWords(i, i, chars); }

  // Tokens: 0 for the empty text, else 1 + the separators; empty tokens
  // count. An empty separator gives no tokens.
  int TokenCount(std::string_view separator) const;
  bool FindTokens(int first, int last, std::string_view separator, int& from, int& end) const;
  TextString Tokens(int first, int last, std::string_view separator) const;
  TextString Token(int i, std::string_view separator) const { return Tokens(i, i, separator); }
  bool ReplaceTokens(int first, int last, std::string_view separator, std::string_view chars);
  bool ReplaceToken(int i, std::string_view separator, std::string_view chars) {
    return ReplaceTokens(i, i, separator, chars);
  }

  // Top-level pairs between open and close, delimiters included. A closer met
  // at depth 0 drives the depth negative, so no later pair is counted; a pair
  // that is never closed runs to the end of the text.
  int EnclosedCount(std::string_view open, std::string_view close) const;
  bool FindEnclosed(int first, int last, std::string_view open, std::string_view close, int& from,
                    int& end) const;
  TextString EnclosedRange(int first, int last, std::string_view open, std::string_view close) const;
  TextString Enclosed(int i, std::string_view open, std::string_view close) const {
    return EnclosedRange(i, i, open, close);
  }
  bool ReplaceEnclosedRange(int first, int last, std::string_view open, std::string_view close,
                            std::string_view chars);
  bool ReplaceEnclosed(int i, std::string_view open, std::string_view close, std::string_view chars) {
    return ReplaceEnclosedRange(i, i, open, close, chars);
  }

  // Removes leading copies of head and trailing copies of tail, ignoring
  // ASCII case. An empty head or tail removes nothing at its side.
  TextString& Trim(std::string_view both) { return Trim(both, both); }
  TextString& Trim(std::string_view head, std::string_view tail);

  // printf-style formatting with no length limit.
  TextString& FormatV(const char* format, va_list args);
  TextString& Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Message `id` of the updater's string table, formatted with the arguments.
  TextString& FormatResource(int id, ...);

  // "%d": leading white space, a sign, digits; 0 when no digit is read;
  // clamped to the int range.
  int ToInt() const;
  // Exactly sscanf("0x%x"): the lower-case "0x" is required, otherwise 0.
  std::uint32_t ToHex() const;

  void Compact() { text_.shrink_to_fit(); }
  void SetText(std::string_view chars) { text_.assign(chars); }
  // Replaces every occurrence of find from the start; inserted text is not
  // searched again. True when something was replaced.
  bool ReplaceAll(std::string_view find, std::string_view chars);
  // Non-overlapping occurrences of s.
  int Count(std::string_view s) const;

 private:
  std::string text_;
};

// The tokens of a text taken in order, each found from where the one before
// it ended: taking all of them costs time linear in the text (Token of each
// index would cut it once per index) and holds one token at a time. The
// text must outlive the cursor.
class TokenCursor {
 public:
  TokenCursor(const TextString& text, std::string_view separator);

  // Token i (0 or more) as TextString::Token gives it; the empty text past
  // the last token. Asking for an earlier token than the last starts over.
  TextString operator[](int i);

 private:
  std::string_view text_;
  std::string_view separator_;
  int index_ = 0;          // the token that starts at position_
  std::size_t position_ = 0;
};

}  // namespace updater
