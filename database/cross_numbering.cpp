// Cross detection, classification and numbering over the pedigree grids.
//
// The free functions follow the cross rules step by step and are the
// reference; CrossNumbering gets the same grid faster. It rests on one fact
// of the marking rule: the positions one marking numbers form a closed set.
// Two positions with the same parent pair also have the same four
// grandparents (the grid gives every horse the same parents wherever it
// stands), so when a position's grandparents are all known its set is
// exactly the positions with the same quartet (either pair order), and
// otherwise the positions with the same parent pair. Grouping positions by
// those keys once replaces the whole-grid scans of every marking.
#include "database/cross_numbering.h"

#include <algorithm>
#include <cstdlib>

namespace database {
namespace {

constexpr int Half(int generation) { return (1 << generation) / 2; }

bool IsSireSide(int generation, int position) { return position < Half(generation); }

// Calls visit(g, p) for every position of generations 1 to 9, in g then p
// order.
template <typename Visit>
void ForEachCrossPosition(Visit&& visit) {
  for (int g = 1; g <= CrossGenerations; ++g) {
    for (int p = 0; p < (1 << g); ++p) visit(g, p);
  }
}

using Occurrence = CrossOccurrence;

// Shared by both forms once the occurrences of k are known (g then p order).
int ClassifyOccurrences(const PedigreeGrids& grids, const Occurrence* begin, const Occurrence* end) {
  if (begin == end) return DropCross;
  int firstOutermost = OutermostCross(grids.crosses, begin->generation, begin->position);
  bool allInsideOne = firstOutermost != -1;
  for (const Occurrence* o = begin + 1; allInsideOne && o != end; ++o) {
    allInsideOne = OutermostCross(grids.crosses, o->generation, o->position) == firstOutermost;
  }
  if (allInsideOne) return DropCross;

  bool distantPair = false;
  for (const Occurrence* sire = begin; sire != end; ++sire) {
    if (!IsSireSide(sire->generation, sire->position)) continue;
    for (const Occurrence* dam = begin; dam != end; ++dam) {
      if (IsSireSide(dam->generation, dam->position)) continue;
      if (SameCrossDescent(grids, sire->generation, sire->position, dam->generation, dam->position)) {
        continue;
      }
      if (std::abs(sire->generation - dam->generation) <= 2) return MainCross;
      distantPair = true;
    }
  }
  return distantPair ? GapCross : DropCross;
}

std::uint64_t Pack(std::int32_t high, std::int32_t low) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(high)) << 32) |
         static_cast<std::uint32_t>(low);
}

}  // namespace

bool MarkCross(PedigreeGrids& grids, int generation, int position, int k) {
  const AncestorGrid& anc = grids.ancestors;
  PositionGrid& crosses = grids.crosses;
  if (!IsKnownHorse(anc[generation][position])) return false;
  bool matched = false;
  auto isSelf = [&](int g, int p) { return g == generation && p == position; };

  const std::int32_t sire = anc[generation + 1][2 * position];
  const std::int32_t dam = anc[generation + 1][2 * position + 1];
  if (IsKnownHorse(sire) && IsKnownHorse(dam)) {
    ForEachCrossPosition([&](int g, int p) {
      if (!isSelf(g, p) && anc[g + 1][2 * p] == sire && anc[g + 1][2 * p + 1] == dam) {
        crosses[g][p] = k;
        matched = true;
      }
    });
  }

  const auto& row = anc[generation + 2];
  const std::int32_t a = row[4 * position], b = row[4 * position + 1];
  const std::int32_t c = row[4 * position + 2], d = row[4 * position + 3];
  if (IsKnownHorse(a) && IsKnownHorse(b) && IsKnownHorse(c) && IsKnownHorse(d)) {
    ForEachCrossPosition([&](int g, int p) {
      if (isSelf(g, p)) return;
      const auto& other = anc[g + 2];
      const std::int32_t* q = &other[4 * p];
      bool same = q[0] == a && q[1] == b && q[2] == c && q[3] == d;
      bool swapped = q[0] == c && q[1] == d && q[2] == a && q[3] == b;
      if (same || swapped) {
        crosses[g][p] = k;
        matched = true;
      }
    });
  }

  // A position takes the number only together with another one: a cross
  // is a repeated ancestor, never a single position.
  if (matched) crosses[generation][position] = k;
  return crosses[generation][position] != 0;
}

