// Cross detection and numbering over a built pedigree: which positions of
// generations 1 to 9 are the same ancestor (a cross), which crosses count
// (main or generation-gap) and the numbers they end with.
//
// The steps are pure functions over the two working grids, so each can be
// checked on a hand-made grid. NumberCrossesPlain runs them exactly as the
// rules are written (every marking scans the whole grid); CrossNumbering is
// the fast form the program uses, which groups positions by parent pair
// and grandparent quartet once per build and gives the same grid.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "database/horse_id.h"

namespace database {

inline constexpr int PedigreeGenerations = 11;  // generations 1 to 11 above the horse
inline constexpr int CrossGenerations = 9;      // crosses are looked for in 1 to 9
inline constexpr int CrossPositions = 1022;     // positions of generations 1 to 9

// Horse ID of (generation, position), generations 0 to 11.
using AncestorGrid = std::array<std::array<std::int32_t, 2048>, 12>;
// A value per (generation, position) of generations 1 to 9; row 0 unused.
using PositionGrid = std::array<std::array<std::int32_t, 512>, 10>;

struct PedigreeGrids {
  AncestorGrid ancestors{};
  PositionGrid crosses{};  // cross number, 0 = not a cross
};

// Cross classes of ClassifyCross.
enum CrossClass { DropCross = 0, MainCross = 1, GapCross = 2 };

// Gives position (g, p), which has no number yet, and every other position
// sharing its parent pair (sire, dam in that order) or its four
// grandparents (also with the two pairs swapped) cross number k, when at
// least one other position matches. Returns whether (g, p) now has k.
bool MarkCross(PedigreeGrids& grids, int generation, int position, int k);
// Cross number met at the lowest generation on the way from (g, p)'s child
// down to generation 1; -1 when none (always for generation 1).
int OutermostCross(const PositionGrid& crosses, int generation, int position);
// Whether two occurrences descend through the same crosses towards the
// horse. Asymmetric: the first is the sire-side occurrence.
bool SameCrossDescent(const PedigreeGrids& grids, int generation1, int position1,
                      int generation2, int position2);
// DropCross, MainCross or GapCross for cross k (|generation gap| > 2).
int ClassifyCross(const PedigreeGrids& grids, int k);
// Drops the crosses of dropList, closes the gaps and moves the crosses of
// gapList to the top numbers in reverse order. next is one past the highest
// number. Returns the first gap cross number.
int RenumberCrosses(PositionGrid& crosses, int next, std::vector<int> dropList,
                    std::vector<int> gapList);
// Numbers, classifies and renumbers the crosses of grids.ancestors into
// grids.crosses (zeroed first), step by step. Returns the first gap cross
// number.
int NumberCrossesPlain(PedigreeGrids& grids);

// A position of the cross grid.
struct CrossOccurrence {
  int generation = 0;
  int position = 0;
};

// The fast numbering. Keeps its scratch buffers between builds.
class CrossNumbering {
 public:
  CrossNumbering();
  // Same contract and result as NumberCrossesPlain.
  int Number(PedigreeGrids& grids);

 private:
  struct Slot {
    std::uint64_t key1 = 0;
    std::uint64_t key2 = 0;
    std::int32_t group = -1;
  };
  int GroupOf(std::uint64_t key1, std::uint64_t key2);
  void Classify(const PedigreeGrids& grids, int crossCount);

  std::vector<Slot> slots_;               // open-addressing table of group keys
  std::vector<std::int32_t> usedSlots_;   // slots to clear before the next build
  std::vector<std::int32_t> groupSize_;
  std::vector<std::int32_t> groupCross_;  // cross number given to a group
  std::vector<std::int32_t> flatGroup_;   // group per flat position, -1 none
  std::vector<std::int32_t> occurrenceStart_;  // per cross: start in occurrences_
  std::vector<std::int32_t> fillAt_;
  std::vector<CrossOccurrence> occurrences_;   // by cross, then g, then p
  std::vector<std::int32_t> classOf_;
  std::vector<std::int32_t> newNumber_;
};

// Flat index of (g, p) for generations 1 to 9: (2^g - 2) + p.
constexpr int FlatPosition(int generation, int position) {
  return (1 << generation) - 2 + position;
}

}  // namespace database
