// The command line and the terminal's lines; see command_line.h.
#include "app/command_line.h"

#include <stdlib.h>

#include <string_view>

#include "platform/program_folder_rule.h"
#include "platform/text.h"

namespace app {
namespace {

constexpr const char* kUsage = "usage: Marebook [--folder DIR]\n";
constexpr const char* kFolderInUse = "プログラムのフォルダを、ほかの Marebook が使っています。";

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  const std::string_view option = platform::kProgramFolderOption;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    std::string_view value;
    if (argument == option) {
      if (i + 1 >= argc) {
        line.error = std::string("Marebook: ") + platform::kProgramFolderOption + " needs a folder\n" + kUsage;
        return line;
      }
      value = argv[++i];
    } else if (argument.substr(0, option.size() + 1) == std::string(option) + "=") {
      value = argument.substr(option.size() + 1);
    } else {
      continue;
    }
    if (value.empty()) {
      line.error = std::string("Marebook: ") + platform::kProgramFolderOption + " needs a folder\n" + kUsage;
      return line;
    }
    line.folder = value;
  }
  return line;
}

std::string NoDisplayText() {
  const char* display = ::getenv("DISPLAY");
  const std::string shown = display == nullptr ? "(not set)" : "\"" + std::string(display) + "\"";
  return "Marebook: 画面（ディスプレイ）に接続できません。デスクトップのセッションか Xvfb の中で起動してください。\n"
         "Marebook: cannot reach a display (DISPLAY " + shown +
         "); start it in a desktop session or under Xvfb.\n";
}

std::string LockErrorText(const std::string& reason) {
  return "Marebook: cannot take the one-copy-per-user lock: " + reason + "\n";
}

std::string FolderInUseText(const std::string& folder) {
  return "Marebook: プログラムのフォルダ " + folder + " は、ほかの Marebook が使っています。\n"
         "Marebook: another copy of Marebook is using the program folder " + folder + "\n";
}

std::string FolderInUseNotice(const std::filesystem::path& folder) {
  return platform::Sjis(kFolderInUse) + "\r" + platform::Utf8ToCp932(folder.string());
}

}  // namespace app
