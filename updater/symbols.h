// The symbol table and the three expansions every script value goes through.
//
// The table holds the script's DEFINE lines, then the built-in folders
// <Win>, <Sys>, <Src>, <Desktop> and <Programs>, in that order; names keep
// their angle brackets and are compared ignoring case; the first entry of a
// name wins. A built-in the system cannot tell (no desktop folder, say) is
// left out rather than set empty, so "<Desktop>/App" can never become "/App".
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "updater/text_string.h"

namespace updater {

struct SymbolTable {
  std::vector<std::pair<TextString, TextString>> entries;  // (name, value) in table order
};
extern SymbolTable gSymbolTable;

// No expansion makes a text longer than this, nor holds more while it
// works, unless the text was longer to begin with: far above any real
// script's value, it keeps symbols that double one another from taking the
// machine's memory. An expansion that would pass it leaves the text as it
// was, as one whose memory could not be had does.
inline constexpr std::size_t kMaxExpandedLength = std::size_t{16} << 20;
// The table's names and values together stay within this (or within what
// the script itself wrote, when that is more): many symbols, each just under
// the bound above, would otherwise add up. A value whose expansion would
// pass it stays as written.
inline constexpr std::size_t kMaxSymbolTableBytes = std::size_t{64} << 20;

bool LookupSymbol(const TextString& name, TextString& out);
// Replaces the value of the first entry of that name, or appends one.
void SetSymbol(const TextString& name, const TextString& value);

// <Name> references. As many rounds as the text had pairs at the start; a
// replaced pair keeps its place for the next round, so a value that brings
// in new pairs uses up rounds. Unknown names stay as written. Both
// expansions take time linear in the text and what replaces its pairs.
bool ExpandAngleSymbols(TextString& text);
// {?App\prog}: the program's registered full path; {?AppPath\prog}: its
// registered PATH with trailing separators, then trailing ';', removed. A
// look-up that fails (or gives nothing) leaves the reference as written.
bool ExpandAppPathRefs(TextString& text);
// Removes "folder/.." steps from part 2 on, in one bounded pass: part 0 is
// never removed and "/a/../b/../c" becomes "/b/../c". Empty parts between
// two separators and "." parts are dropped first, so the result names the
// file the system would open for the text.
bool CollapseDotDot(TextString& text);

// Expands each value once, in table order.
void ExpandSymbolValues();
bool InitSymbols();

bool LookupAppPath(const TextString& program, TextString& out, bool defaultValue);
bool PathExists(const TextString& path);
bool IsWindowsNT();
// The special folder with that id; false, with out unchanged, when unknown.
bool GetSpecialFolderPath(TextString& out, int folderId);

}  // namespace updater
