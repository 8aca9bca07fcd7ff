// Shift-JIS text helpers; see text.h.
#include "platform/text.h"

#include <iconv.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <stdexcept>

namespace platform {

std::size_t CharLength(std::string_view text, std::size_t pos) {
  // The bound check makes a lead byte in the last position count as 1, so callers never read past
  // the end.
  if (pos + 1 < text.size() && IsLeadByte(text[pos])) return 2;
  return 1;
}

std::size_t FindText(std::string_view text, std::string_view needle, std::size_t from) {
  // An empty needle matches at from itself, if from is within the text.
  if (needle.empty()) return from <= text.size() ? from : std::string_view::npos;
  // Stepping by CharLength tries only character starts. With 82 60 41 and needle 60 41, positions
  // 0 and 2 are tried and the trail byte at 1 is skipped.
  for (std::size_t pos = from; pos + needle.size() <= text.size(); pos += CharLength(text, pos)) {
    if (text.compare(pos, needle.size(), needle) == 0) return pos;
  }
  return std::string_view::npos;
}

std::string_view CutToBytes(std::string_view text, std::size_t maxBytes) {
  std::size_t end = 0;
  while (end < text.size()) {
    std::size_t length = CharLength(text, end);
    // Stops before the first character that would pass maxBytes. For "Aル" with maxBytes 2, "A"
    // ends at 1 and 1 + 2 > 2 cuts there.
    if (end + length > maxBytes) break;
    end += length;
  }
  return text.substr(0, end);
}

std::string FoldCase(std::string_view text) {
  std::string folded(text);
  for (std::size_t pos = 0; pos < folded.size();) {
    auto c = static_cast<unsigned char>(folded[pos]);
    std::size_t length = CharLength(folded, pos);
    if (length == 1) {
      if (c >= 'a' && c <= 'z') folded[pos] = static_cast<char>(c - 'a' + 'A');
    } else if (c == 0x82) {
      // Full-width ａ-ｚ are 82 81 to 82 9A; Ａ-Ｚ are 82 60 to 82 79.
      auto trail = static_cast<unsigned char>(folded[pos + 1]);
      // Subtracting 0x21 maps trail 0x81 (ａ) to 0x60 (Ａ), keeping the lead 0x82.
      if (trail >= 0x81 && trail <= 0x9A) folded[pos + 1] = static_cast<char>(trail - 0x21);
    }
    pos += length;
  }
  return folded;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  // Folding keeps every byte count, so a size mismatch settles it without folding.
  return a.size() == b.size() && FoldCase(a) == FoldCase(b);
}

namespace {

class IconvConverter {
 public:
  // Throws for a pair iconv refuses; TextDecoder catches this to become unusable.
  IconvConverter(const char* to, const char* from) : handle_(iconv_open(to, from)) {
    if (handle_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
  }
  ~IconvConverter() { iconv_close(handle_); }
  IconvConverter(const IconvConverter&) = delete;
  IconvConverter& operator=(const IconvConverter&) = delete;

  // Converts text; an input sequence iconv refuses is replaced by
  // `replacement` and skipped by `skip(input)` bytes.
  template <typename Skip>
  std::string Convert(std::string_view text, std::string_view replacement, Skip skip) {
    // Resets the handle's shift state so nothing carries over from a previous call.
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    out.reserve(text.size() * 3 / 2 + 8);
    char buffer[1024];
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    while (inLeft > 0) {
      char* outPtr = buffer;
      std::size_t outLeft = sizeof buffer;
      std::size_t result = iconv(handle_, &in, &inLeft, &outPtr, &outLeft);
      // Whatever was converted before an error or a full buffer is kept.
      out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
      if (result == static_cast<std::size_t>(-1)) {
        // The buffer was full and its bytes are already appended, so the loop goes on with an
        // empty buffer.
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL (an incomplete sequence at the end).
        out.append(replacement);
        // Clamped to what input is left. Each skip passed in here returns at least 1, so the loop
        // always moves on.
        std::size_t step = std::min(inLeft, skip(std::string_view(in, inLeft)));
        in += step;
        inLeft -= step;
      }
    }
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    // The flush call lets a stateful target write its closing sequence.
    iconv(handle_, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    return out;
  }

 private:
  iconv_t handle_;
};

// Skips the bytes of one UTF-8 sequence: the length from the lead byte, cut short at the first
// byte that is no continuation. For E3 81 41 it returns 2, so 'A' is still converted.
std::size_t Utf8SequenceLength(std::string_view text) {
  auto c = static_cast<unsigned char>(text[0]);
  std::size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  std::size_t valid = 1;
  while (valid < length && valid < text.size() &&
         (static_cast<unsigned char>(text[valid]) & 0xC0) == 0x80) {
    ++valid;
  }
  return valid;
}

}  // namespace

class TextDecoder::Converter : public IconvConverter {
 public:
  explicit Converter(const std::string& encoding) : IconvConverter("UTF-8", encoding.c_str()) {}
};

TextDecoder::TextDecoder(const std::string& encoding) {
  try {
    converter_ = std::make_unique<Converter>(encoding);
  } catch (const std::runtime_error&) {
    converter_ = nullptr;  // unknown to iconv: texts pass unchanged
  }
}

TextDecoder::~TextDecoder() = default;

std::string TextDecoder::operator()(std::string_view text) {
  if (!converter_) return std::string(text);
  // Each refused byte becomes one U+FFFD.
  return converter_->Convert(text, "\xEF\xBF\xBD", [](std::string_view) { return std::size_t{1}; });
}

// An iconv handle keeps conversion state and must not serve two threads at
// once: each thread that converts (the window's, a rebuild's workers) gets a
// converter of its own, opened on its first use.
std::string Cp932ToUtf8(std::string_view cp932) {
  thread_local IconvConverter converter("UTF-8", "CP932");
  // A refused CP932 character is skipped whole, so its trail byte is never decoded alone.
  return converter.Convert(cp932, "\xEF\xBF\xBD",
                           [](std::string_view rest) { return CharLength(rest, 0); });
}

std::string Utf8ToCp932(std::string_view utf8) {
  thread_local IconvConverter converter("CP932", "UTF-8");
  // A broken UTF-8 sequence gives a single '?'.
  return converter.Convert(utf8, "?", Utf8SequenceLength);
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::size_t SkipBlanks(std::string_view text, std::size_t pos) {
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  return pos;
}

std::size_t ScanDigits(std::string_view text, std::size_t pos) {
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
  return pos;
}

}  // namespace

int ParseIntOr(std::string_view text, int fallback) {
  std::size_t pos = SkipBlanks(text, 0);
  std::size_t start = pos;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
  std::size_t digitsEnd = ScanDigits(text, pos);
  // Falls back when no digit follows the sign, or when anything but blanks follows the digits.
  if (digitsEnd == pos || SkipBlanks(text, digitsEnd) != text.size()) return fallback;
  // from_chars takes '-' but not '+', so a plus sign is stepped over.
  if (text[start] == '+') ++start;
  int value = 0;
  auto [end, error] = std::from_chars(text.data() + start, text.data() + digitsEnd, value);
  // A value beyond int gives result_out_of_range and so the fallback.
  if (error != std::errc() || end != text.data() + digitsEnd) return fallback;
  return value;
}

int LeadingInt(std::string_view text) {
  std::size_t pos = SkipBlanks(text, 0);
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  std::size_t digitsEnd = ScanDigits(text, pos);
  long long value = 0;
  for (std::size_t i = pos; i < digitsEnd; ++i) {
    value = value * 10 + (text[i] - '0');
    // Stops growing once past INT_MAX + 1, so a long digit run cannot overflow long long. INT_MAX
    // + 1 stays exact, so "-2147483648" gives INT_MIN.
    if (value > static_cast<long long>(INT_MAX) + 1) break;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

double LeadingNumber(std::string_view text) {
  std::size_t pos = SkipBlanks(text, 0);
  std::size_t start = pos;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
  std::size_t integerEnd = ScanDigits(text, pos);
  std::size_t end = integerEnd;
  bool anyDigit = integerEnd > pos;
  if (end < text.size() && text[end] == '.') {
    std::size_t fractionEnd = ScanDigits(text, end + 1);
    anyDigit = anyDigit || fractionEnd > end + 1;
    end = fractionEnd;
  }
  // A sign or '.' with no digit gives 0.0.
  if (!anyDigit) return 0.0;
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    std::size_t exponent = end + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    std::size_t exponentEnd = ScanDigits(text, exponent);
    // The exponent counts only with digits after it, so "1e" and "1e+" read as 1.
    if (exponentEnd > exponent) end = exponentEnd;
  }
  if (text[start] == '+') ++start;
  double value = 0.0;
  // The result is not checked. A value out of range leaves value at 0.0, as from_chars leaves it
  // unchanged.
  std::from_chars(text.data() + start, text.data() + end, value, std::chars_format::general);
  return value;
}

std::string IdText(int id) {
  char buffer[16];
  // Pads to six digits: 42 gives "000042". A longer id keeps all its digits, and 16 bytes hold any
  // int.
  std::snprintf(buffer, sizeof buffer, "%06d", id);
  return buffer;
}

}  // namespace platform
