// The Dosage field's texts (see dosage_texts.h).
#include "views/dosage/dosage_texts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/text.h"

namespace views {
namespace {

// Between the two ends of the range (UTF-8 here; shown as CP932).
constexpr const char* kRangeSeparator = "m ～ ";

template <typename... Values>
std::string Format(const char* format, Values... values) {
  char text[64];
  // snprintf returns the length it wanted, or a negative value on error. Clamping to 0..63 keeps
  // the copy inside text, so an error gives "" and overlong output is cut to 63 bytes.
  const int length = std::snprintf(text, sizeof text, format, values...);
  return std::string(text, static_cast<std::size_t>(std::clamp(length, 0, static_cast<int>(sizeof text) - 1)));
}

}  // namespace

std::string DosageCountText(std::int32_t count) { return Format("%3d", count); }

std::string DosagePercentText(std::int32_t count, std::int32_t total) {
  if (total == 0) return {};
  const double share = static_cast<double>(count) / total;
  // Adding 0.5 before trunc rounds halves up. For example, 72 of 152 is 47.37, plus 0.5 gives
  // 47.87, which shows as "47%".
  return Format("%2lld%%", static_cast<long long>(std::trunc(100 * share + 0.5)));
}

std::string CdText(double cd) { return cd >= 0 ? Format("+%4.2f", cd) : Format("%5.2f", cd); }

std::string DiText(double di) { return Format(" %5.2f", di); }

std::string DistanceText(std::int32_t minMetres, std::int32_t maxMetres) {
  // Converted to CP932 once, on the first call, and reused afterwards.
  static const std::string separator = platform::Sjis(kRangeSeparator);
  return std::to_string(minMetres) + separator + std::to_string(maxMetres) + "m";
}

}  // namespace views
