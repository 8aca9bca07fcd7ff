// Sire-line colours (see sire_line_colour.h).
#include "views/colours/sire_line_colour.h"

#include <optional>

namespace views {
namespace {

constexpr int kLastGeneration = 11;

std::optional<platform::Colour> FounderColour(std::int32_t horseId) {
  for (const SireLineFounder& founder : kSireLineFounders) {
    if (founder.HorseId == horseId) return founder.LineColour;
  }
  return std::nullopt;
}

}  // namespace

platform::Colour SireLineColour(const AncestorGrid& ancestors, int generation, int position, SireLineRule rule) {
  if (generation < 0 || generation > kLastGeneration || position < 0 || position >= database::PowersOfTwo[generation]) {
    return platform::kWhite;
  }
  if (rule == SireLineRule::Pedigree && position % 2 == 1) return platform::kWhite;
  // Each step up the tail-male line doubles the position: the sire of
  // position p is position 2p of the next generation. Generation 11 has
  // 2048 positions, so the walk never leaves the grid.
  for (int g = generation, p = position; g <= kLastGeneration; ++g, p *= 2) {
    if (std::optional<platform::Colour> colour = FounderColour(ancestors[g][p])) return *colour;
  }
  return platform::kWhite;
}

platform::Colour SireLineColour(const database::TCrossTbl& crossTable, int generation, int position,
                                SireLineRule rule) {
  return SireLineColour(crossTable.Ancestors, generation, position, rule);
}

}  // namespace views
