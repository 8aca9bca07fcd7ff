// The cross analysis of one horse: its crosses (repeated ancestors) as
// pedigree entries, the ancestor and cross-number grids of generations 1 to
// 9, and the influence degree and ranking of the pedigree's four blocks.
//
// It is made right after a pedigree builder (the database form's, or a
// rebuild worker's own) has built the same horse's pedigree, from that
// pedigree cache, and does not change afterwards; only a rebuild's worker
// reads horse after horse into the one table it owns (Read). The
// pages and the rule engine read its fields directly. The rule engine calls
// an entry index a key; keys 0 to MainCount - 1 are main-cross occurrences.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace database {

struct PedigreeEntry {
  std::int32_t CrossNo = 0;     // 0 for a position that is not a cross
  std::int32_t Generation = 0;  // 1 to 11
  std::int32_t Position = 0;    // 0 to 2^Generation - 1
  std::int32_t Flag = 0;        // always 0
  std::int32_t HorseId = 0;     // 0 for generations 10 and 11
};

// 2^0 to 2^15.
inline constexpr std::array<std::int32_t, 16> PowersOfTwo = {
    1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384, 32768};

// Block (0 to 3) of position p of generation g: the quarters under the
// sire's sire, the sire's dam, the dam's sire and the dam's dam.
inline constexpr int BlockOf(int generation, int position) {
  return position * 4 / PowersOfTwo[generation];
}

class TDbF;
struct PedigreeCache;

class TCrossTbl {
 public:
  static constexpr int MaxEntries = 4096;
  static constexpr int AllPositions = 4094;  // every position of generations 1 to 11

  // Reads the pedigree cache of db, which must hold the pedigree of the
  // horse idText names, built just before.
  TCrossTbl(const TDbF& db, std::string idText);
  // The same from a builder's cache (PedigreeBuilder::Cache). Before any
  // build the analysis has no crosses and empty grids. Debug builds check
  // that idText names the horse built last.
  TCrossTbl(const PedigreeCache& cache, std::string idText);
  // Reads another horse into this table, which then holds what a new table
  // made from cache would: a worker that analyses many horses keeps one
  // table rather than making and freeing a large one for each.
  void Read(const PedigreeCache& cache, std::string idText);

  TCrossTbl(const TCrossTbl&) = delete;
  TCrossTbl& operator=(const TCrossTbl&) = delete;

  // Index of the first main-cross entry at (g, p); -1 when none.
  int FindMainEntry(int generation, int position) const;
  // The same over all entries.
  int FindEntry(int generation, int position) const;

  std::string IdText;
  std::int32_t EntryCount = 0;
  std::int32_t MainCount = 0;
  std::int32_t CrossEntryCount = 0;
  std::int32_t CrossNoEnd = 0;       // 1 + number of crosses kept
  std::int32_t FirstGapCrossNo = 0;  // 1 + number of main crosses
  std::vector<PedigreeEntry> Entries;  // MaxEntries slots, EntryCount used
  std::array<std::int32_t, 4> Influence{};
  std::array<std::int32_t, 4> BlockRank{};
  std::array<std::array<std::int32_t, 2048>, 12> Ancestors{};  // rows 1 to 9 filled
  std::array<std::array<std::int32_t, 512>, 10> CrossNos{};    // rows 1 to 9 filled

 private:
  void ReadCache(const PedigreeCache& cache);

  // Main-entry index of each (g, p) of generations 1 to 9, -1 when none;
  // filled once so the engine's many FindMainEntry calls cost nothing.
  std::array<std::array<std::int16_t, 512>, 10> mainEntryAt_{};
};

}  // namespace database
