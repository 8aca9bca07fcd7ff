// How often the crosses of a pedigree occur, by block and by generation,
// as the pedigree pages print them beside the influence circles and under
// the generation labels.
#pragma once

#include <array>

#include "database/cross_table.h"

namespace views {

struct CrossCounts {
  std::array<int, 4> Blocks{};        // the four grandparents' quarters
  std::array<int, 12> Generations{};  // index 1 to 11
};

// Every occurrence of a main or generation-gap cross (an entry with a cross
// number above 0), of any generation, counts once in its block and once in
// its generation. An entry whose generation or position lies outside the
// pedigree counts nowhere.
CrossCounts CountCrossOccurrences(const database::TCrossTbl& crossTbl);

}  // namespace views
