// Field value encodings of Paradox records (see paradox_codec.h).
#include "platform/paradox_codec.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace platform::paradox::codec {

namespace {
// 1970-01-01 in day numbers counted from 0001-01-01 = 1.
constexpr std::int64_t kUnixEpochDayNumber = 719163;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's method:
// years counted from March so the leap day ends the year).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Counting years from March puts the leap day last, so January and February belong to the year
  // before: 2024-02-10 is computed as month 12 of year 2023.
  y -= m <= 2;
  // This is floor division by 400, so years -1 to -400 give era -1 and not 0.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // This gives the day of year counted from March 1. March gives (153*0+2)/5 = 0, and January 1
  // gives (153*10+2)/5 = 306.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 is the number of days from 0000-03-01 to 1970-01-01, so the result is 0 for 1970-01-01.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}
}  // namespace

bool AllZero(const unsigned char* p, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    if (p[i] != 0) return false;
  }
  return true;
}

std::optional<double> DecodeDouble(const unsigned char* p) {
  std::array<unsigned char, 8> bytes{};
  std::memcpy(bytes.data(), p, 8);
  // 1.0 (0x3FF0...) is stored as 0xBFF0..., and clearing the bit gives it back. Blank fields never
  // reach here, because their first byte is 0.
  if (bytes[0] & 0x80) {
    bytes[0] &= 0x7F;  // positive (or +0.0): the sign bit was set
  } else if (AllZero(bytes.data(), 8)) {
    return std::nullopt;
  } else {
    // -1.0 (0xBFF0...) was stored as 0x400F...FF, and inverting every byte restores its bits.
    for (auto& b : bytes) b = static_cast<unsigned char>(~b);  // negative: all bytes inverted
  }
  std::uint64_t bits = 0;
  for (unsigned char b : bytes) bits = (bits << 8) | b;
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void EncodeDouble(double value, unsigned char* p) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 7; i >= 0; --i) {
    p[i] = static_cast<unsigned char>(bits);
    bits >>= 8;
  }
  // Inverting a negative double's bytes makes larger magnitudes sort lower. Setting the sign bit
  // of a non-negative one lifts it above every negative, so +0.0 stores as 0x80 followed by zeros
  // and not as blank.
  if (p[0] & 0x80) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>(~p[i]);
  } else {
    p[0] |= 0x80;
  }
}

std::optional<std::int32_t> DecodeInt(const unsigned char* p, std::size_t size) {
  if (AllZero(p, size)) return std::nullopt;
  std::uint32_t bits = 0;
  for (std::size_t i = 0; i < size; ++i) bits = (bits << 8) | p[i];
  // Flipping the top bit makes values sort as unsigned bytes. For size 2, the value 1 is stored as
  // 0x8001 and -1 as 0x7FFF.
  const std::uint32_t sign = 1u << (size * 8 - 1);
  bits ^= sign;
  // Casting to int16 sign-extends a 2-byte value: 0x7FFF ^ 0x8000 = 0xFFFF, which gives -1.
  if (size == 2) return static_cast<std::int16_t>(bits);
  return static_cast<std::int32_t>(bits);
}

void EncodeInt(std::int32_t value, unsigned char* p, std::size_t size) {
  auto bits = static_cast<std::uint32_t>(value);
  bits ^= 1u << (size * 8 - 1);
  // Only the low `size` bytes are written, high byte first, so a 2-byte field keeps the low 16
  // bits.
  for (std::size_t i = size; i-- > 0;) {
    p[i] = static_cast<unsigned char>(bits);
    bits >>= 8;
  }
}

