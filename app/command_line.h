// The program's command line and what it says when a start cannot go on:
// the program folder option, and the lines for the terminal (no display, a
// lock that cannot be taken, a folder another copy uses) with the window's
// notice for the last, as it comes when a display answers.
#pragma once

#include <filesystem>
#include <string>

namespace app {

struct CommandLine {
  std::string folder;  // --folder DIR or --folder=DIR; empty when not given
  std::string error;   // a line for standard error when the line is wrong
};

// Reads --folder; every other argument is left to the toolkit, which takes
// its own (-platform and the like) and ignores the rest. A later --folder
// wins over an earlier one.
CommandLine ParseCommandLine(int argc, const char* const* argv);

// Lines for standard error (UTF-8), each ending in a line feed.
std::string NoDisplayText();
std::string LockErrorText(const std::string& reason);
std::string FolderInUseText(const std::string& folder);
// The same for a window (CP932).
std::string FolderInUseNotice(const std::filesystem::path& folder);

}  // namespace app
