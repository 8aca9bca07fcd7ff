// The pedigree builder: a horse's ancestors to eleven generations, its
// crosses numbered, and the result kept as a pedigree cache, from which the
// next TCrossTbl reads.
//
// A builder owns its cache and its working grids and only reads the
// database form (the parent index, the tables, the planned matings), so
// several builders may build at once on their own threads over one form as
// long as nothing writes to the form meanwhile. The form keeps one builder
// for the windows (TDbF::BuildPedigree and its single pedigree cache); each
// worker of a rebuild of the stored evaluations has its own.
#pragma once

#include <cstdint>
#include <vector>

#include "database/cross_numbering.h"
#include "database/cross_table.h"

namespace database {

class TDbF;

// The pedigree of the horse built last, in the form the cross analysis
// reads: the cross occurrences ordered by cross number, generation and
// position, and the ancestor and cross-number grids of generations 1 to 9.
struct PedigreeCache {
  bool Built = false;  // false until the first build
  int BuiltId = 0;     // the horse built last
  std::int32_t Count = 0;
  std::int32_t FirstGapCrossNo = 1;
  std::vector<PedigreeEntry> Occurrences;  // Count items
  PositionGrid Ancestors{};                // rows 1 to 9
  PositionGrid CrossNos{};                 // rows 1 to 9
};

class PedigreeBuilder {
 public:
  explicit PedigreeBuilder(const TDbF& db) : db_(db) {}
  PedigreeBuilder(const PedigreeBuilder&) = delete;
  PedigreeBuilder& operator=(const PedigreeBuilder&) = delete;

  // Builds the pedigree of id (shipped, user horse or planned mating) to
  // eleven generations, numbers its crosses and keeps it in the cache.
  void Build(int id);
  // The same, step by step as the cross rules are written, with a table
  // look-up per position: the reference that checks and benchmarks compare
  // Build against. Gives the same cache.
  void BuildPlain(int id);

  const PedigreeCache& Cache() const { return cache_; }
  // Cross occurrences of the last build whose ancestor ID is negative (a
  // damaged parent field). The program sounds a warning beep for each; the
  // builder leaves that to its caller, whose thread may show things.
  int NegativeOccurrences() const { return negativeOccurrences_; }

 private:
  void StoreCache(int id, int firstGapCrossNo);

  const TDbF& db_;
  PedigreeGrids grids_;        // working grids of one build
  CrossNumbering numbering_;   // scratch of the fast cross numbering
  std::vector<std::int32_t> occurrenceStart_;  // scratch of StoreCache
  PedigreeCache cache_;
  int negativeOccurrences_ = 0;
};

}  // namespace database
