// Starting the programs a script names: directly, with an argument list and
// a working folder; never through a shell and never searched on PATH.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace updater::platform {

// Parameters cut into arguments: blanks separate, "..." groups (the quotes
// go), no backslash escapes. `a "b c" ""` gives a, b c and the empty text.
std::vector<std::string> SplitArguments(std::string_view parameters);

// Starts program (made absolute against the current folder first) with the
// arguments, in folder. With wait, returns once the program has ended; its
// exit code is not used. False when it cannot be started or waited for.
bool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& folder, bool wait);

}  // namespace updater::platform
