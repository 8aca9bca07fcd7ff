// The program's command line and what it says on the terminal before any
// window can: the program folder option, and the lines for a start that
// cannot go on (no display, a lock that cannot be taken, a folder another
// copy uses).
#pragma once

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

}  // namespace app
