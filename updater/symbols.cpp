// Symbol table, expansions and the built-in folder symbols.
#include "updater/symbols.h"

#include <algorithm>
#include <map>
#include <new>
#include <optional>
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

namespace {

// The value of the first line of that name, in place; nullptr when none.
const TextString* FindSymbol(const TextString& name) {
  for (const auto& [entryName, value] : gSymbolTable.entries) {
    if (entryName == name) return &value;
  }
  return nullptr;
}

}  // namespace

bool LookupSymbol(const TextString& name, TextString& out) {
  const TextString* value = FindSymbol(name);
  if (value == nullptr) return false;
  out = value->Str();
  return true;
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
// being moved. Pieces are views: the original text and the values put in
// live, unchanged, until the expansion ends.
class PendingText {
 public:
  explicit PendingText(std::string_view text) { PushFront(text); }

  bool AtEnd() {
    while (!pieces_.empty() && pieces_.back().read == pieces_.back().text.size()) pieces_.pop_back();
    return pieces_.empty();
  }
  // The unread rest of the piece read next; only when not AtEnd().
  std::string_view Rest() const { return pieces_.back().text.substr(pieces_.back().read); }
  // Steps over n bytes of Rest().
  void Advance(std::size_t n) {
    pieces_.back().read += n;
    unread_ -= n;
  }
  void PushFront(std::string_view text) {
    if (text.empty()) return;
    pieces_.push_back({text, 0});
    unread_ += text.size();
  }
  void MoveRestTo(std::string& out) {
    for (auto piece = pieces_.rbegin(); piece != pieces_.rend(); ++piece) out.append(piece->text.substr(piece->read));
    pieces_.clear();
    unread_ = 0;
  }
  // The bytes still to read, and what keeping track of them takes.
  std::size_t Held() const { return unread_ + pieces_.capacity() * sizeof(Piece); }

 private:
  struct Piece {
    std::string_view text;
    std::size_t read;
  };
  std::vector<Piece> pieces_;  // the piece read next is the last
  std::size_t unread_ = 0;
};

// The rounds both reference kinds share: as many as the text had pairs at
// the start; a replaced pair's value is read again in the next round (so a
// value bringing in pairs uses up rounds), an unresolved pair is stepped
// over. The text is read once from the start: what lies before the next
// pair never changes, so it is settled as the walk passes it.
//
// resolve(pair) gives the pair's value as a view that lives until the
// expansion ends, or nothing. The text so far and what is still to read
// only grow when a value is put in; should they pass kMaxExpandedLength (or
// the text's own length, when that is longer), or should memory run out,
// the expansion stops and the text stays as it was.
template <typename Resolve>
bool ExpandPairs(TextString& text, char open, char close, Resolve resolve) {
  try {
    const int rounds = text.EnclosedCount(std::string_view(&open, 1), std::string_view(&close, 1));
    if (rounds == 0) return false;
    const std::size_t limit = std::max(kMaxExpandedLength, text.Str().size());
    std::string settled;
    settled.reserve(text.Str().size());
    PendingText pending(text.Str());
    bool replaced = false;
    // Depth of the walk between pairs: a closer outside any pair takes it
    // below 0, and an opener starts a pair only at depth 0.
    int depth = 0;
    const char delimiters[] = {open, close};
    const std::string_view delimiterSet(delimiters, 2);
    // Moves the bytes up to the next delimiter into out, the delimiter left
    // unread; false when the text ends first.
    const auto readUpToDelimiter = [&](std::string& out) {
      while (!pending.AtEnd()) {
        const std::string_view rest = pending.Rest();
        const std::size_t stop = rest.find_first_of(delimiterSet);
        out.append(rest.substr(0, stop));
        pending.Advance(stop == std::string_view::npos ? rest.size() : stop);
        if (stop != std::string_view::npos) return true;
      }
      return false;
    };
    for (int round = 0; round < rounds; ++round) {
      bool pairStarts = false;
      while (readUpToDelimiter(settled)) {
        const char c = pending.Rest().front();
        if (c == open && depth == 0) {
          pairStarts = true;
          break;
        }
        depth += c == open ? 1 : -1;
        settled.push_back(c);
        pending.Advance(1);
      }
      if (!pairStarts) break;
      // The pair with its nested pairs; one never closed runs to the end.
      std::string pair;
      int pairDepth = 0;
      do {
        const char c = pending.Rest().front();
        pending.Advance(1);
        pair.push_back(c);
        pairDepth += c == open ? 1 : -1;
      } while (pairDepth > 0 && readUpToDelimiter(pair));
      const TextString pairText(std::move(pair));
      if (const std::optional<std::string_view> value = resolve(pairText)) {
        pending.PushFront(*value);
        replaced = true;
        if (settled.size() + pending.Held() > limit) return false;
      } else {
        settled += pairText.Str();
        depth = pairDepth;
      }
    }
    if (!replaced) return false;
    pending.MoveRestTo(settled);
    text = std::move(settled);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace

bool ExpandAngleSymbols(TextString& text) {
  // The table does not change while a text is expanded, so its values can
  // be read in place.
  return ExpandPairs(text, '<', '>', [](const TextString& pair) -> std::optional<std::string_view> {
    const TextString* value = FindSymbol(pair);
    if (value == nullptr) return std::nullopt;
    return std::string_view(value->Str());
  });
}

bool ExpandAppPathRefs(TextString& text) {
  // Each reference is looked up once per expansion and its path kept here
  // while the expansion reads it.
  std::map<std::string, std::string> paths;
  return ExpandPairs(text, '{', '}', [&paths](TextString pair) -> std::optional<std::string_view> {
    if (auto known = paths.find(pair.Str()); known != paths.end()) return std::string_view(known->second);
    const std::string reference = pair.Str();
    pair.Trim("{", "}");
    const TextString word = pair.Token(0, "\\");
    const TextString program = pair.Token(1, "\\");
    TextString path;
    bool found = false;
    if (word == "?App") {
      found = LookupAppPath(program, path, true);
    } else if (word == "?AppPath") {
      found = LookupAppPath(program, path, false);
      path.Trim("", kPathSeparator);
      path.Trim("", ";");
    }
    // An empty result would turn "{?App\x}/file" into "/file".
    if (!found || path.Empty()) return std::nullopt;
    return std::string_view(paths.emplace(reference, path.Str()).first->second);
  });
}

namespace {

bool CollapseParentSteps(TextString& text) {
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

}  // namespace

bool CollapseDotDot(TextString& text) {
  try {
    return CollapseParentSteps(text);
  } catch (const std::bad_alloc&) {
    return false;  // the text stays as it was
  }
}

void ExpandSymbolValues() {
  // What the table holds, kept within kMaxSymbolTableBytes: a value whose
  // expansion would take it past the bound stays as it was, as one whose
  // memory could not be had.
  std::size_t held = 0;
  for (const auto& [name, value] : gSymbolTable.entries) held += name.Str().size() + value.Str().size();
  const std::size_t limit = std::max(kMaxSymbolTableBytes, held);
  // Indexes, not iterators: a look-up inside the loop reads the table.
  for (std::size_t i = 0; i < gSymbolTable.entries.size(); ++i) {
    TextString& entry = gSymbolTable.entries[i].second;
    try {
      TextString value = entry;
      bool changed = ExpandAngleSymbols(value);
      changed = ExpandAppPathRefs(value) || changed;
      changed = CollapseDotDot(value) || changed;
      const std::size_t after = held - entry.Str().size() + value.Str().size();
      if (changed && after <= limit) {
        entry = std::move(value);
        held = after;
      }
    } catch (const std::bad_alloc&) {
      // The value stays as written.
    }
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
