// Shortcuts as freedesktop desktop entries: "<path>.desktop" that starts
// the target with its arguments in a working folder. The Exec line is quoted
// and escaped so that an argument can add neither commands nor field codes,
// and a line break in any field is refused so that no key can be slipped in,
// as is a NUL byte, which would cut the field short.
#pragma once

#include <string>
#include <string_view>

namespace updater::platform {

// The desktop entry text; false (and nothing written) when a field holds a
// line break or a NUL byte, or the entry would have no name.
bool DesktopEntryText(const std::string& target, const std::string& workingFolder,
                      const std::string& arguments, const std::string& name, std::string& text);

// Writes pathWithoutExtension + ".desktop" atomically, mode 0755. False when
// the entry is refused or the file cannot be written.
bool WriteShortcut(const std::string& target, const std::string& workingFolder,
                   const std::string& arguments, const std::string& pathWithoutExtension);

// One Exec argument quoted to the desktop entry rules (before the escaping
// every string value gets).
std::string QuoteExecArgument(std::string_view argument);

}  // namespace updater::platform
