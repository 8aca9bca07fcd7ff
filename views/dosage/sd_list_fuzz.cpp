// Fuzz target for the reader of "SD_Data.csv" and for what reads its
// texts: an input is the file's contents; every horse it lists is also
// placed in a pedigree whose Dosage is computed. Besides crashes and
// sanitizer reports, a finding is a kept line the rules forbid (horse 0, a
// text that is not the end of a line of the input), a look-up that does
// not give a horse's first line, colours beyond the five categories, or a
// range that is not two ordered distance steps.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <unordered_set>

#include "views/colours/chef_de_race_list.h"
#include "views/colours/sd_colours.h"
#include "views/dosage/dosage.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view contents(reinterpret_cast<const char*>(data), size);
  const views::ChefDeRaceList list = views::ChefDeRaceList::FromContents(contents);
  std::unordered_set<std::int32_t> seen;
  std::size_t searchFrom = 0;
  for (const views::ChefDeRaceEntry& entry : list.Entries()) {
    Require(entry.HorseId != 0);
    // Each text is the tail of a line of its own, in file order: it ends
    // with a line end or the input's end, and holds no line end before.
    const std::string& text = entry.Categories;
    const std::size_t newline = text.find('\n');
    Require(newline == std::string::npos || newline == text.size() - 1);
    if (newline == std::string::npos) {
      // Only the last line can lack its line end.
      Require(&entry == &list.Entries().back() && contents.ends_with(text));
    } else {
      const std::size_t at = contents.find(text, searchFrom);
      Require(at != std::string_view::npos);
      searchFrom = at + text.size();
    }
    if (seen.insert(entry.HorseId).second) Require(&list.Lookup(entry.HorseId) == &text);
    std::array<platform::Colour, views::kDosageCategoryCount> colours{};
    const int count = views::SdColours(list, entry.HorseId, colours);
    Require(count >= 0 && count <= views::kDosageCategoryCount);
  }
  Require(list.Lookup(0).empty());

  // The listed horses fill the 126 positions the profile reads, in turn.
  static const auto grid = std::make_unique<views::AncestorGrid>();
  for (auto& row : *grid) row.fill(0);
  const auto& entries = list.Entries();
  if (!entries.empty()) {
    std::size_t next = 0;
    for (int g = 1; g <= 6; ++g) {
      for (int p = 0; p < database::PowersOfTwo[g]; ++p) (*grid)[g][p] = entries[next++ % entries.size()].HorseId;
    }
  }
  const views::DosageResult dosage = views::ComputeDosage(*grid, list);
  Require(dosage.DistMin <= dosage.DistMax);
  Require(std::find(views::DistanceSteps.begin(), views::DistanceSteps.end(), dosage.DistMin) !=
          views::DistanceSteps.end());
  Require(std::find(views::DistanceSteps.begin(), views::DistanceSteps.end(), dosage.DistMax) !=
          views::DistanceSteps.end());
  return 0;
}
