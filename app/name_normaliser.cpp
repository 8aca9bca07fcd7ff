// Byte tables of the name normaliser. The outputs are kept as Shift-JIS
// byte values, not as Unicode literals converted at build time, so that no
// converter's idea of "－" or "’" can change them.
#include "app/name_normaliser.h"

#include <array>
#include <cstdint>

#include "platform/text.h"

namespace app {
namespace {

constexpr unsigned char kVoicedMark = 0xDE;
constexpr unsigned char kSemiVoicedMark = 0xDF;

struct Symbol {
  unsigned char input;
  std::uint16_t output;
};

constexpr std::array<Symbol, 21> kSymbols = {{
    {0x20, 0x8140}, {'.', 0x8144},  {'?', 0x8148},  {'\'', 0x8166}, {'!', 0x8149},  {'(', 0x8169},
    {')', 0x816A},  {'#', 0x8194},  {'$', 0x8190},  {'[', 0x816D},  {']', 0x816E},  {'&', 0x8195},
    {'*', 0x8196},  {'+', 0x817B},  {'<', 0x8183},  {'>', 0x8184},  {'/', 0x815E},  {'=', 0x8181},
    {'-', 0x817C},  {0xA5, 0x8145}, {0xB0, 0x815B},
}};

// One-byte half-width katakana 0xA6..0xDD to full-width katakana; 0 where
// the byte has no pattern of its own (0xB0 is taken by the symbols first).
constexpr std::array<std::uint16_t, 0xDE - 0xA6> kKana = {
    0x8392,                                  // A6 ｦ
    0x8340, 0x8342, 0x8344, 0x8346, 0x8348,  // A7-AB ｧｨｩｪｫ
    0x8383, 0x8385, 0x8387, 0x8362,          // AC-AF ｬｭｮｯ
    0,                                       // B0 ｰ (a symbol)
    0x8341, 0x8343, 0x8345, 0x8347, 0x8349,  // B1-B5 ｱｲｳｴｵ
    0x834A, 0x834C, 0x834E, 0x8350, 0x8352,  // B6-BA ｶｷｸｹｺ
    0x8354, 0x8356, 0x8358, 0x835A, 0x835C,  // BB-BF ｻｼｽｾｿ
    0x835E, 0x8360, 0x8363, 0x8365, 0x8367,  // C0-C4 ﾀﾁﾂﾃﾄ
    0x8369, 0x836A, 0x836B, 0x836C, 0x836D,  // C5-C9 ﾅﾆﾇﾈﾉ
    0x836E, 0x8371, 0x8374, 0x8377, 0x837A,  // CA-CE ﾊﾋﾌﾍﾎ
    0x837D, 0x837E, 0x8380, 0x8381, 0x8382,  // CF-D3 ﾏﾐﾑﾒﾓ
    0x8384, 0x8386, 0x8388,                  // D4-D6 ﾔﾕﾖ
    0x8389, 0x838A, 0x838B, 0x838C, 0x838D,  // D7-DB ﾗﾘﾙﾚﾛ
    0x838F, 0x8393,                          // DC-DD ﾜﾝ
};

struct Pair {
  unsigned char base;
  unsigned char mark;
  std::uint16_t output;
};

// The 26 two-byte patterns: a kana with the voiced or semi-voiced mark.
constexpr std::array<Pair, 26> kMarkedKana = {{
    {0xB3, kVoicedMark, 0x8394},  // ｳﾞ ヴ
    {0xB6, kVoicedMark, 0x834B},     {0xB7, kVoicedMark, 0x834D},     {0xB8, kVoicedMark, 0x834F},
    {0xB9, kVoicedMark, 0x8351},     {0xBA, kVoicedMark, 0x8353},     {0xBB, kVoicedMark, 0x8355},
    {0xBC, kVoicedMark, 0x8357},     {0xBD, kVoicedMark, 0x8359},     {0xBE, kVoicedMark, 0x835B},
    {0xBF, kVoicedMark, 0x835D},     {0xC0, kVoicedMark, 0x835F},     {0xC1, kVoicedMark, 0x8361},
    {0xC2, kVoicedMark, 0x8364},     {0xC3, kVoicedMark, 0x8366},     {0xC4, kVoicedMark, 0x8368},
    {0xCA, kVoicedMark, 0x836F},     {0xCB, kVoicedMark, 0x8372},     {0xCC, kVoicedMark, 0x8375},
    {0xCD, kVoicedMark, 0x8378},     {0xCE, kVoicedMark, 0x837B},     {0xCA, kSemiVoicedMark, 0x8370},
    {0xCB, kSemiVoicedMark, 0x8373}, {0xCC, kSemiVoicedMark, 0x8376}, {0xCD, kSemiVoicedMark, 0x8379},
    {0xCE, kSemiVoicedMark, 0x837C},
}};

void Append(std::string& out, std::uint16_t character) {
  out += static_cast<char>(character >> 8);
  out += static_cast<char>(character & 0xFF);
}

std::uint16_t SymbolOf(unsigned char c) {
  for (const Symbol& symbol : kSymbols) {
    if (symbol.input == c) return symbol.output;
  }
  return 0;
}

std::uint16_t KanaOf(unsigned char c, unsigned char next) {
  for (const Pair& pair : kMarkedKana) {
    if (pair.base == c && pair.mark == next) return pair.output;
  }
  return c < 0xDE ? kKana[c - 0xA6] : 0;
}

}  // namespace

std::string NormaliseToFullWidth(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (c >= '0' && c <= '9') {
      Append(out, static_cast<std::uint16_t>(0x824F + (c - '0')));
    } else if (c >= 'A' && c <= 'Z') {
      Append(out, static_cast<std::uint16_t>(0x8260 + (c - 'A')));
    } else if (c >= 'a' && c <= 'z') {
      Append(out, static_cast<std::uint16_t>(0x8281 + (c - 'a')));
    } else if (const std::uint16_t symbol = SymbolOf(c); symbol != 0) {
      Append(out, symbol);
    } else if (platform::IsLeadByte(c)) {
      // The lead byte carries its trail byte along, whatever it looks like.
      out += static_cast<char>(c);
      if (i + 1 < text.size()) out += text[++i];
    } else if (c >= 0xA6 && c <= 0xDF) {
      // The mark after a kana is not stepped over: it comes next, has no
      // pattern of its own and so adds nothing.
      if (const std::uint16_t kana = KanaOf(c, next); kana != 0) Append(out, kana);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace app
