/*
 * Checks that SdColours gives a horse's Dosage colours in category order however its text orders
 * the tags, and that an unlisted horse, horse 0, upper-case tags or a text without tags give no
 * colours.
 */
#include "views/colours/sd_colours.h"

#include <gtest/gtest.h>

#include <vector>

namespace views {
namespace {

std::vector<platform::Colour> ColoursOf(const ChefDeRaceList& list, std::int32_t id) {
  std::array<platform::Colour, kDosageCategoryCount> colours{};
  const int count = SdColours(list, id, colours);
  // Only the first count slots are compared, so the zeroed slots past them never reach the
  // expectation.
  return {colours.begin(), colours.begin() + count};
}

TEST(SdColours, CategoriesComeInCategoryOrderWhateverTheTextsOrder) {
  const ChefDeRaceList list = ChefDeRaceList::FromContents(
      "ID,name,cat\r\n"
      "12,x,sp ml\r\n"
      "30,x,lo md\r\n"
      "12,x,cl\r\n"
      "40,x,lo/cl/md/ml/sp\r\n"
      "41,x,SP\r\n"
      "42,x,-\r\n");
  const std::vector<std::pair<std::int32_t, std::vector<platform::Colour>>> cases = {
      {12, {0xBDBDFF, 0xA1DAFF}},  // the first of two lines for 12
      {30, {0xA3FFFF, 0xFFABAB}},
      {40, {0xBDBDFF, 0xA1DAFF, 0xA3FFFF, 0xC4FFA9, 0xFFABAB}},
      {41, {}},
      {42, {}},
      {0, {}},
      {77, {}},
  };
  for (const auto& [id, expected] : cases) EXPECT_EQ(ColoursOf(list, id), expected) << id;
}

}  // namespace
}  // namespace views
