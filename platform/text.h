// Shift-JIS (code page 932) text, the form every text of the program takes.
//
// Texts are kept as CP932 bytes in std::string, exactly as the tables and
// files hold them; they become Unicode only where Qt shows or draws them.
// Everything here walks texts character by character: a lead byte and the
// byte after it are one character, so a search or a case fold can never
// match or change half of a double-byte character.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// 0x81-0x9F and 0xE0-0xFC start a double-byte character.
constexpr bool IsLeadByte(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
constexpr bool IsLeadByte(char c) { return IsLeadByte(static_cast<unsigned char>(c)); }

// Byte length of the character starting at pos: 2 for a lead byte with a
// byte after it, otherwise 1 (a lead byte at the very end is one character).
std::size_t CharLength(std::string_view text, std::size_t pos);

// Calls visit(character) for each character of text in order.
template <typename Visit>
void ForEachChar(std::string_view text, Visit&& visit) {
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t length = CharLength(text, pos);
    visit(text.substr(pos, length));
    pos += length;
  }
}

// Byte offset of the first occurrence of needle that starts on a character
// boundary of text, at or after the boundary from; npos when none.
std::size_t FindText(std::string_view text, std::string_view needle, std::size_t from = 0);
inline bool ContainsText(std::string_view text, std::string_view needle) {
  return FindText(text, needle) != std::string_view::npos;
}

// Cuts text to at most maxBytes bytes without splitting a character.
std::string_view CutToBytes(std::string_view text, std::size_t maxBytes);

// Case fold for look-ups: ASCII a-z and full-width ａ-ｚ become upper case;
// trail bytes and every other character are left alone.
std::string FoldCase(std::string_view text);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// CP932 <-> UTF-8 through iconv's "CP932". Bytes that have no character
// become U+FFFD when decoding; characters CP932 lacks become '?' when encoding.
std::string Cp932ToUtf8(std::string_view cp932);
std::string Utf8ToCp932(std::string_view utf8);

// Decodes texts of any encoding iconv knows by name to UTF-8 (for tables
// from other software); a byte the encoding lacks becomes U+FFFD. With an
// encoding iconv does not know, texts pass unchanged.
class TextDecoder {
 public:
  explicit TextDecoder(const std::string& encoding);
  ~TextDecoder();
  TextDecoder(const TextDecoder&) = delete;
  TextDecoder& operator=(const TextDecoder&) = delete;
  bool Usable() const { return converter_ != nullptr; }
  std::string operator()(std::string_view text);

 private:
  class Converter;
  std::unique_ptr<Converter> converter_;
};

// CP932 bytes of a text written in the source as UTF-8: Sjis("馬名").
// Converted once per call; keep hot texts in a static.
inline std::string Sjis(std::string_view utf8) { return Utf8ToCp932(utf8); }

// Whole text as a decimal integer: optional blanks, an optional sign and
// digits, then optional blanks; anything else, or a value beyond 32 bits,
// gives fallback. Never hex, never "inf" or "nan".
int ParseIntOr(std::string_view text, int fallback);

// The leading decimal integer of a text: optional blanks, an optional sign,
// digits; whatever follows is ignored; 0 when no digit leads. Values beyond
// 32 bits are clamped.
int LeadingInt(std::string_view text);

// The leading decimal number of a text (digits, an optional fraction and an
// optional exponent, after optional blanks and a sign); 0.0 when none leads.
double LeadingNumber(std::string_view text);

// "%06d"
std::string IdText(int id);

}  // namespace platform
