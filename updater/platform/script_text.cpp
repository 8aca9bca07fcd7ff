// Decoding of script bytes: UTF-8 as it is, CP932 through iconv.
#include "updater/platform/script_text.h"

#include <iconv.h>

#include <cerrno>

namespace updater::platform {

// Each lead byte fixes how many continuation bytes follow and the smallest code point that length
// may carry; their low bits are gathered into code for the range check.
bool IsValidUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    std::size_t extra = 0;
    unsigned int minimum = 0;
    unsigned int code = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1, minimum = 0x80, code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, minimum = 0x800, code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, minimum = 0x10000, code = c & 0x07;
    } else {
      return false;
    }
    // The sequence needs bytes i through i + extra, so a lead byte too near the end fails: a lone
    // 0xC3 as the last byte gives i + 1 == size.
    if (i + extra >= bytes.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      unsigned char next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // Over-long forms, surrogates and values past U+10FFFF are not UTF-8.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

namespace {

std::string Cp932ToUtf8(std::string_view bytes) {
  iconv_t converter = iconv_open("UTF-8", "CP932");
  // When the converter cannot be opened, the bytes come back unconverted.
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::string(bytes);
  std::string out;
  char buffer[4096];
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  while (inLeft > 0) {
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    std::size_t result = iconv(converter, &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer, outPtr - buffer);
    // E2BIG only means the buffer filled, so the loop goes on with a fresh one; any other error
    // skips a single input byte.
    if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
      // A byte with no character: show it as U+FFFD and go on.
      out.append("\xEF\xBF\xBD");
      ++in;
      --inLeft;
    }
  }
  iconv_close(converter);
  return out;
}

}  // namespace

std::string DecodeScriptBytes(std::string_view bytes) {
  // The mark is removed before the check, so UTF-8 with a mark stays UTF-8 and the mark never
  // reaches the CP932 converter.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  if (IsValidUtf8(bytes)) return std::string(bytes);
  return Cp932ToUtf8(bytes);
}

}  // namespace updater::platform
