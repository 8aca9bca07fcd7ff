// The desktop entry writer behind LINK procedures.
#include "updater/platform/shortcut.h"

#include <sys/stat.h>

#include "updater/platform/files.h"
#include "updater/platform/process.h"

namespace updater::platform {
namespace {

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// Escapes of every string value: backslash, and the blank characters a
// reader would otherwise trim or cut at.
std::string EscapeStringValue(std::string_view value) {
  std::string out;
  for (char c : value) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      out.push_back(c);
    }
  }
  if (!out.empty() && out.front() == ' ') out.replace(0, 1, "\\s");
  return out;
}

// A file URL with every byte outside the unreserved set and '/' escaped.
std::string FileUrl(std::string_view path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = "file://";
  for (char c : path) {
    unsigned char byte = static_cast<unsigned char>(c);
    bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                 c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0xF]);
    }
  }
  return out;
}

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 0111) != 0;
}

}  // namespace

std::string QuoteExecArgument(std::string_view argument) {
  static constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
  std::string out;
  bool quote = argument.empty() || argument.find_first_of(kReserved) != std::string_view::npos;
  if (quote) out.push_back('"');
  for (char c : argument) {
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) out.push_back('\\');
    if (c == '%') out.push_back('%');  // a literal percent, never a field code
    out.push_back(c);
  }
  if (quote) out.push_back('"');
  return out;
}

bool DesktopEntryText(const std::string& target, const std::string& workingFolder,
                      const std::string& arguments, const std::string& name, std::string& text) {
  if (target.empty() || name.empty()) return false;
  for (const std::string* field : {&target, &workingFolder, &arguments, &name}) {
    // A NUL byte would end the field early, for the desktop as for the checks here.
    if (HasLineBreak(*field) || (!field->empty() && !IsWholePath(*field))) return false;
  }
  text = "[Desktop Entry]\n";
  if (IsExecutableFile(target)) {
    // The program is always quoted; an argument only when it needs it.
    std::string exec = QuoteExecArgument(target);
    if (exec.front() != '"') exec = "\"" + exec + "\"";
    for (const std::string& argument : SplitArguments(arguments)) exec += " " + QuoteExecArgument(argument);
    text += "Type=Application\n";
    text += "Name=" + EscapeStringValue(name) + "\n";
    text += "Exec=" + EscapeStringValue(exec) + "\n";
    if (!workingFolder.empty()) text += "Path=" + EscapeStringValue(workingFolder) + "\n";
    text += "Terminal=false\n";
  } else {
    // A document opens with the program the desktop chooses for it.
    text += "Type=Link\n";
    text += "Name=" + EscapeStringValue(name) + "\n";
    text += "URL=" + FileUrl(target) + "\n";
  }
  return true;
}

bool WriteShortcut(const std::string& target, const std::string& workingFolder,
                   const std::string& arguments, const std::string& pathWithoutExtension) {
  std::size_t slash = pathWithoutExtension.rfind('/');
  std::string name = slash == std::string::npos ? pathWithoutExtension : pathWithoutExtension.substr(slash + 1);
  std::string text;
  if (!DesktopEntryText(target, workingFolder, arguments, name, text)) return false;
  return WriteFileAtomically(pathWithoutExtension + ".desktop", text, 0755);
}

}  // namespace updater::platform