CivilDate DateFromDayNumber(std::int64_t dayNumber) {
  // This moves the day number onto days since 0000-03-01. For day number 1: 1 - 719163 + 719468 =
  // 306, doy 306, mp 10, month 1, day 1, year 0 + 1, which is 0001-01-01.
  std::int64_t z = dayNumber - kUnixEpochDayNumber + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
  return {static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
}

std::int64_t DayNumberFromDate(int year, int month, int day) {
  // 1970-01-01 gives 0 + 719163 here.
  return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kUnixEpochDayNumber;
}

std::optional<std::int64_t> ParseDate(const std::string& text) {
  int year = 0, month = 0, day = 0;
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  auto number = [&](std::size_t from, std::size_t length, int& out) {
    const char* first = text.data() + from;
    // end must reach the field's end, so "12a4" fails. A leading '-' parses, but the range check
    // below rejects it.
    auto [end, error] = std::from_chars(first, first + length, out);
    return error == std::errc() && end == first + length;
  };
  if (!number(0, 4, year) || !number(5, 2, month) || !number(8, 2, day)) return std::nullopt;
  if (month < 1 || month > 12 || day < 1 || year < 1) return std::nullopt;
  std::int64_t dayNumber = DayNumberFromDate(year, month, day);
  CivilDate back = DateFromDayNumber(dayNumber);
  // There is no upper day check above. 2023-02-30 maps to the day number of 2023-03-02, so the
  // round trip gives month 3 and the date is refused.
  if (back.day != day || back.month != month) return std::nullopt;  // February 30th and the like
  return dayNumber;
}

std::string FormatDate(std::int64_t dayNumber) {
  // The range keeps the year to four digits for %04d.
  if (dayNumber < kFirstDayNumber || dayNumber > kLastDayNumber) return {};
  CivilDate date = DateFromDayNumber(dayNumber);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

std::string FormatTimeOfDay(std::int64_t milliseconds) {
  if (milliseconds < 0 || milliseconds >= kMillisecondsPerDay) return {};
  char text[48];
  // For example, 45296789 ms formats as 12:34:56.789.
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%03lld",
                static_cast<long long>(milliseconds / 3600000), static_cast<long long>(milliseconds / 60000 % 60),
                static_cast<long long>(milliseconds / 1000 % 60), static_cast<long long>(milliseconds % 1000));
  return text;
}

std::string FormatTimestamp(double milliseconds) {
  // Checked as a double first: converting a value beyond 64 bits to an
  // integer is undefined, and gave dates millions of years before Christ.
  const double first = static_cast<double>(kFirstDayNumber * kMillisecondsPerDay);
  const double end = static_cast<double>((kLastDayNumber + 1) * kMillisecondsPerDay);
  if (!std::isfinite(milliseconds) || milliseconds < first || milliseconds >= end) return {};
  auto whole = static_cast<std::int64_t>(std::llround(milliseconds));
  // llround can carry 0.5 ms below the end up to the end itself. Stepping back keeps the value on
  // the last day, at 23:59:59.999.
  if (whole >= (kLastDayNumber + 1) * kMillisecondsPerDay) --whole;  // rounded up past the last day's end
  // The whole milliseconds split into a day number and the milliseconds within that day.
  return FormatDate(whole / kMillisecondsPerDay) + " " + FormatTimeOfDay(whole % kMillisecondsPerDay);
}

std::string FormatShortest(double value) {
  char text[64];
  // to_chars with no format gives the shortest text that reads back as the same value. 64 bytes
  // hold any double.
  auto [end, error] = std::to_chars(text, text + sizeof text, value);
  if (error != std::errc()) return {};
  return std::string(text, end);
}

std::optional<std::string> DecodeBcd(const unsigned char* p, int decimals) {
  // A present value has 0x40 in its first byte; 0x80 there means positive,
  // and a negative value stores every digit nibble as 15 - digit.
  if ((p[0] & 0x40) == 0) return std::nullopt;
  const bool negative = (p[0] & 0x80) == 0;
  std::string digits;
  digits.reserve(32);
  // Bytes 1 to 16 hold the 32 digit nibbles, high nibble first. For negatives, a nibble below 6
  // gives a value above 9, which shows as '?'.
  for (int i = 1; i < 17; ++i) {
    for (int nibble : {p[i] >> 4, p[i] & 0x0F}) {
      int digit = negative ? 15 - nibble : nibble;
      digits.push_back(digit <= 9 ? static_cast<char>('0' + digit) : '?');
    }
  }
  // A decimals value outside 0 to 32 is read as 0. With 2, the digits 0…012345 give "123.45".
  if (decimals < 0 || decimals > 32) decimals = 0;
  std::string whole = digits.substr(0, 32 - static_cast<std::size_t>(decimals));
  std::size_t firstNonZero = whole.find_first_not_of('0');
  // Leading zeros are dropped, and an all-zero integer part keeps one "0".
  whole = firstNonZero == std::string::npos ? "0" : whole.substr(firstNonZero);
  std::string text;
  if (negative) text += '-';
  text += whole;
  if (decimals > 0) {
    text += '.';
    text.append(digits, 32 - static_cast<std::size_t>(decimals));
  }
  return text;
}

}  // namespace platform::paradox::codec
