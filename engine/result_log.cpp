// The result log and number formatting. See result_log.h.
#include "engine/result_log.h"

#include <cmath>
#include <cstdio>

#include "platform/text.h"

namespace engine {

// Lines and header_ are cleared together, so they stay parallel index for index, and no header is
// left pending.
void TResultF::BeginLog() {
  HeaderDone = true;
  Lines.clear();
  header_.clear();
}

// The header is left pending so that the first WriteLine or WriteError of the horse writes it; a
// horse that logs nothing gets no header.
void TResultF::BeginHorse(int number, std::string_view idText, std::string_view name) {
  HeaderDone = false;
  HorseNumber = number;
  HorseIdText = idText;
  HorseName = name;
  for (auto& slot : Slots) slot.clear();
}

// A header that is still pending is dropped here.
void TResultF::EndHorse() { HeaderDone = true; }

// HeaderDone is set before the visibility check, so a hidden log drops the header instead of
// trying again; %5d pads the number, so 3 gives "[     3: ".
void TResultF::WriteHeader() {
  HeaderDone = true;
  if (!Visible) return;
  char number[32];
  std::snprintf(number, sizeof number, "[ %5d: ", HorseNumber);
  Append(std::string(number) + "(ID:" + HorseIdText + ") " + HorseName + " ]", true, true);
}

// Errors skip the visibility check and are always appended in red; only their header depends on
// Visible.
void TResultF::WriteError(std::string_view text) {
  if (!HeaderDone) WriteHeader();
  Append(std::string(text), true, false);
}

void TResultF::WriteLine(std::string_view text, int depth) {
  if (!Visible) return;
  if (!HeaderDone) WriteHeader();
  // Each depth level indents by two spaces, and a negative depth indents by none.
  Append(std::string(2 * std::max(depth, 0), ' ') + std::string(text), false, false);
}

std::vector<std::string> TResultF::ErrorLines() const {
  std::vector<std::string> errors;
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    // Horse headers are red as well, so the parallel header_ flags are what set them apart.
    if (Lines[i].Red && !header_[i]) errors.push_back(Lines[i].Text);
  }
  return errors;
}

void TResultF::Append(std::string text, bool red, bool header) {
  Lines.push_back({std::move(text), red});
  header_.push_back(header);
}

std::string FormatNumber(float value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  if (value == 0.0f) return "0";  // -0.0 as well
  // The float's exact decimal expansion, so that a tie at the eighth digit
  // is seen as one and rounds away from zero.
  char buffer[128];
  // For 1234.5678f the seven digits kept are 1234567 and the eighth is 7, so they round to 1234568
  // with exponent 3 and print as 1234.568.
  std::snprintf(buffer, sizeof buffer, "%.60e", std::fabs(static_cast<double>(value)));
  std::string mantissa;
  const char* p = buffer;
  for (; *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') mantissa.push_back(*p);
  }
  int exponent = std::atoi(p + 1);
  std::string digits = mantissa.substr(0, 7);
  if (mantissa[7] >= '5') {
    int i = 6;
    // A run of trailing nines turns into zeros; when all seven are nines, a leading 1 is inserted,
    // the last digit is dropped and the exponent rises by one.
    for (; i >= 0 && digits[i] == '9'; --i) digits[i] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      digits.insert(digits.begin(), '1');
      digits.pop_back();
      ++exponent;
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string text = value < 0 ? "-" : "";
  // Exponents from -5 to 6 print in fixed notation: 0.00125f rounds to the digits 125 at exponent
  // -3, giving 0.00125, and 1500 is padded with zeros to 1500.
  if (exponent >= -5 && exponent <= 6) {
    if (exponent < 0) {
      text += "0." + std::string(-exponent - 1, '0') + digits;
    } else if (static_cast<int>(digits.size()) <= exponent + 1) {
      text += digits + std::string(exponent + 1 - digits.size(), '0');
    } else {
      text += digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
    }
  } else {
    text += digits.substr(0, 1);
    if (digits.size() > 1) text += "." + digits.substr(1);
    text += "E" + std::to_string(exponent);
  }
  return text;
}

}  // namespace engine
