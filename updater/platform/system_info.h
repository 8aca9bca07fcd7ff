// What the updater asks of the system: the platform kind, the Windows-style
// folders its scripts name, the user's special folders, the registry file,
// its own file name and how message boxes are shown.
//
// Every answer comes from the desktop's standard (XDG) places unless the
// platform settings file says otherwise. That file is
// $XDG_CONFIG_HOME/marebook/updater-platform.ini, or the file named by the
// environment variable MAREBOOK_UPDATER_CONFIG (read with secure_getenv, so a
// privileged run ignores it):
//   [System]          NT=0|1, Windows=, System=, Desktop=, CommonDesktop=,
//                     Programs=, CommonPrograms=, Registry=
//   [MessageBox]      Answers=yes,no,ok,...  Log=/path/to/log
#pragma once

#include <optional>
#include <string>

namespace updater::platform {

// The special folders the updater's scripts can name.
enum class SpecialFolder {
  kPrograms = 2,
  kDesktop = 16,
  kCommonPrograms = 23,
  kCommonDesktop = 25,
};

struct ScriptedAnswers {
  std::string answers;  // comma-separated: ok, cancel, yes, no
  std::string logPath;
};

// True unless the settings say NT=0: a multi-user system, like NT.
bool IsNtPlatform();

// The Windows and system folders: from the settings, else per-user folders
// under the XDG data folder (created when first asked for). nullopt when
// they cannot be determined or made.
std::optional<std::string> WindowsFolder();
std::optional<std::string> SystemFolder();

// The folder of a special folder id; nullopt when it cannot be determined.
std::optional<std::string> SpecialFolderPath(SpecialFolder folder);

// The registry file: from the settings, else /etc/marebook/registry.ini.
std::string RegistryFilePath();

// Answers and log for the scripted message boxes, when the settings give any.
std::optional<ScriptedAnswers> ScriptedMessageBoxes();

// The running program's own file (symbolic links resolved).
std::string ModuleFileName();

// Marebook's program folder, chosen by the rule Marebook itself follows
// (platform/program_folder_rule.h): MAREBOOK_FOLDER, else the updater's
// own folder when it holds "PAR.db" (Marebook installed beside it), else
// the XDG data folder's "marebook".
std::string MainProgramFolder();

// Forgets the settings read so far (tests change them between runs).
void ReloadSettings();

}  // namespace updater::platform
