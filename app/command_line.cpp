// The command line and the terminal's lines; see command_line.h.
#include "app/command_line.h"

#include <stdlib.h>

#include <algorithm>
#include <iterator>
#include <string_view>

#include "platform/message_text.h"
#include "platform/program_folder_rule.h"
#include "platform/text.h"

namespace app {
namespace {

// Kept in UTF-8 here; FolderInUseNotice converts it with Sjis for the window.
constexpr const char* kFolderInUse = "プログラムのフォルダを、ほかの Marebook が使っています。";

// The toolkit's own options, which it reads from the same command line
// (with one dash or two): those that take a value, as "-name value" or
// "-name=value", and those that do not.
constexpr std::string_view kToolkitValueOptions[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon",
    "qwindowtitle", "session", "display", "geometry", "name", "title", "visual", "style", "stylesheet",
    "qmljsdebugger", "fontengine", "dialogs"};
// These take no value, and a flag written with "=" is rejected as an unknown option.
constexpr std::string_view kToolkitFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};

// An exact, case-sensitive match against the listed names.
template <std::size_t N>
bool Among(const std::string_view (&names)[N], std::string_view name) {
  return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// Every command-line error is followed by the whole help text.
std::string Wrong(const std::string& line) { return "Marebook: " + line + "\n" + Usage(); }

// The command that lays a sample program folder, shipped beside the program.
constexpr const char* kSampleMaker = "marebook-sample-data";

// A path as one word for a POSIX shell: as it stands when it holds only
// characters no shell reads specially, else in single quotes.
std::string ShellWord(const std::string& text) {
  // An empty path is not plain, so it comes out as a pair of quotes rather than vanishing from the
  // command.
  const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("/._-+,:@%").find(c) != std::string_view::npos;
  });
  if (plain) return text;
  // Each single quote becomes '\'' (close, escaped quote, reopen): "a b's" gives 'a b'\''s'.
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

// Parsing stops at the first help or error, so arguments after it are never looked at; an error
// before --help wins over the help.
CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  const std::string_view option = platform::kProgramFolderOption;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      line.help = true;
      return line;
    }
    // Matches the option alone or followed by "=": "--folder=/data" gives "/data", while a longer
    // name such as "--folderx" falls through to the unknown-option check.
    if (argument == option || argument.substr(0, option.size() + 1) == std::string(option) + "=") {
      std::string_view value;
      if (argument == option) {
        // The option as the last argument has no folder to take.
        if (i + 1 >= argc) {
          line.error = Wrong(std::string(option) + " needs a folder");
          return line;
        }
        // The next argument is taken as the folder whatever it is, even "--help" or something
        // starting with a dash.
        value = argv[++i];
      } else {
        value = argument.substr(option.size() + 1);
      }
      // Both "--folder=" and an empty following argument land here.
      if (value.empty()) {
        line.error = Wrong(std::string(option) + " needs a folder");
        return line;
      }
      // Overwritten on each occurrence, so the last --folder wins.
      line.folder = value;
      continue;
    }
    // A lone "-" has size 1 and so ends as an unexpected argument; "--" alone yields an empty name
    // and is an unknown option.
    if (argument.size() > 1 && argument[0] == '-') {
      // One or two dashes are both accepted: "--platform=offscreen" and "-platform=offscreen" both
      // give the name "platform" with an attached value.
      std::string_view name = argument.substr(argument[1] == '-' ? 2 : 1);
      const bool valueAttached = name.find('=') != std::string_view::npos;
      name = name.substr(0, name.find('='));
      if (Among(kToolkitValueOptions, name)) {
        // A value option given last with no value is let through without one.
        if (!valueAttached && i + 1 < argc) ++i;  // its value, whatever it looks like
        continue;
      }
      if (!valueAttached && Among(kToolkitFlags, name)) continue;
      line.error = Wrong("unknown option " + std::string(argument));
      return line;
    }
    line.error = Wrong("unexpected argument " + std::string(argument));
    return line;
  }
  return line;
}

