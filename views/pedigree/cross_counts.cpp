// The occurrence counts of the crosses.
#include "views/pedigree/cross_counts.h"

#include <algorithm>

namespace views {

CrossCounts CountCrossOccurrences(const database::TCrossTbl& crossTbl) {
  CrossCounts counts;
  // Only the first EntryCount entries are read, clamped to the array's size, so a negative or
  // oversized count never reads past Entries.
  const int used = std::clamp(crossTbl.EntryCount, 0, static_cast<int>(crossTbl.Entries.size()));
  for (int i = 0; i < used; ++i) {
    const database::PedigreeEntry& entry = crossTbl.Entries[static_cast<std::size_t>(i)];
    if (entry.CrossNo <= 0) continue;
    const int generation = entry.Generation;
    // Generation is checked before it indexes PowersOfTwo and the 12-slot Generations array.
    if (generation < 1 || generation > 11 || entry.Position < 0 ||
        entry.Position >= database::PowersOfTwo[static_cast<std::size_t>(generation)]) {
      continue;
    }
    // Each accepted entry adds one to both tallies, so the block totals and the generation totals
    // always sum to the same number.
    ++counts.Blocks[static_cast<std::size_t>(database::BlockOf(generation, entry.Position))];
    ++counts.Generations[static_cast<std::size_t>(generation)];
  }
  return counts;
}

}  // namespace views
