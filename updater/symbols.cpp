// Symbol table, expansions and the built-in folder symbols.
#include "updater/symbols.h"

#include "updater/platform/files.h"
#include "updater/platform/system_info.h"
#include "updater/registry_key.h"
#include "updater/script.h"

namespace updater {

SymbolTable gSymbolTable;

namespace {

constexpr char kAppPathsKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
// The main program's names under that key.
constexpr char kMainProgram[] = "Marebook";
constexpr char kMainProgramFile[] = "Marebook.exe";
constexpr int kCsidlPrograms = 2;
constexpr int kCsidlDesktop = 16;
constexpr int kCsidlCommonPrograms = 23;
constexpr int kCsidlCommonDesktop = 25;

}  // namespace

bool LookupSymbol(const TextString& name, TextString& out) {
  for (const auto& [entryName, value] : gSymbolTable.entries) {
    if (entryName == name) {
      out = value.Str();
      return true;
    }
  }
  return false;
}

void SetSymbol(const TextString& name, const TextString& value) {
  for (auto& [entryName, entryValue] : gSymbolTable.entries) {
    if (entryName == name) {
      entryValue = value;
      return;
    }
  }
  gSymbolTable.entries.emplace_back(name, value);
}

namespace {

// The rounds both reference kinds share: as many as the text had pairs at
// the start; a replaced pair keeps its index for the next round, an
// unresolved one is stepped over.
template <typename Resolve>
bool ExpandPairs(TextString& text, std::string_view open, std::string_view close, Resolve resolve) {
  const int rounds = text.EnclosedCount(open, close);
  bool replaced = false;
  int i = 0;
  for (int round = 0; round < rounds; ++round) {
    TextString value;
    if (resolve(text.Enclosed(i, open, close), value)) {
      text.ReplaceEnclosed(i, open, close, value.Str());
      replaced = true;
    } else {
      ++i;
    }
  }
  return replaced;
}

}  // namespace

bool ExpandAngleSymbols(TextString& text) {
  return ExpandPairs(text, "<", ">", [](const TextString& pair, TextString& value) { return LookupSymbol(pair, value); });
}

bool ExpandAppPathRefs(TextString& text) {
  return ExpandPairs(text, "{", "}", [](TextString pair, TextString& path) {
    pair.Trim("{", "}");
    const TextString word = pair.Token(0, "\\");
    const TextString program = pair.Token(1, "\\");
    bool found = false;
    if (word == "?App") {
      found = LookupAppPath(program, path, true);
    } else if (word == "?AppPath") {
      found = LookupAppPath(program, path, false);
      path.Trim("", kPathSeparator);
      path.Trim("", ";");
    }
    // An empty result would turn "{?App\x}/file" into "/file".
    return found && !path.Empty();
  });
}

bool CollapseDotDot(TextString& text) {
  if (text.Str().find(std::string(kPathSeparator) + "..") == std::string::npos) return false;
  const int rounds = text.TokenCount(kPathSeparator) - 2;
  if (rounds <= 0) return false;
  bool removed = false;
  int j = 2;
  for (int round = 0; round < rounds && j >= 2; ++round) {
    if (text.Token(j, kPathSeparator).Str() == "..") {
      TextString kept = text.Token(j - 2, kPathSeparator);
      text.ReplaceTokens(j - 2, j, kPathSeparator, kept.Str());
      removed = true;
      --j;
    } else {
      ++j;
    }
  }
  return removed;
}

void ExpandSymbolValues() {
  // Indexes, not iterators: a look-up inside the loop reads the table.
  for (std::size_t i = 0; i < gSymbolTable.entries.size(); ++i) {
    TextString value = gSymbolTable.entries[i].second;
    bool changed = ExpandAngleSymbols(value);
    changed = ExpandAppPathRefs(value) || changed;
    changed = CollapseDotDot(value) || changed;
    if (changed) gSymbolTable.entries[i].second = value;
  }
}

bool InitSymbols() {
  gSymbolTable.entries.clear();
  std::vector<TextString> lines;
  ReadIniSectionLines(gAppContext.scriptPath, "DEFINE", lines);
  for (const TextString& line : lines) {
    // The name runs to the first '=', the value to the second.
    const std::string& text = line.Str();
    std::size_t first = text.find('=');
    if (first == std::string::npos) {
      gSymbolTable.entries.emplace_back(text, TextString());
      continue;
    }
    std::size_t second = text.find('=', first + 1);
    std::size_t end = second == std::string::npos ? text.size() : second;
    gSymbolTable.entries.emplace_back(text.substr(0, first), text.substr(first + 1, end - first - 1));
  }

  if (auto windows = platform::WindowsFolder()) SetSymbol("<Win>", *windows);
  if (auto system = platform::SystemFolder()) SetSymbol("<Sys>", *system);
  SetSymbol("<Src>", gAppContext.programPath.Tokens(0, -2, kPathSeparator));
  const bool nt = IsWindowsNT();
  TextString folder;
  if (GetSpecialFolderPath(folder, nt ? kCsidlCommonDesktop : kCsidlDesktop)) SetSymbol("<Desktop>", folder);
  folder = "";
  if (GetSpecialFolderPath(folder, nt ? kCsidlCommonPrograms : kCsidlPrograms)) SetSymbol("<Programs>", folder);
  ExpandSymbolValues();
  return true;
}

bool LookupAppPath(const TextString& program, TextString& out, bool defaultValue) {
  RegistryKey key(RegistryRoot::kLocalMachine, TextString(kAppPathsKey) + program.Str());
  if (key.ReadString(defaultValue ? "" : "PATH", out)) return true;
  // No installer registers Marebook here: its folder is then the one
  // Marebook itself would choose, so a script's {?AppPath\Marebook.exe}
  // reaches the tables the program uses.
  if (!defaultValue && (program == kMainProgram || program == kMainProgramFile)) {
    out = platform::MainProgramFolder();
    return true;
  }
  return false;
}

bool PathExists(const TextString& path) { return platform::PathExists(path.Str()); }

bool IsWindowsNT() { return platform::IsNtPlatform(); }

bool GetSpecialFolderPath(TextString& out, int folderId) {
  std::optional<std::string> path =
      platform::SpecialFolderPath(static_cast<platform::SpecialFolder>(folderId));
  if (!path || path->empty()) return false;
  out = *path;
  return true;
}

}  // namespace updater
