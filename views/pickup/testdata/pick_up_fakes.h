// Test stand-ins for what the pick-up page reads: horses made up from
// their IDs, with every call recorded.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/text.h"
#include "views/pickup/pick_up_sources.h"

namespace views::testing {

// Horse id is named "H<id>", has parents id + 1, id + 2 and id + 3 and
// influence degrees id % 7 and on; records, official data and logic
// evaluations are empty unless a test sets them.
class FakePickUpSources : public PickUpSources {
 public:
  std::map<int, database::HorseRecord> records;
  std::map<int, OfficialData> official;
  std::map<int, engine::ResultSlots> logic;
  std::map<int, std::string> names;  // overrides "H<id>"
  std::vector<int> unknown;          // IDs that name no horse
  std::vector<int> analysed;
  std::vector<int> evaluated;

  static PickUpRowCache RowOf(int id) {
    PickUpRowCache row;
    for (int i = 0; i < 4; ++i) row.Influence[static_cast<std::size_t>(i)] = (id + i) % 7;
    row.CrossNoEnd = 5;
    row.SireId = id + 1;
    row.DamId = id + 2;
    row.BroodmareSireId = id + 3;
    row.LowClass = 0;
    row.HighClass = 8;
    return row;
  }

  PickUpRowCache Analyse(int id) override {
    analysed.push_back(id);
    return RowOf(id);
  }
  void GetHorseRecord(int id, database::HorseRecord& rec) override {
    const auto found = records.find(id);
    rec = found != records.end() ? found->second : database::HorseRecord{};
  }
  OfficialData ReadOfficial(int id) override {
    const auto found = official.find(id);
    return found != official.end() ? found->second : OfficialData{};
  }
  void Evaluate(int id, engine::ResultSlots& out) override {
    evaluated.push_back(id);
    const auto found = logic.find(id);
    out = found != logic.end() ? found->second : engine::ResultSlots{};
  }
  std::string GetNameById(int id) override {
    const auto found = names.find(id);
    return found != names.end() ? found->second : "H" + std::to_string(id);
  }
  std::string GetPickUpName(int id) override { return GetNameById(id); }
  bool IsKnown(int id) override { return std::find(unknown.begin(), unknown.end(), id) == unknown.end(); }
};

// A list of horses named by FakePickUpSources.
inline platform::StringList ListOf(const std::vector<int>& ids) {
  platform::StringList list;
  for (int id : ids) list.push_back({"H" + std::to_string(id), id});
  return list;
}

}  // namespace views::testing
