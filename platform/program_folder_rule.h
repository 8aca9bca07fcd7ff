// Which folder is the program's folder: the folder of tables, rules,
// settings and stored evaluations that Marebook works in, and that the
// updater's scripts reach as Marebook's application path.
//
//   1. the folder named on the command line (--folder DIR);
//   2. the folder named by the environment variable MAREBOOK_FOLDER;
//   3. the executable's own folder when it holds "PAR.db" (a copied or
//      installed program folder, tables beside the program);
//   4. the user's data folder, $XDG_DATA_HOME/marebook, by default
//      ~/.local/share/marebook.
// A relative folder in 1 or 2 is taken from the current folder; a relative
// XDG_DATA_HOME is ignored, as the XDG rules say.
//
// Header-only on purpose: the updater links no library of the main program,
// yet must find the same folder, so both compile this one rule.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace platform {

inline constexpr const char* kProgramFolderOption = "--folder";
inline constexpr const char* kProgramFolderVariable = "MAREBOOK_FOLDER";
inline constexpr const char* kProgramFolderMarker = "PAR.db";
inline constexpr const char* kDataFolderName = "marebook";

// What the rule looks at; empty texts are absent.
struct ProgramFolderSources {
  std::string option;                     // the command line's folder
  std::string variable;                   // MAREBOOK_FOLDER
  std::filesystem::path executableFolder; // the running program's folder
  std::string dataHome;                   // XDG_DATA_HOME
  std::string home;                       // HOME
  std::filesystem::path currentFolder;    // for relative folders
};

inline std::filesystem::path ChooseProgramFolder(const ProgramFolderSources& sources) {
  auto named = [&](const std::string& text) {
    const std::filesystem::path path(text);
    return (path.is_absolute() ? path : sources.currentFolder / path).lexically_normal();
  };
  if (!sources.option.empty()) return named(sources.option);
  if (!sources.variable.empty()) return named(sources.variable);
  std::error_code error;
  if (!sources.executableFolder.empty() &&
      std::filesystem::is_regular_file(sources.executableFolder / kProgramFolderMarker, error)) {
    return sources.executableFolder;
  }
  if (!sources.dataHome.empty() && sources.dataHome.front() == '/') {
    return std::filesystem::path(sources.dataHome) / kDataFolderName;
  }
  if (!sources.home.empty() && sources.home.front() == '/') {
    return std::filesystem::path(sources.home) / ".local" / "share" / kDataFolderName;
  }
  // No home at all (a bare service account): the program's own folder.
  return sources.executableFolder.empty() ? sources.currentFolder : sources.executableFolder;
}

// The sources of this process: its environment (read with secure_getenv, so
// a privileged run ignores it), its executable and its current folder.
inline ProgramFolderSources ProgramFolderSourcesOfThisProcess(std::string option) {
  auto variable = [](const char* name) {
    const char* value = ::secure_getenv(name);
    return value == nullptr ? std::string() : std::string(value);
  };
  ProgramFolderSources sources;
  sources.option = std::move(option);
  sources.variable = variable(kProgramFolderVariable);
  sources.dataHome = variable("XDG_DATA_HOME");
  sources.home = variable("HOME");
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) sources.executableFolder = self.parent_path();
  sources.currentFolder = std::filesystem::current_path(error);
  return sources;
}

}  // namespace platform
