// The frame of the developer tools that print something of each horse of a
// program folder as one JSON line: "TOOL FOLDER [ID ...]", every horse of
// "PAR.db" and "PAR2.db" (each once) when no ID is named, messages on
// standard error.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "database/db_form.h"

namespace tools {

// A message of the program (CP932) as a line on standard error in UTF-8.
void PrintMessage(const std::string& text);

class StderrNotifier : public database::DbNotifier {
 public:
  void ShowMessage(const std::string& text) override { PrintMessage(text); }
};

// A horse's line (without its line end).
using HorseLine = std::function<std::string(int id)>;
// What a tool does with the opened folder: prepares what it needs and
// gives the maker of a horse's line, which lives no longer than db. A
// failure that ends the run is thrown.
using PrepareHorseLines = std::function<HorseLine(const std::filesystem::path& folder, database::TDbF& db)>;

// Runs a tool over argv; returns its exit code: 2 for a wrong command
// line, 1 when the folder cannot be used or the output fails.
int RunHorseDump(std::string_view tool, int argc, char** argv, const PrepareHorseLines& prepare);

}  // namespace tools
