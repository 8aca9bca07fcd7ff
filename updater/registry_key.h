// One key of the registry, opened to read a value. The registry here is the
// machine's registry file (see platform/system_info.h): each key is a
// section named by its path below the root, each value a line "name=value",
// the key's default value the line "@=value"; names ignore case.
#pragma once

#include <optional>
#include <string>

#include "updater/platform/ini_file.h"
#include "updater/text_string.h"

namespace updater {

enum class RegistryRoot { kLocalMachine };

class RegistryKey {
 public:
  RegistryKey(std::optional<RegistryRoot> root, TextString subKey)
      : root_(root), subKey_(std::move(subKey)) {}
  ~RegistryKey() { Close(); }
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;

  // Closes any open key; false when there is no root or no such key.
  bool Open();
  // Byte size of the value (0 when it does not exist or no key is open).
  int ValueSize(const TextString& valueName) const;
  // False when no key is open or the value is missing or empty.
  bool QueryString(const TextString& valueName, TextString& out) const;
  void Close() {
    open_ = false;
    key_ = {};
  }
  // Open, QueryString, Close. An empty value name reads the default value.
  bool ReadString(const TextString& valueName, TextString& out);

 private:
  const std::string* FindValue(const TextString& valueName) const;

  std::optional<RegistryRoot> root_;
  TextString subKey_;
  bool open_ = false;
  platform::IniSection key_;
};

}  // namespace updater
