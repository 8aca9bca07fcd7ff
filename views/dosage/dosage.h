// The Dosage method as the evaluation sheet and the pick-up list use it: the
// Dosage profile of a horse (five category counts from the chef-de-race
// ancestors of its first six generations), the centre of distribution CD,
// the Dosage index DI, and from them a suitable distance range in metres
// and the distance columns the pages mark.
//
// The counts are four times the published points for generations 1 to 4
// and go on to generations 5 and 6 (weights 4 and 2), so CD and DI agree
// with the published method whenever no chef-de-race stands in generations
// 5 or 6. Two departures are the program's own and kept on purpose: DI is
// 1.0 when its divisor is 0 (published: unbounded), and a text naming two
// categories without an early "/" gives the full weight to each.
#pragma once

#include <array>
#include <cstdint>

#include "database/cross_table.h"
#include "views/colours/ancestor_grid.h"
#include "views/colours/chef_de_race_list.h"

namespace views {

// Sp, Ml, Md, Cl, Lo.
using DosageCounts = std::array<std::int32_t, kDosageCategoryCount>;

inline constexpr std::array<float, 9> CdThresholds = {0.88f, 0.64f, 0.38f, 0.14f, -0.13f,
                                                      -0.37f, -0.63f, -0.87f, -1.13f};
inline constexpr std::array<float, 9> DiThresholds = {4.0f, 2.4f, 1.6f, 1.2f, 1.0f, 0.6f, 0.3f, 0.1f, 0.0f};
// Metres; there is no 2800.
inline constexpr std::array<std::int32_t, 12> DistanceSteps = {1000, 1200, 1400, 1600, 1800, 2000,
                                                               2200, 2400, 2600, 3000, 3200, 3600};

struct DistanceRangeMetres {
  std::int32_t Min = 0;
  std::int32_t Max = 0;
};

// What the pages show of one horse; the defaults are those of a horse
// without a chef-de-race ancestor.
struct DosageResult {
  DosageCounts DosagePoints{};
  std::int32_t DosageTotal = 0;
  double CD = 0.0;
  double DI = 1.0;
  std::int32_t DistMin = 1600;
  std::int32_t DistMax = 2400;
};

// The five counts over the 126 ancestors of generations 1 to 6 (dams
// included; one count per position, so a horse met twice counts twice):
// weight 64 in generation 1, halving each generation; halved again, by
// integer division, for a dual chef-de-race, whose text has its first "/"
// among its first four characters; added to every category the text names.
DosageCounts DosageProfile(const AncestorGrid& ancestors, const ChefDeRaceList& list);

// CD, DI and the range from the five counts.
DosageResult DosageFromCounts(const DosageCounts& counts);

// The whole computation for a horse's cross analysis.
DosageResult ComputeDosage(const AncestorGrid& ancestors, const ChefDeRaceList& list);
DosageResult ComputeDosage(const database::TCrossTbl& crossTable, const ChefDeRaceList& list);

// The range's ends, two values of DistanceSteps, from CD, DI and the counts:
// the CD and DI indexes widened by a spread around the modal categories'
// centre.
DistanceRangeMetres DistanceRange(double cd, double di, const DosageCounts& counts);

// 1 + the first threshold that CD (DI) reaches after rounding to three
// decimals with 0.005 added; 10 when CD is below them all.
int CdIndex(double cd);
int DiIndex(double di);

// The distance column (0 "5F" to 8 "16F") of the range's lower end, which
// is never above 4, and of its upper end, which is never below 2.
int LowDistanceClass(int metres);
int HighDistanceClass(int metres);

}  // namespace views
