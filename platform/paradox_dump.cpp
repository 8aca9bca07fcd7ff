// The CSV dump of a table (see paradox_dump.h).
#include "platform/paradox_dump.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "platform/paradox_md5.h"
#include "platform/paradox_reader.h"
#include "platform/text.h"

namespace platform::paradox {

namespace {

// Written unquoted, so a blank cell can be told apart from a quoted empty text "".
constexpr const char* kBlank = "NA";
constexpr const char* kNoMemoFile = "NO-MB-FILE";

// Doubles each inner quote and wraps the whole in quotes, e.g. a"b becomes "a""b".
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

// Drops trailing NUL bytes, then writes each remaining byte as two lowercase hex digits, e.g.
// bytes 1A 00 00 give "hex=1a" and all zero bytes give "hex=".
std::string HexWithoutTrailingZeros(std::string_view bytes) {
  std::size_t end = bytes.size();
  while (end > 0 && bytes[end - 1] == '\0') --end;
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex = "hex=";
  for (std::size_t i = 0; i < end; ++i) {
    auto c = static_cast<unsigned char>(bytes[i]);
    hex += kDigits[c >> 4];
    hex += kDigits[c & 0x0F];
  }
  return hex;
}

// The blank test comes first, so no type's own form is ever used for a blank value.
std::string Cell(const Row& row, int field, const Field& info, platform::TextDecoder& decode) {
  if (row.IsBlank(field)) return kBlank;
  switch (info.type) {
    case FieldType::Alpha:
      return Quoted(decode(row.Text(field)));
    case FieldType::Number:
    case FieldType::Money:
      return Quoted(PythonRepr(row.Number(field)));
    case FieldType::Bytes:
      return Quoted(HexWithoutTrailingZeros(row.Raw(field)));
    default:
      break;
  }
  // Reading a blob's text can throw when its memo file is missing, and that case is shown as a
  // quoted marker instead.
  if (detail::IsBlob(info.type)) {
    std::string blob;
    try {
      blob = row.Text(field);
    } catch (const detail::MissingMemoFile&) {
      return Quoted(kNoMemoFile);
    }
    if (info.type == FieldType::Memo) return Quoted(decode(blob));
    // A non-memo blob is shown only by its byte length and MD5 digest.
    return Quoted("len=" + std::to_string(blob.size()) + ";md5=" + Md5Hex(blob));
  }
  // A damaged date, time or timestamp has no text: like a blank, not "".
  const std::string text = row.Text(field);
  return text.empty() ? kBlank : Quoted(text);
}

}  // namespace

// Code pages other than 0 and 936 follow the pattern "CP" plus the number, e.g. 1252 gives
// "CP1252".
std::string EncodingForCodePage(int codePage) {
  switch (codePage) {
    case 0:
      return "HP-ROMAN8";
    case 936:
      return "GBK";
    default:
      return "CP" + std::to_string(codePage);
  }
}

std::string PythonRepr(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // Shortest digits and their exponent, then Python's layout: plain
  // notation for exponents from -4 to 15, scientific beyond.
  char buffer[64];
  // Scientific to_chars without a precision gives the shortest round-trip digits; the magnitude is
  // formatted so that the sign comes from signbit, which keeps "-0.0".
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
  if (error != std::errc()) return {};
  std::string scientific(buffer, end);
  const std::size_t e = scientific.find('e');
  std::string digits = scientific.substr(0, e);
  // For 200.36 the scientific form is "2.0036e+02", so digits are "20036", the exponent is 2 and
  // point is 3, giving "200.36".
  digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
  const int exponent = std::atoi(scientific.c_str() + e + 1);
  std::string text = std::signbit(value) ? "-" : "";
  const int point = exponent + 1;  // digits before the decimal point
  const auto count = static_cast<int>(digits.size());
  if (exponent >= -4 && exponent < 16) {
    // For 0.0001 the digits are "1" and point is -3, giving "0." then "000" then "1".
    if (point <= 0) {
      text.append("0.").append(static_cast<std::size_t>(-point), '0').append(digits);
    } else if (point >= count) {
      text.append(digits).append(static_cast<std::size_t>(point - count), '0').append(".0");
    } else {
      text.append(digits, 0, static_cast<std::size_t>(point)).append(".").append(digits, static_cast<std::size_t>(point));
    }
    return text;
  }
  // For 1.5e-7 this gives "1.5e-07", because %02d pads the exponent to at least two digits.
  text += digits[0];
  if (count > 1) text.append(".").append(digits, 1);
  char exponentText[16];
  std::snprintf(exponentText, sizeof exponentText, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return text + exponentText;
}

void DumpCsv(const Table& table, std::ostream& out, std::string_view encoding) {
  // An empty encoding falls back to the code page stored in the table's header.
  platform::TextDecoder decode(encoding.empty() ? EncodingForCodePage(table.CodePage()) : std::string(encoding));
  const auto& fields = table.Fields();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    out << (i ? "," : "") << Quoted(decode(fields[i].name));
  }
  out << '\n';
  for (std::size_t index = 0; index < table.RowCount(); ++index) {
    Row row = table.RowAt(index);
    for (std::size_t i = 0; i < fields.size(); ++i) {
      // The field index is passed as an int because Row takes an int.
      out << (i ? "," : "") << Cell(row, static_cast<int>(i), fields[i], decode);
    }
    out << '\n';
  }
}

std::string DumpCsv(const Table& table, std::string_view encoding) {
  std::ostringstream out;
  DumpCsv(table, out, encoding);
  return out.str();
}

}  // namespace platform::paradox
