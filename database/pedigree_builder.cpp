// The pedigree builder: a horse's ancestors to eleven generations, its
// crosses numbered, and the result kept as a pedigree cache, from which the
// next TCrossTbl reads; see pedigree_builder.h.
//
// Build takes parents from the form's in-memory index; BuildPlain looks
// every position up in the tables and numbers crosses step by step. Both
// give the same cache: the plain one is the yardstick of checks and
// benchmarks.
#include "database/pedigree_builder.h"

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

void PedigreeBuilder::Build(int id) {
  db_.FillAncestorsFromIndex(grids_.ancestors, id);
  StoreCache(id, numbering_.Number(grids_));
}

void PedigreeBuilder::BuildPlain(int id) {
  db_.FillAncestorsFromTables(grids_.ancestors, id);
  StoreCache(id, NumberCrossesPlain(grids_));
}

void PedigreeBuilder::StoreCache(int id, int firstGapCrossNo) {
  const PedigreeGrids& grids = grids_;
  cache_.Built = true;
  cache_.BuiltId = id;
  cache_.FirstGapCrossNo = firstGapCrossNo;
  negativeOccurrences_ = 0;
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
      // A parent field holding a negative number: counted for the warning,
      // but the occurrence is kept.
      if (grids.ancestors[g][p] < 0) ++negativeOccurrences_;
      cache_.Occurrences[static_cast<std::size_t>(start[static_cast<std::size_t>(k)]++)] = {
          k, g, p, 0, grids.ancestors[g][p]};
    }
  }
  cache_.Count = count;
}

// ---- the form's own builder, which the windows use ---------------------------

void TDbF::BuildPedigree(int id) {
  builder_.Build(id);
  Beep(builder_.NegativeOccurrences());
}

void TDbF::BuildPedigreePlain(int id) {
  builder_.BuildPlain(id);
  Beep(builder_.NegativeOccurrences());
}

void TDbF::Beep(int times) {
  for (; times > 0; --times) notifier_.Beep();
}

}  // namespace database
