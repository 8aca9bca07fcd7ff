// The program's command line and what it says when a start cannot go on:
// the program folder option and the help, and the lines for the terminal
// (no display, a copy of the user's already running, a lock that cannot be
// taken, a folder another copy uses, tables that cannot be opened or are
// missing) with the
// window's notice for the folder in use, as it comes when a display
// answers.
#pragma once

#include <filesystem>
#include <string>

namespace app {

// Exit codes of the program.
inline constexpr int kExitNormal = 0;        // ran and was closed, or --help
inline constexpr int kExitCouldNotStart = 1;  // see Usage()
inline constexpr int kExitWrongCommandLine = 2;

struct CommandLine {
  std::string folder;  // --folder DIR or --folder=DIR; empty when not given
  bool help = false;   // --help or -h: print Usage() and end
  std::string error;   // lines for standard error when the line is wrong
};

// Reads --folder and --help, and lets the toolkit's own options (-platform
// NAME and the like) through to it; anything else is wrong. A later
// --folder wins over an earlier one.
CommandLine ParseCommandLine(int argc, const char* const* argv);

// The help: the options, which folder the program works in, the exit codes.
std::string Usage();

// Lines for standard error (UTF-8), each ending in a line feed.
std::string NoDisplayText();
std::string AlreadyRunningText();
std::string LockErrorText(const std::string& reason);
std::string FolderInUseText(const std::string& folder);
// The tables could not be opened: the window's message (CP932, its lines
// broken by line feeds) and the English detail.
std::string TablesUnusableText(const std::string& shownMessage, const std::string& detail);
// What to do when the folder lacks the tables: lay the sample there when
// it holds nothing of a program folder's own (sampleFits), or put one's own
// tables there or name their folder.
std::string MissingTablesHint(const std::filesystem::path& folder, bool sampleFits);
// The same for a window (CP932).
std::string FolderInUseNotice(const std::filesystem::path& folder);

}  // namespace app
