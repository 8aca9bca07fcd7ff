// Chef-de-race colours: a cell of a horse on the chef-de-race list is
// painted with the colours of the Dosage categories its line names.
#pragma once

#include <array>
#include <cstdint>

#include "platform/canvas.h"
#include "views/colours/chef_de_race_list.h"

namespace views {

// Sp, Ml, Md, Cl, Lo; the evaluation sheet's Dosage bars use them too.
inline constexpr std::array<platform::Colour, kDosageCategoryCount> kDosageCategoryColours = {
    0xBDBDFF, 0xA1DAFF, 0xA3FFFF, 0xC4FFA9, 0xFFABAB};

// Puts the colours of the horse's categories, in category order, at the
// front of colours and returns how many there are (0 to 5); 0 for a horse
// that is not listed.
int SdColours(const ChefDeRaceList& list, std::int32_t horseId,
              std::array<platform::Colour, kDosageCategoryCount>& colours);

}  // namespace views
