// The cross analysis record: entries, influence of the four blocks and
// their ranking, read from the pedigree cache of the horse built last.
#include "database/cross_table.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "database/db_form.h"
#include "database/pedigree_builder.h"
#include "platform/text.h"

namespace database {

TCrossTbl::TCrossTbl(const TDbF& db, std::string idText) : TCrossTbl(db.GetPedigreeCache(), std::move(idText)) {}

TCrossTbl::TCrossTbl(const PedigreeCache& cache, std::string idText) {
  Entries.assign(MaxEntries, PedigreeEntry{});
  Read(cache, std::move(idText));
}

void TCrossTbl::Read(const PedigreeCache& cache, std::string idText) {
  IdText = std::move(idText);
  ReadCache(cache);
  CrossEntryCount = EntryCount;

  // One entry for every other position of generations 1 to 11.
  for (int g = 1; g <= 11; ++g) {
    for (int p = 0; p < PowersOfTwo[g]; ++p) {
      if (g <= 9 && CrossNos[g][p] > 0) continue;
      if (EntryCount >= MaxEntries) break;
      Entries[static_cast<std::size_t>(EntryCount++)] = {0, g, p, 0, Ancestors[g][p]};
    }
  }

  Influence.fill(0);
  for (int i = 0; i < MainCount; ++i) {
    const PedigreeEntry& e = Entries[static_cast<std::size_t>(i)];
    if (e.Generation >= 1 && e.Generation <= 6) Influence[BlockOf(e.Generation, e.Position)] += 7 - e.Generation;
  }

  // Greatest first; a later block must be strictly greater, so ties go to
  // the lower block. -100 marks a block already ranked.
  std::array<std::int32_t, 4> scratch = Influence;
  for (int r = 0; r < 4; ++r) {
    int best = 0;
    for (int b = 1; b < 4; ++b) {
      if (scratch[b] > scratch[best]) best = b;
    }
    BlockRank[r] = best;
    scratch[best] = -100;
  }

  for (auto& row : mainEntryAt_) row.fill(-1);
  for (int i = MainCount - 1; i >= 0; --i) {
    const PedigreeEntry& e = Entries[static_cast<std::size_t>(i)];
    if (e.Generation >= 1 && e.Generation <= 9 && e.Position >= 0 && e.Position < PowersOfTwo[e.Generation]) {
      mainEntryAt_[e.Generation][e.Position] = static_cast<std::int16_t>(i);
    }
  }
}

void TCrossTbl::ReadCache(const PedigreeCache& cache) {
  // Another build between a horse's build and its analysis would hand it a
  // stranger's crosses.
  assert(!cache.Built || platform::ParseIntOr(IdText, cache.BuiltId) == cache.BuiltId);
  // Slots past the entries stay zero, as in a new table: those a horse
  // read before used are cleared. Rows 10 and 11 of the ancestors and the
  // cells past 2^g of each row are never written, so they are zero still.
  std::fill_n(Entries.begin(), std::clamp<int>(EntryCount, 0, MaxEntries), PedigreeEntry{});
  if (!cache.Built) {
    // Nothing built yet: an analysis without crosses or ancestors.
    EntryCount = 0;
    FirstGapCrossNo = 1;
    MainCount = 0;
    CrossNoEnd = 1;
    for (int g = 1; g <= CrossGenerations; ++g) {
      std::fill_n(Ancestors[g].begin(), PowersOfTwo[g], 0);
      std::fill_n(CrossNos[g].begin(), PowersOfTwo[g], 0);
    }
    return;
  }
  const int count = std::min<int>(cache.Count, CrossPositions);
  std::copy_n(cache.Occurrences.begin(), count, Entries.begin());
  EntryCount = count;
  FirstGapCrossNo = cache.FirstGapCrossNo;
  MainCount = count;
  for (int i = 0; i < count; ++i) {
    if (Entries[static_cast<std::size_t>(i)].CrossNo >= FirstGapCrossNo) {
      MainCount = i;
      break;
    }
  }
  CrossNoEnd = count > 0 ? Entries[static_cast<std::size_t>(count - 1)].CrossNo + 1 : FirstGapCrossNo;
  for (int g = 1; g <= CrossGenerations; ++g) {
    const int positions = 1 << g;
    std::copy_n(cache.Ancestors[g].begin(), positions, Ancestors[g].begin());
    std::copy_n(cache.CrossNos[g].begin(), positions, CrossNos[g].begin());
  }
}

int TCrossTbl::FindMainEntry(int generation, int position) const {
  if (generation < 1 || generation > 9 || position < 0 || position >= PowersOfTwo[generation]) return -1;
  return mainEntryAt_[generation][position];
}

int TCrossTbl::FindEntry(int generation, int position) const {
  for (int i = 0; i < EntryCount; ++i) {
    const PedigreeEntry& e = Entries[static_cast<std::size_t>(i)];
    if (e.Generation == generation && e.Position == position) return i;
  }
  return -1;
}

}  // namespace database
