// The folders the program works in: its own folder (where the tables and
// every file it names lie; see platform/program_folder_rule.h for how it is
// chosen), the files the program carries beside its executable, and the
// user's documents folder (the first folder of the file dialogs).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform::gui {

// The program's folder for this run; option is the command line's folder
// (empty when none was given).
std::filesystem::path ProgramFolder(const std::string& option);

// The file name from the program's folder when it is there, else the copy
// the program carries: beside the executable (a build) or in the installed
// data folder (<prefix>/share/marebook). The program folder's path when
// none exists, so the caller's handling of a missing file applies.
std::filesystem::path CarriedFile(const std::filesystem::path& programFolder, std::string_view name);

// Whether a file can be created in folder (tried, not guessed from the
// permission bits: a read-only mount or an access list says no too).
bool FolderIsWritable(const std::filesystem::path& folder);

// The user's documents folder from the XDG user folders, looked up on the
// first call only; empty when there is none (and not asked again).
const std::filesystem::path& DocumentsFolder();

}  // namespace platform::gui