int OutermostCross(const PositionGrid& crosses, int generation, int position) {
  int outermost = -1;
  for (int g = generation - 1, p = position / 2; g >= 1; --g, p /= 2) {
    if (crosses[g][p] != 0) outermost = crosses[g][p];
  }
  return outermost;
}

bool SameCrossDescent(const PedigreeGrids& grids, int generation1, int position1, int generation2,
                      int position2) {
  int g1 = generation1 - 1, p1 = position1 / 2;
  int g2 = generation2 - 1, p2 = position2 / 2;
  while (g1 >= 1 && g2 >= 1) {
    const std::int32_t cross1 = grids.crosses[g1][p1];
    const std::int32_t cross2 = grids.crosses[g2][p2];
    bool agree = cross1 != 0 ? cross1 == cross2 : grids.ancestors[g1][p1] == grids.ancestors[g2][p2];
    if (!agree) return false;
    if (cross2 != 0) return true;
    --g1, p1 /= 2;
    --g2, p2 /= 2;
  }
  return false;
}

int ClassifyCross(const PedigreeGrids& grids, int k) {
  std::vector<Occurrence> occurrences;
  ForEachCrossPosition([&](int g, int p) {
    if (grids.crosses[g][p] == k) occurrences.push_back({g, p});
  });
  return ClassifyOccurrences(grids, occurrences.data(), occurrences.data() + occurrences.size());
}

int RenumberCrosses(PositionGrid& crosses, int next, std::vector<int> dropList, std::vector<int> gapList) {
  auto onList = [](const std::vector<int>& list, int k) {
    return std::find(list.begin(), list.end(), k) != list.end();
  };
  for (int k = next - 1; k >= 1; --k) {
    if (!onList(dropList, k)) continue;
    for (int& gap : gapList) {
      if (gap > k) --gap;
    }
    ForEachCrossPosition([&](int g, int p) {
      std::int32_t& cell = crosses[g][p];
      if (cell == k) {
        cell = 0;
      } else if (cell > k) {
        --cell;
      }
    });
    --next;
  }
  const int end = next - 1;
  for (int k = next - 1; k >= 1; --k) {
    if (!onList(gapList, k)) continue;
    ForEachCrossPosition([&](int g, int p) {
      std::int32_t& cell = crosses[g][p];
      if (cell == k) {
        cell = end;
      } else if (cell > k) {
        --cell;
      }
    });
  }
  return next - static_cast<int>(gapList.size());
}

int NumberCrossesPlain(PedigreeGrids& grids) {
  for (auto& row : grids.crosses) row.fill(0);
  int next = 1;
  ForEachCrossPosition([&](int g, int p) {
    if (grids.crosses[g][p] == 0 && MarkCross(grids, g, p, next)) ++next;
  });
  std::vector<int> dropList, gapList;
  for (int k = next - 1; k >= 1; --k) {
    int cls = ClassifyCross(grids, k);
    if (cls == DropCross) dropList.push_back(k);
    if (cls == GapCross) gapList.push_back(k);
  }
  return RenumberCrosses(grids.crosses, next, std::move(dropList), std::move(gapList));
}

// ---- the fast form ----------------------------------------------------------

namespace {
constexpr std::size_t SlotCount = 4096;  // power of two, four times the positions
constexpr std::uint64_t PairTag = 0x9E3779B97F4A7C15ull;  // marks pair keys apart from quartets
}  // namespace

CrossNumbering::CrossNumbering()
    : slots_(SlotCount),
      flatGroup_(CrossPositions),
      occurrenceStart_(CrossPositions + 2),
      fillAt_(CrossPositions + 2),
      occurrences_(CrossPositions),
      classOf_(CrossPositions + 1),
      newNumber_(CrossPositions + 1) {
  usedSlots_.reserve(CrossPositions);
  groupSize_.reserve(CrossPositions);
  groupCross_.reserve(CrossPositions);
}

int CrossNumbering::GroupOf(std::uint64_t key1, std::uint64_t key2) {
  std::uint64_t hash = (key1 * 0xFF51AFD7ED558CCDull) ^ (key2 * 0xC4CEB9FE1A85EC53ull);
  hash ^= hash >> 29;
  for (std::size_t i = hash & (SlotCount - 1);; i = (i + 1) & (SlotCount - 1)) {
    Slot& slot = slots_[i];
    if (slot.group < 0) {
      slot = {key1, key2, static_cast<std::int32_t>(groupSize_.size())};
      usedSlots_.push_back(static_cast<std::int32_t>(i));
      groupSize_.push_back(0);
      groupCross_.push_back(0);
      return slot.group;
    }
    if (slot.key1 == key1 && slot.key2 == key2) return slot.group;
  }
}

