// The pedigree builder: a horse's ancestors to eleven generations, its
// crosses numbered, and the result kept as the form's pedigree cache, from
// which the next TCrossTbl reads.
//
// BuildPedigree takes parents from the in-memory index; BuildPedigreePlain
// looks every position up in the tables and numbers crosses step by step.
// Both give the same cache: the plain one is the yardstick of checks and
// benchmarks.
#include <algorithm>
#include <cassert>
#include <tuple>

#include "database/db_form.h"
#include "platform/text.h"

namespace database {

void TDbF::FillAncestorsFromIndex(AncestorGrid& ancestors, int id) const {
  // Every cell a build reads (2^g of row g) is written below, so the grid
  // is not cleared first.
  ancestors[0][0] = id;
  for (int g = 1; g <= PedigreeGenerations; ++g) {
    const int children = 1 << (g - 1);
    for (int c = 0; c < children; ++c) {
      auto [sire, dam] = ParentsOf(ancestors[g - 1][c]);
      ancestors[g][2 * c] = sire;
      ancestors[g][2 * c + 1] = dam;
    }
  }
}

void TDbF::FillAncestorsFromTables(AncestorGrid& ancestors, int id) const {
  for (auto& row : ancestors) row.fill(0);
  ancestors[0][0] = id;
  for (int g = 1; g <= PedigreeGenerations; ++g) {
    const int children = 1 << (g - 1);
    for (int c = 0; c < children; ++c) {
      const int x = ancestors[g - 1][c];
      int sire = 0, dam = 0;
      if (!IsKnownHorse(x)) {
        // 999999 stands for any unknown ancestor: a row a table may hold
        // for it never gives it parents.
      } else if (IsVirtualId(x)) {
        std::tie(sire, dam) = VirtualPair(x);
      } else if (auto row = ExistsInPar(platform::IdText(x))) {
        sire = platform::ParseIntOr(row->Text(parColumns_.father), 0);
        dam = platform::ParseIntOr(row->Text(parColumns_.mother), 0);
      } else if (auto row2 = ExistsInPar2(platform::IdText(x))) {
        sire = platform::ParseIntOr(row2->Text(par2Columns_.father), 0);
        dam = platform::ParseIntOr(row2->Text(par2Columns_.mother), 0);
      }
      ancestors[g][2 * c] = sire;
      ancestors[g][2 * c + 1] = dam;
    }
  }
}

void TDbF::BuildPedigree(int id) {
  FillAncestorsFromIndex(grids_.ancestors, id);
  const int firstGapCrossNo = numbering_.Number(grids_);
  StoreCache(id, grids_, firstGapCrossNo);
}

void TDbF::BuildPedigreePlain(int id) {
  FillAncestorsFromTables(grids_.ancestors, id);
  const int firstGapCrossNo = NumberCrossesPlain(grids_);
  StoreCache(id, grids_, firstGapCrossNo);
}

void TDbF::StoreCache(int id, const PedigreeGrids& grids, int firstGapCrossNo) {
  cache_.Built = true;
  cache_.BuiltId = id;
  cache_.FirstGapCrossNo = firstGapCrossNo;
  // Occurrences by cross number, each cross in generation, position order:
  // count per number, then place in one more pass over the grid.
  std::vector<std::int32_t>& start = occurrenceStart_;
  start.assign(CrossPositions + 2, 0);
  int count = 0;
  for (int g = 1; g <= CrossGenerations; ++g) {
    const int positions = 1 << g;
    for (int p = 0; p < positions; ++p) {
      const std::int32_t k = grids.crosses[g][p];
      cache_.Ancestors[g][p] = grids.ancestors[g][p];
      cache_.CrossNos[g][p] = k;
      if (k > 0 && k <= CrossPositions) {
        ++start[static_cast<std::size_t>(k) + 1];
        ++count;
      }
    }
  }
  for (std::size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
  cache_.Occurrences.resize(static_cast<std::size_t>(count));
  for (int g = 1; g <= CrossGenerations; ++g) {
    const int positions = 1 << g;
    for (int p = 0; p < positions; ++p) {
      const std::int32_t k = grids.crosses[g][p];
      if (k <= 0 || k > CrossPositions) continue;
      // A parent field holding a negative number: sound the warning, but
      // keep the occurrence.
      if (grids.ancestors[g][p] < 0) notifier_.Beep();
      cache_.Occurrences[static_cast<std::size_t>(start[static_cast<std::size_t>(k)]++)] = {
          k, g, p, 0, grids.ancestors[g][p]};
    }
  }
  cache_.Count = count;
}

void TDbF::ReadPedigreeCache(TCrossTbl& table, std::string_view idText) const {
  // Another build between a horse's build and its analysis would hand it a
  // stranger's crosses.
  assert(!cache_.Built || platform::ParseIntOr(idText, cache_.BuiltId) == cache_.BuiltId);
  (void)idText;
  // The table is under construction: its grids are still all zero.
  table.Entries.assign(TCrossTbl::MaxEntries, PedigreeEntry{});
  if (!cache_.Built) {
    // Nothing built yet: an analysis without crosses or ancestors.
    table.EntryCount = 0;
    table.FirstGapCrossNo = 1;
    table.MainCount = 0;
    table.CrossNoEnd = 1;
    return;
  }
  const int count = std::min<int>(cache_.Count, CrossPositions);
  std::copy_n(cache_.Occurrences.begin(), count, table.Entries.begin());
  table.EntryCount = count;
  table.FirstGapCrossNo = cache_.FirstGapCrossNo;
  table.MainCount = count;
  for (int i = 0; i < count; ++i) {
    if (table.Entries[static_cast<std::size_t>(i)].CrossNo >= table.FirstGapCrossNo) {
      table.MainCount = i;
      break;
    }
  }
  table.CrossNoEnd = count > 0 ? table.Entries[static_cast<std::size_t>(count - 1)].CrossNo + 1
                               : table.FirstGapCrossNo;
  for (int g = 1; g <= CrossGenerations; ++g) {
    const int positions = 1 << g;
    std::copy_n(cache_.Ancestors[g].begin(), positions, table.Ancestors[g].begin());
    std::copy_n(cache_.CrossNos[g].begin(), positions, table.CrossNos[g].begin());
  }
}

}  // namespace database
