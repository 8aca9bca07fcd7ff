// The horse search of the main window's six search slots.
//
// One call fills a slot's result list with the IDs of the horses that meet
// the slot's conditions, as a new search or by narrowing the current
// results. It walks the four horse tables in key order, so every list it
// makes is in ascending ID order (every user horse's ID is above every
// shipped horse's), and the intersections rely on that. It never writes.
//
// Texts are compared after a case fold of ASCII and full-width Latin
// letters, and every find is aligned on character boundaries, so a
// Shift-JIS trail byte can never match or be folded.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/paradox_table.h"

namespace database {

class TDbF;

// The conditions of one search slot, as the main window hands them over.
struct SearchConditions {
  int MatchMode = 0;          // 0 to 11
  int SexMask = 7;            // 1 牡, 2 牝, 4 せん馬
  std::string BirthYearFrom;  // edit texts (CP932), empty = open
  std::string BirthYearTo;
  std::string WinDateFrom;    // YYYYMMDD
  std::string WinDateTo;
};

// The four horse tables a search walks. Any may be null (treated as empty).
struct SearchTables {
  const platform::paradox::Table* Parent = nullptr;   // "PAR.db"
  const platform::paradox::Table* Data = nullptr;     // "QPDATA.db"
  const platform::paradox::Table* Parent2 = nullptr;  // "PAR2.db"
  const platform::paradox::Table* Data2 = nullptr;    // "QPDATA2.db"
};

// Slot 5 searches only the user's horses (named parents and broodmare sires
// may still be any horse).
inline constexpr int UserHorseSlot = 5;

// text has been through the name normaliser. results: the slot's list (IDs
// may be negative where the grid has loaded a row); replaced by the hits.
void SearchHorses(const SearchTables& tables, bool narrow, int slot, std::string_view text,
                  const SearchConditions& conditions, std::vector<int>& results);
// The tables version throws TableError when a table turns out damaged; the
// form's reports it through the form and leaves results empty.
void SearchHorses(const TDbF& db, bool narrow, int slot, std::string_view text,
                  const SearchConditions& conditions, std::vector<int>& results);

// Elements of the ascending list a that are in the ascending list b, in a's
// order (a's duplicates kept).
std::vector<int> IntersectAscending(const std::vector<int>& a, const std::vector<int>& b);

}  // namespace database
