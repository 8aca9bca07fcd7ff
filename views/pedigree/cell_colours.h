// The colours a pedigree cell takes by the sire line of its horse or by
// the chosen cross horse; the pages and the HTML export both ask here, so
// the page and the web page agree. Colouring by chef-de-race categories
// is the pages' own (the web page has none).
#pragma once

#include <optional>

#include "database/cross_table.h"
#include "platform/canvas.h"
#include "platform/gui/option_words.h"

namespace views {

// The highlight colour of a ColourScheme value and its pale form, which
// marks the generation-gap crosses: 0 gives 0xCCCCFF / 0xF4F4FF, 1 gives
// 0xFFECCE / 0xFFF1F5, any other value 0xCCFFFF / 0xF4FFFF.
platform::Colour SchemeColour(int scheme);
platform::Colour PaleSchemeColour(int scheme);

// The colour of the cell of generation g, position p while ColourBasis is
// the sire line (the founder's colour; white for a dam or a horse of no
// founder's line) or the chosen cross horse (with ChosenMark 0 the scheme
// colour for a main cross, the pale one for a generation-gap cross; with
// a chosen mark the scheme colour for that cross only; white for the
// rest). None for any other basis.
std::optional<platform::Colour> SireLineOrChosenColour(const platform::gui::OptionWords& crossOptions,
                                                       const database::TCrossTbl& crossTbl, int generation,
                                                       int position);

}  // namespace views
