// The folders the program works in: its own folder (where the tables and
// every file it names lie) and the user's documents folder (the first
// folder of the file dialogs).
#pragma once

#include <filesystem>

namespace platform::gui {

// The folder of the running executable; the current folder when that
// cannot be read.
std::filesystem::path ProgramFolder();

// The user's documents folder from the XDG user folders, looked up on the
// first call only; empty when there is none (and not asked again).
const std::filesystem::path& DocumentsFolder();

}  // namespace platform::gui
