// Symbol table, expansions and the built-in folder symbols.
#include "updater/symbols.h"

#include <string>
#include <string_view>
#include <vector>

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

// The text still to be read during an expansion: the rest of the original
// text at the bottom, and on top of it every replacement not yet read
// through, so that a replacement is read next without the rest of the text
// being moved.
class PendingText {
 public:
  explicit PendingText(std::string text) { PushFront(std::move(text)); }

  bool AtEnd() {
    while (!pieces_.empty() && pieces_.back().read == pieces_.back().text.size()) pieces_.pop_back();
    return pieces_.empty();
  }
  // The next byte; only when not AtEnd().
  char Peek() const { return pieces_.back().text[pieces_.back().read]; }
  void Advance() { ++pieces_.back().read; }
  void PushFront(std::string text) {
    if (!text.empty()) pieces_.push_back({std::move(text), 0});
  }
  void MoveRestTo(std::string& out) {
    for (auto piece = pieces_.rbegin(); piece != pieces_.rend(); ++piece) out.append(piece->text, piece->read);
    pieces_.clear();
  }

 private:
  struct Piece {
    std::string text;
    std::size_t read;
  };
  std::vector<Piece> pieces_;  // the piece read next is the last
};

// The rounds both reference kinds share: as many as the text had pairs at
// the start; a replaced pair's value is read again in the next round (so a
// value bringing in pairs uses up rounds), an unresolved pair is stepped
// over. The text is read once from the start: what lies before the next
// pair never changes, so it is settled as the walk passes it.
template <typename Resolve>
bool ExpandPairs(TextString& text, char open, char close, Resolve resolve) {
  const int rounds = text.EnclosedCount(std::string_view(&open, 1), std::string_view(&close, 1));
  if (rounds == 0) return false;
  std::string settled;
  settled.reserve(text.Str().size());
  PendingText pending(text.Str());
  bool replaced = false;
  // Depth of the walk between pairs: a closer outside any pair takes it
  // below 0, and an opener starts a pair only at depth 0.
  int depth = 0;
  for (int round = 0; round < rounds; ++round) {
    bool pairStarts = false;
    while (!pending.AtEnd()) {
      const char c = pending.Peek();
      if (c == open) {
        if (depth == 0) {
          pairStarts = true;
          break;
        }
        ++depth;
      } else if (c == close) {
        --depth;
      }
      settled.push_back(c);
      pending.Advance();
    }
    if (!pairStarts) break;
    // The pair with its nested pairs; one never closed runs to the end.
    std::string pair;
    int pairDepth = 0;
    do {
      const char c = pending.Peek();
      pending.Advance();
      pair.push_back(c);
      if (c == open) {
        ++pairDepth;
      } else if (c == close) {
        --pairDepth;
      }
    } while (pairDepth > 0 && !pending.AtEnd());
    TextString value;
    if (resolve(TextString(pair), value)) {
      pending.PushFront(value.Str());
      replaced = true;
    } else {
      settled += pair;
      depth = pairDepth;
    }
  }
  pending.MoveRestTo(settled);
  if (replaced) text = std::move(settled);
  return replaced;
}

}  // namespace

bool ExpandAngleSymbols(TextString& text) {
  return ExpandPairs(text, '<', '>', [](const TextString& pair, TextString& value) { return LookupSymbol(pair, value); });
}

bool ExpandAppPathRefs(TextString& text) {
  return ExpandPairs(text, '{', '}', [](TextString pair, TextString& path) {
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
  const std::string& path = text.Str();
  if (path.find(std::string(kPathSeparator) + "..") == std::string::npos) return false;
  const std::string_view separator(kPathSeparator);
  // An empty part between two separators and a "." part name no folder:
  // the system reads past them, so they go before ".." is applied, which
  // would otherwise take one of them for the folder it leaves. Part 0 (a
  // drive, the first folder, or the empty part before a leading separator),
  // the further empty parts of a leading "//" and the last part stay.
  std::vector<std::string_view> parts;
  bool inRoot = true;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = path.find(separator, start);
    const std::string_view part(path.data() + start, (end == std::string::npos ? path.size() : end) - start);
    const bool between = end != std::string::npos && start != 0;
    if (!part.empty()) inRoot = false;
    if (!(between && !inRoot && (part.empty() || part == "."))) parts.push_back(part);
    if (end == std::string::npos) break;
    start = end + separator.size();
  }
  // At most parts - 2 rounds from part 2 on, ending once the walk would
  // fall below part 2: kept holds the parts before the one looked at, and
  // each ".." takes the last of them away with it. Parts 0 and 1 are never
  // looked at, so the drive or first folder always stays.
  const int rounds = static_cast<int>(parts.size()) - 2;
  if (rounds <= 0) return false;
  std::vector<std::string_view> kept(parts.begin(), parts.begin() + 2);
  std::size_t next = 2;
  bool removed = false;
  for (int round = 0; round < rounds && kept.size() >= 2 && next < parts.size(); ++round) {
    if (parts[next] == "..") {
      kept.pop_back();
      removed = true;
    } else {
      kept.push_back(parts[next]);
    }
    ++next;
  }
  if (!removed) return false;
  kept.insert(kept.end(), parts.begin() + static_cast<std::ptrdiff_t>(next), parts.end());
  std::string collapsed;
  collapsed.reserve(path.size());
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) collapsed += separator;
    collapsed += kept[i];
  }
  text = std::move(collapsed);
  return true;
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
