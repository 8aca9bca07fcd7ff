// The mark box's items from a cross analysis.
#include "views/options/mark_box.h"

#include <algorithm>

#include "database/cross_table.h"
#include "platform/text.h"

namespace views {
namespace {

constexpr const char* kNoMark = "指定なし";

}  // namespace

std::vector<std::string> MarkBoxItems(const database::TCrossTbl* crossTbl, const NameById& nameById) {
  std::vector<std::string> items{platform::Sjis(kNoMark)};
  if (crossTbl == nullptr) return items;

  // The horses of each main cross in entry order, each ID once. One pass
  // over the main-cross entries serves every cross number.
  const int crossCount = std::max(0, crossTbl->FirstGapCrossNo - 1);
  std::vector<std::vector<int>> horses(static_cast<std::size_t>(crossCount));
  const int mainCount = std::clamp(crossTbl->MainCount, 0, static_cast<int>(crossTbl->Entries.size()));
  for (int i = 0; i < mainCount; ++i) {
    const database::PedigreeEntry& entry = crossTbl->Entries[static_cast<std::size_t>(i)];
    if (entry.CrossNo < 1 || entry.CrossNo > crossCount) continue;
    auto& ids = horses[static_cast<std::size_t>(entry.CrossNo - 1)];
    if (std::find(ids.begin(), ids.end(), entry.HorseId) == ids.end()) ids.push_back(entry.HorseId);
  }

  for (const auto& ids : horses) {
    std::string text;
    for (std::size_t k = 0; k < ids.size(); ++k) {
      if (k > 0) text += '=';
      text += nameById ? nameById(ids[k]) : std::string();
    }
    items.push_back(std::move(text));
  }
  return items;
}

}  // namespace views