int CrossNumbering::Number(PedigreeGrids& grids) {
  for (auto& row : grids.crosses) row.fill(0);
  for (std::int32_t used : usedSlots_) slots_[static_cast<std::size_t>(used)].group = -1;
  usedSlots_.clear();
  groupSize_.clear();
  groupCross_.clear();
  const AncestorGrid& anc = grids.ancestors;

  // Group every position by the key its marking would match on.
  ForEachCrossPosition([&](int g, int p) {
    int flat = FlatPosition(g, p);
    int group = -1;
    const std::int32_t sire = anc[g + 1][2 * p], dam = anc[g + 1][2 * p + 1];
    const std::int32_t* q = &anc[g + 2][4 * p];
    if (IsKnownHorse(q[0]) && IsKnownHorse(q[1]) && IsKnownHorse(q[2]) && IsKnownHorse(q[3])) {
      std::uint64_t first = Pack(q[0], q[1]), second = Pack(q[2], q[3]);
      // Either pair order matches, so key on the pairs in sorted order.
      bool ordered = q[0] < q[2] || (q[0] == q[2] && q[1] <= q[3]);
      group = ordered ? GroupOf(first, second) : GroupOf(second, first);
    } else if (IsKnownHorse(sire) && IsKnownHorse(dam)) {
      group = GroupOf(Pack(sire, dam), PairTag);
    }
    flatGroup_[flat] = group;
    if (group >= 0) ++groupSize_[group];
  });

  // Number the groups in the order their first known horse is met.
  int next = 1;
  ForEachCrossPosition([&](int g, int p) {
    int group = flatGroup_[FlatPosition(g, p)];
    if (group < 0 || groupCross_[group] != 0 || groupSize_[group] < 2) return;
    if (!IsKnownHorse(anc[g][p])) return;
    groupCross_[group] = next++;
  });
  ForEachCrossPosition([&](int g, int p) {
    int group = flatGroup_[FlatPosition(g, p)];
    if (group >= 0) grids.crosses[g][p] = groupCross_[group];
  });

  const int crossCount = next - 1;
  Classify(grids, crossCount);

  // Main crosses keep their order as 1..M; gap crosses follow in reverse.
  int mainCount = 0;
  for (int k = 1; k <= crossCount; ++k) {
    if (classOf_[k] == MainCross) newNumber_[k] = ++mainCount;
  }
  int gapNumber = mainCount;
  for (int k = crossCount; k >= 1; --k) {
    if (classOf_[k] == GapCross) newNumber_[k] = ++gapNumber;
    if (classOf_[k] == DropCross) newNumber_[k] = 0;
  }
  newNumber_[0] = 0;
  for (int g = 1; g <= CrossGenerations; ++g) {
    for (int p = 0; p < (1 << g); ++p) grids.crosses[g][p] = newNumber_[grids.crosses[g][p]];
  }
  return mainCount + 1;
}

void CrossNumbering::Classify(const PedigreeGrids& grids, int crossCount) {
  // Counting sort of the occurrences by cross number, keeping g, p order.
  std::fill(occurrenceStart_.begin(), occurrenceStart_.begin() + crossCount + 2, 0);
  ForEachCrossPosition([&](int g, int p) {
    int k = grids.crosses[g][p];
    if (k != 0) ++occurrenceStart_[k + 1];
  });
  for (int k = 1; k <= crossCount + 1; ++k) occurrenceStart_[k] += occurrenceStart_[k - 1];
  std::copy(occurrenceStart_.begin(), occurrenceStart_.begin() + crossCount + 1, fillAt_.begin());
  ForEachCrossPosition([&](int g, int p) {
    int k = grids.crosses[g][p];
    if (k != 0) occurrences_[static_cast<std::size_t>(fillAt_[k]++)] = {g, p};
  });
  // Every cross is classified on the undropped grid.
  for (int k = 1; k <= crossCount; ++k) {
    classOf_[k] = ClassifyOccurrences(grids, occurrences_.data() + occurrenceStart_[k],
                                      occurrences_.data() + occurrenceStart_[k + 1]);
  }
}

}  // namespace database
