// The result log and the result slots of the horse being evaluated.
//
// The log is never shown to the user: compile errors are always recorded
// (red lines); horse headers and variable lines only while the log is made
// visible, which tests and the developer dump do.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/rule_engine.h"

namespace engine {

struct LogLine {
  std::string Text;  // CP932
  bool Red = false;
};

class TResultF {
 public:
  TResultF() = default;
  TResultF(const TResultF&) = delete;
  TResultF& operator=(const TResultF&) = delete;

  void BeginLog();
  void BeginHorse(int number, std::string_view idText, std::string_view name);
  void EndHorse();
  void WriteHeader();
  void WriteError(std::string_view text);
  void WriteLine(std::string_view text, int depth);

  // The red lines other than horse headers, in order.
  std::vector<std::string> ErrorLines() const;

  bool Visible = false;
  bool HeaderDone = true;
  int HorseNumber = 0;
  std::string HorseIdText;
  std::string HorseName;
  ResultSlots Slots;
  std::vector<LogLine> Lines;

 private:
  std::vector<bool> header_;  // which lines are horse headers
  void Append(std::string text, bool red, bool header);
};

// A number as the log and the slots write it: 7 significant digits, ties
// away from zero; fixed notation without trailing zeros when the integer
// part has at most 7 digits and the magnitude is at least 0.00001, else
// "d.ddddddE±x" without trailing zeros ("1.5E10", "1.5E-7").
std::string FormatNumber(float value);

}  // namespace engine
