// Sire-line colours: a pedigree or cross-horse table cell can be coloured by
// the founder of the tail-male line its horse descends from, one colour for
// each of twenty founders, white for a horse of no founder's line.
#pragma once

#include <array>
#include <cstdint>

#include "database/cross_table.h"
#include "platform/canvas.h"
#include "views/colours/ancestor_grid.h"

namespace views {

struct SireLineFounder {
  std::int32_t HorseId;
  platform::Colour LineColour;
};

// The first four founders are greys, the others pastel colours. The order
// only matters for ties, which distinct IDs cannot have.
inline constexpr std::array<SireLineFounder, 20> kSireLineFounders = {{
    {2087, 0xF8F8F8}, {312, 0xEAEAEA}, {1396, 0xDDDDDD}, {66, 0xC0C0C0},   {97, 0xFFCCFF},
    {800, 0xFF99FF},  {1271, 0xCC99FF}, {1062, 0xCCCCFF}, {542, 0x9999FF},  {12, 0x99CCFF},
    {1663, 0xCCFFFF}, {686, 0x99FFFF},  {1108, 0xCCFFCC}, {30, 0x99FFCC},   {4, 0x99FF99},
    {310, 0xCCFF99},  {99, 0xFFFFCC},   {101, 0xFFECCC},  {871, 0xFFCC99},  {600, 0xFFCC66},
}};

// The pedigree table colours only sires: a dam's cell stays white there.
// The cross-horse table colours a dam by her own sire line.
enum class SireLineRule { Pedigree, CrossHorseTable };

// The colour of the founder whose line the ancestor at (generation,
// position) descends from: the ancestor itself, then its sire, its sire's
// sire and so on up to generation 11; white when none is a founder, and for
// a position outside the grid.
platform::Colour SireLineColour(const AncestorGrid& ancestors, int generation, int position, SireLineRule rule);
platform::Colour SireLineColour(const database::TCrossTbl& crossTable, int generation, int position, SireLineRule rule);

}  // namespace views
