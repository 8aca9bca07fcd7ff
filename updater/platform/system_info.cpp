// System facts for the updater from the XDG places and the settings file.
#include "updater/platform/system_info.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/program_folder_rule.h"
#include "updater/platform/ini_file.h"

namespace updater::platform {
namespace {

constexpr const char kSettingsEnvironment[] = "MAREBOOK_UPDATER_CONFIG";
constexpr const char kDefaultRegistryFile[] = "/etc/marebook/registry.ini";

// secure_getenv gives null in a privileged run, and an empty value counts as unset, so callers
// never receive an empty string.
std::optional<std::string> Environment(const char* name) {
  const char* value = secure_getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

// XDG base folders must be absolute; a relative one is ignored.
std::optional<std::string> AbsoluteEnvironment(const char* name) {
  std::optional<std::string> value = Environment(name);
  // front() is safe here because Environment never returns an empty text.
  if (!value || value->front() != '/') return std::nullopt;
  return value;
}

std::optional<std::string> Home() { return AbsoluteEnvironment("HOME"); }

// An absolute variable wins; otherwise the folder lies under HOME, so with HOME=/home/u and no
// XDG_DATA_HOME this gives /home/u/.local/share. With neither, nullopt.
std::optional<std::string> XdgFolder(const char* variable, const char* homeRelative) {
  if (auto value = AbsoluteEnvironment(variable)) return value;
  if (auto home = Home()) return *home + "/" + homeRelative;
  return std::nullopt;
}

struct Settings {
  bool loaded = false;
  std::vector<IniSection> sections;
};

// loaded is set before reading, so a missing or unreadable file is tried once and leaves no
// sections until ReloadSettings; the environment variable's path takes precedence over the XDG
// config one.
Settings& CurrentSettings() {
  static Settings settings;
  if (!settings.loaded) {
    settings.loaded = true;
    std::optional<std::string> path = Environment(kSettingsEnvironment);
    if (!path) {
      if (auto config = XdgFolder("XDG_CONFIG_HOME", ".config")) {
        path = *config + "/marebook/updater-platform.ini";
      }
    }
    if (path) {
      if (auto text = ReadTextFile(*path)) settings.sections = ParseIni(*text, false);
    }
  }
  return settings;
}

// The first key matching without regard to ASCII case decides; a bare key or an empty value counts
// as unset, and a later line with the same key is never reached.
std::optional<std::string> Setting(std::string_view section, std::string_view key) {
  const IniSection* found = FindSection(CurrentSettings().sections, section);
  if (found == nullptr) return std::nullopt;
  for (const IniLine& line : found->lines) {
    if (EqualsIgnoringAsciiCase(line.name, key)) {
      if (!line.hasValue || line.value.empty()) return std::nullopt;
      return line.value;
    }
  }
  return std::nullopt;
}

// mkdir -p for the per-user folders the layer owns.
bool MakeFolders(const std::string& path) {
  // Each prefix ending before a slash is made in turn, then the whole path: /a/b makes /a and then
  // /a/b, and starting at 1 skips the root. EEXIST is let through, so the closing stat checks that
  // a directory, not a file, stands there.
  for (std::size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos != path.size() && path[pos] != '/') continue;
    std::string part = path.substr(0, pos);
    if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A configured folder is returned as written and is not created.
std::optional<std::string> OwnedFolder(const char* key, const char* underData) {
  if (auto configured = Setting("System", key)) return configured;
  auto data = XdgFolder("XDG_DATA_HOME", ".local/share");
  if (!data) return std::nullopt;
  std::string path = *data + "/marebook/" + underData;
  if (!MakeFolders(path)) return std::nullopt;
  return path;
}

// XDG_DESKTOP_DIR from the environment, else from user-dirs.dirs, where it
// is written as XDG_DESKTOP_DIR="$HOME/Desktop".
std::optional<std::string> DesktopFolder() {
  // With HOME=/home/u, the line XDG_DESKTOP_DIR="$HOME/Desktop" gives /home/u/Desktop; the first
  // key line that is $HOME-based or absolute decides, and lines of other shapes are passed over.
  if (auto value = AbsoluteEnvironment("XDG_DESKTOP_DIR")) return value;
  auto home = Home();
  if (auto config = XdgFolder("XDG_CONFIG_HOME", ".config")) {
    if (auto text = ReadTextFile(*config + "/user-dirs.dirs")) {
      std::string_view rest = *text;
      while (!rest.empty()) {
        std::size_t end = rest.find('\n');
        std::string_view line = TrimWhite(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        constexpr std::string_view kKey = "XDG_DESKTOP_DIR=";
        if (line.substr(0, kKey.size()) != kKey) continue;
        std::string_view value = line.substr(kKey.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
          value = value.substr(1, value.size() - 2);
        }
        if (value.substr(0, 5) == "$HOME") {
          // A $HOME value without HOME gives nullopt rather than the fallback below.
          if (!home) return std::nullopt;
          return *home + std::string(value.substr(5));
        }
        if (!value.empty() && value.front() == '/') return std::string(value);
      }
    }
  }
  if (home) return *home + "/Desktop";
  return std::nullopt;
}

std::optional<std::string> ProgramsFolder() {
  auto data = XdgFolder("XDG_DATA_HOME", ".local/share");
  if (!data) return std::nullopt;
  return *data + "/applications";
}

}  // namespace

// Only the exact value 0 turns it off; an absent setting or any other value, even no, keeps it on.
bool IsNtPlatform() {
  auto value = Setting("System", "NT");
  return !value || *value != "0";
}

std::optional<std::string> WindowsFolder() { return OwnedFolder("Windows", "windows"); }
std::optional<std::string> SystemFolder() { return OwnedFolder("System", "windows/system"); }

std::optional<std::string> SpecialFolderPath(SpecialFolder folder) {
  switch (folder) {
    case SpecialFolder::kDesktop:
      if (auto configured = Setting("System", "Desktop")) return configured;
      return DesktopFolder();
    // The common folders fall back to the per-user ones when not configured.
    case SpecialFolder::kCommonDesktop:
      if (auto configured = Setting("System", "CommonDesktop")) return configured;
      return SpecialFolderPath(SpecialFolder::kDesktop);
    case SpecialFolder::kPrograms:
      if (auto configured = Setting("System", "Programs")) return configured;
      return ProgramsFolder();
    case SpecialFolder::kCommonPrograms:
      if (auto configured = Setting("System", "CommonPrograms")) return configured;
      return SpecialFolderPath(SpecialFolder::kPrograms);
  }
  return std::nullopt;
}

std::string RegistryFilePath() {
  if (auto configured = Setting("System", "Registry")) return *configured;
  return kDefaultRegistryFile;
}

std::optional<ScriptedAnswers> ScriptedMessageBoxes() {
  auto answers = Setting("MessageBox", "Answers");
  auto log = Setting("MessageBox", "Log");
  if (!answers && !log) return std::nullopt;
  return ScriptedAnswers{answers.value_or(""), log.value_or("")};
}

std::string ModuleFileName() {
  std::vector<char> buffer(PATH_MAX);
  for (;;) {
    // readlink writes no terminating NUL, and a result filling the whole buffer may be cut short,
    // so such a result doubles the buffer and tries again.
    ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return {};
    if (static_cast<std::size_t>(length) < buffer.size()) return std::string(buffer.data(), length);
    buffer.resize(buffer.size() * 2);
  }
}

std::string MainProgramFolder() {
  return ::platform::ChooseProgramFolder(::platform::ProgramFolderSourcesOfThisProcess("")).string();
}

// A fresh Settings has loaded false, so the next query rereads the environment and the file.
void ReloadSettings() { CurrentSettings() = Settings{}; }

}  // namespace updater::platform