// The exit codes listed must stay in step with kExitNormal, kExitCouldNotStart and
// kExitWrongCommandLine.
std::string Usage() {
  return "Usage: Marebook [--folder DIR] [toolkit options]\n"
         "  or:  Marebook --help\n"
         "\n"
         "Starts Marebook, the pedigree database, on a program folder: its tables,\n"
         "rules, stored evaluations and settings.\n"
         "\n"
         "  --folder DIR   work in the folder DIR\n"
         "  --help, -h     print this help and end\n"
         "  The toolkit's own options (-platform NAME, -display DISPLAY, -style NAME,\n"
         "  -reverse and the like) are passed on to it.\n"
         "\n"
         "The program folder is the first of:\n"
         "  1.  the folder given with --folder;\n"
         "  2.  the folder named by the environment variable MAREBOOK_FOLDER;\n"
         "  3.  the program's own folder, when it holds \"PAR.db\";\n"
         "  4.  $XDG_DATA_HOME/marebook, by default ~/.local/share/marebook.\n"
         "A relative folder in 1 or 2 is taken from the current folder. To try the\n"
         "program before your own tables are at hand, lay a sample database into a\n"
         "new folder with marebook-sample-data.\n"
         "\n"
         "Exit codes:\n"
         "  0  the program ran and was closed, or the help was printed\n"
         "  1  it could not start: no display, a copy of this user's already runs,\n"
         "     another copy uses the program folder, or its tables cannot be opened\n"
         "  2  the command line is wrong\n";
}

std::string NoDisplayText() {
  // getenv returns null when DISPLAY is unset, which is shown as "(not set)"; a set but empty
  // variable shows as "".
  const char* display = ::getenv("DISPLAY");
  const std::string shown = display == nullptr ? "(not set)" : "\"" + std::string(display) + "\"";
  return "Marebook: 画面（ディスプレイ）に接続できません。デスクトップのセッションか Xvfb の中で起動してください。\n"
         "Marebook: cannot reach a display (DISPLAY " + shown +
         "); start it in a desktop session or under Xvfb.\n";
}

std::string AlreadyRunningText() {
  return "Marebook: Marebook はすでに起動しています。\n"
         "Marebook: another copy of Marebook is already running for this user.\n";
}

std::string LockErrorText(const std::string& reason) {
  return "Marebook: cannot take the one-copy-per-user lock: " + reason + "\n";
}

std::string FolderInUseText(const std::string& folder) {
  return "Marebook: プログラムのフォルダ " + folder + " は、ほかの Marebook が使っています。\n"
         "Marebook: another copy of Marebook is using the program folder " + folder + "\n";
}

// shownMessage is CP932 and goes through MessageToUtf8 before it is joined with the UTF-8 lines.
std::string TablesUnusableText(const std::string& shownMessage, const std::string& detail) {
  return "Marebook: " + platform::MessageToUtf8(shownMessage, " ") + "\nMarebook: " + detail + "\n";
}

// The folder is quoted with ShellWord so the printed command can be pasted; "/home/u/My Data"
// gives marebook-sample-data --folder '/home/u/My Data'.
std::string MissingTablesHint(const std::filesystem::path& folder, bool sampleFits) {
  const std::string command = std::string(kSampleMaker) + " --folder " + ShellWord(folder.string());
  std::string hint;
  // Without a fitting sample only the second hint is given, and it starts with "put" instead of
  // "or put".
  if (sampleFits) {
    hint += "Marebook: サンプルのデータベースで試すには: " + command + "\n" +
            "Marebook: to try the program on a sample database, lay one there with: " + command + "\n";
  }
  hint += "Marebook: 自分のテーブル（PAR.db、QPDATA.db、NewData.db、PAR2.db、QPDATA2.db）は、このフォルダに置くか、"
          "そのフォルダを --folder DIR で指定してください。\n"
          "Marebook: " + std::string(sampleFits ? "or put" : "put") +
          " your own tables (PAR.db, QPDATA.db, NewData.db, PAR2.db, QPDATA2.db) there, or name their folder "
          "with --folder DIR.\n";
  return hint;
}

// The notice and the folder's path are joined by a carriage return.
std::string FolderInUseNotice(const std::filesystem::path& folder) {
  return platform::Sjis(kFolderInUse) + "\r" + platform::PathInText(folder);
}

}  // namespace app
