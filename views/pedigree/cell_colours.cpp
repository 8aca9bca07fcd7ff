// Sire-line and chosen-cross colours of a pedigree cell.
#include "views/pedigree/cell_colours.h"

#include <array>

#include "views/colours/sire_line_colour.h"

namespace views {
namespace {

using platform::gui::CrossOptionWord;

// The pale forms of the three schemes, indexed by SchemeIndex just as kSchemeColours is, so a
// scheme's full and pale colours always come from the same slot.
constexpr std::array<platform::Colour, 3> kPaleSchemeColours = {0xF4F4FF, 0xFFF1F5, 0xF4FFFF};

// Any scheme word other than 0 or 1 folds into slot 2, so a negative or large word stays inside
// the three-entry tables; for example, scheme 7 gives slot 2.
std::size_t SchemeIndex(int scheme) { return scheme == 0 || scheme == 1 ? static_cast<std::size_t>(scheme) : 2; }

}  // namespace

platform::Colour SchemeColour(int scheme) { return platform::gui::kSchemeColours[SchemeIndex(scheme)]; }
platform::Colour PaleSchemeColour(int scheme) { return kPaleSchemeColours[SchemeIndex(scheme)]; }

std::optional<platform::Colour> SireLineOrChosenColour(const platform::gui::OptionWords& crossOptions,
                                                       const database::TCrossTbl& crossTbl, int generation,
                                                       int position) {
  switch (crossOptions[CrossOptionWord::ColourBasis]) {
    case platform::gui::BySireLine:
      return SireLineColour(crossTbl, generation, position, SireLineRule::Pedigree);
    case platform::gui::ByChosenCross: {
      const int scheme = crossOptions[CrossOptionWord::ColourScheme];
      const int chosen = crossOptions[CrossOptionWord::ChosenMark];
      const int crossNo = crossTbl.CrossNos[static_cast<std::size_t>(generation)][static_cast<std::size_t>(position)];
      // A chosen mark overrides the main/gap split: only cells whose cross number equals it take
      // the scheme colour. For example, with mark 3 only cross-3 cells are coloured.
      if (chosen != platform::gui::kNoChosenMark) return crossNo == chosen ? SchemeColour(scheme) : platform::kWhite;
      if (crossNo < 1) return platform::kWhite;
      // Main crosses are numbered below FirstGapCrossNo and generation-gap crosses from it up;
      // with FirstGapCrossNo 4, cross 3 gets the full colour and cross 4 the pale one.
      return crossNo < crossTbl.FirstGapCrossNo ? SchemeColour(scheme) : PaleSchemeColour(scheme);
    }
    default:
      return std::nullopt;
  }
}

}  // namespace views
