// Chef-de-race colours (see sd_colours.h).
#include "views/colours/sd_colours.h"

namespace views {

// Goes through the categories in their fixed order rather than the text's, so "lo md" yields Md's
// colour before Lo's.
int SdColours(const ChefDeRaceList& list, std::int32_t horseId,
              std::array<platform::Colour, kDosageCategoryCount>& colours) {
  const std::string& text = list.Lookup(horseId);
  int count = 0;
  for (int category = 0; category < kDosageCategoryCount; ++category) {
    if (HasDosageCategory(text, category)) {
      // count only grows on a match, so matches pack at the front; slots from count on keep
      // whatever the caller left there.
      colours[static_cast<std::size_t>(count++)] = kDosageCategoryColours[category];
    }
  }
  return count;
}

}  // namespace views
