// Byte encodings of Paradox files.
//
// Headers, block headers and blob pointers are little-endian. Field values
// are big-endian with the sign bit flipped (and, for negative doubles, every
// byte inverted) so that records sort as plain bytes; an all-zero field is
// blank. These helpers are shared by the reader, the writer and the index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform::paradox::codec {

inline std::uint16_t U16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::int16_t I16(const unsigned char* p) { return static_cast<std::int16_t>(U16(p)); }
inline std::uint32_t U32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::int32_t I32(const unsigned char* p) { return static_cast<std::int32_t>(U32(p)); }

inline void PutU16(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
inline void PutU32(unsigned char* p, std::uint32_t v) {
  PutU16(p, v & 0xFFFF);
  PutU16(p + 2, v >> 16);
}

bool AllZero(const unsigned char* p, std::size_t size);

// Number, money and timestamp: 8 bytes. nullopt when blank.
std::optional<double> DecodeDouble(const unsigned char* p);
void EncodeDouble(double value, unsigned char* p);
// Short (2 bytes) and long, autoincrement, date, time (4 bytes).
std::optional<std::int32_t> DecodeInt(const unsigned char* p, std::size_t size);
void EncodeInt(std::int32_t value, unsigned char* p, std::size_t size);

// Day numbers count from 0001-01-01 = 1 in the proleptic Gregorian calendar.
struct CivilDate {
  int year = 1;
  int month = 1;
  int day = 1;
};
CivilDate DateFromDayNumber(std::int64_t dayNumber);
std::int64_t DayNumberFromDate(int year, int month, int day);
// "YYYY-MM-DD"; nullopt when the text is not a valid date.
std::optional<std::int64_t> ParseDate(const std::string& text);

// Day numbers of the dates a text can name: 0001-01-01 to 9999-12-31.
inline constexpr std::int64_t kFirstDayNumber = 1;
inline constexpr std::int64_t kLastDayNumber = 3652059;
inline constexpr std::int64_t kMillisecondsPerDay = 86400000;
// "YYYY-MM-DD", which ParseDate reads back; "" for a day number outside
// the years 1 to 9999 (a damaged value).
std::string FormatDate(std::int64_t dayNumber);
// "HH:MM:SS.mmm"; "" outside 0 to 86,399,999 ms (a damaged value).
std::string FormatTimeOfDay(std::int64_t milliseconds);
// A timestamp's milliseconds since 0001-01-01 00:00 as
// "YYYY-MM-DD HH:MM:SS.mmm"; "" for a value that is not finite or lies
// outside the years 1 to 9999.
std::string FormatTimestamp(double milliseconds);
// Shortest text that reads back as the same double ("200", "1.37", "1e+20").
std::string FormatShortest(double value);

// BCD: 17 bytes, `decimals` digits after the point. Digits that are not
// decimal show as '?'. nullopt when blank.
std::optional<std::string> DecodeBcd(const unsigned char* p, int decimals);

}  // namespace platform::paradox::codec
