// RegistryKey over the registry file.
#include "updater/registry_key.h"

#include "updater/platform/system_info.h"

namespace updater {

// The whole registry file is read and parsed on each Open. The matching section is copied into
// key_, so later look-ups do not touch the file.
bool RegistryKey::Open() {
  Close();
  if (!root_) return false;
  std::optional<std::string> text = platform::ReadTextFile(platform::RegistryFilePath());
  if (!text) return false;
  std::vector<platform::IniSection> sections = platform::ParseIni(*text, true);
  const platform::IniSection* section = platform::FindSection(sections, subKey_.Str());
  if (section == nullptr) return false;
  key_ = *section;
  open_ = true;
  return true;
}

const std::string* RegistryKey::FindValue(const TextString& valueName) const {
  if (!open_) return nullptr;
  // An empty value name reads the "@" line, the key's default value.
  std::string_view name = valueName.Empty() ? std::string_view("@") : std::string_view(valueName.Str());
  for (const platform::IniLine& line : key_.lines) {
    // Lines without a value are skipped, and the first line whose name matches wins.
    if (line.hasValue && platform::EqualsIgnoringAsciiCase(line.name, name)) return &line.value;
  }
  return nullptr;
}

int RegistryKey::ValueSize(const TextString& valueName) const {
  const std::string* value = FindValue(valueName);
  if (value == nullptr) return 0;
  // Stored terminators are not part of the text.
  std::size_t size = value->find('\0');
  if (size == std::string::npos) size = value->size();
  return static_cast<int>(size);
}

bool RegistryKey::QueryString(const TextString& valueName, TextString& out) const {
  int size = ValueSize(valueName);
  // Size 0 covers a missing value, an empty value and a key that is not open.
  if (size == 0) return false;
  // FindValue cannot be null here, since size was above 0.
  out = std::string_view(*FindValue(valueName)).substr(0, static_cast<std::size_t>(size));
  return true;
}

bool RegistryKey::ReadString(const TextString& valueName, TextString& out) {
  if (!Open()) return false;
  bool read = QueryString(valueName, out);
  // Close runs even when the query fails, so key_ does not keep its copy.
  Close();
  return read;
}

}  // namespace updater
