// Private-profile (INI) reading, to the rules the updater's scripts were
// written against:
//   - lines split at LF; CR, blanks and tabs are white space; blank lines
//     are skipped;
//   - "[name]" opens a section (the name runs to the last ']');
//   - a key's name is the text before the first '=', its value the text
//     after it, both trimmed; there are no inline comments;
//   - section and key names are compared ignoring ASCII case, the first
//     matching section and the first matching key in it win;
//   - a key read strips one pair of matching surrounding quotes, a section
//     read keeps them.
// The file is read again on every call, so a step that rewrote the script
// is seen by the next read. Values have no length limit.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace updater::platform {

struct IniLine {
  std::string name;
  std::string value;
  bool hasValue = false;  // false for a line without '='
};

struct IniSection {
  std::string name;
  std::vector<IniLine> lines;
};

// Values as written: "raw" keeps everything after the first '=' (only a
// trailing CR is dropped), otherwise the value is trimmed.
std::vector<IniSection> ParseIni(std::string_view text, bool rawValues);

// The first section named `section`, ignoring case; nullptr when none.
const IniSection* FindSection(const std::vector<IniSection>& sections, std::string_view section);

// The key's value (one pair of surrounding quotes removed); `fallback` when
// the file, the section or the key is missing or the key has no '='.
std::string ReadProfileString(const std::string& path, std::string_view section,
                              std::string_view key, std::string_view fallback);

// Each line of the first matching section as "name=value" (or "name" when it
// has no '='), quotes kept; empty when the file or section is missing.
std::vector<std::string> ReadProfileSection(const std::string& path, std::string_view section);

// Whole file contents decoded to UTF-8; nullopt when it cannot be read.
std::optional<std::string> ReadTextFile(const std::string& path);

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
std::string_view TrimWhite(std::string_view text);

}  // namespace updater::platform
