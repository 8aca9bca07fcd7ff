// The database as the main window reaches it. The main window is made
// before the database form (the windows come first, then the form that
// opens the tables), so it is handed this source, which the start-up
// points at the form once it exists; until then searches find nothing.
#pragma once

#include "app/main_model.h"

namespace app {

class LateHorseSource : public HorseSource {
 public:
  void Attach(database::TDbF* db) { db_ = db; }

  void SearchHorses(bool narrow, int slot, const std::string& text, const database::SearchConditions& conditions,
                    std::vector<int>& results) override {
    if (db_ != nullptr) {
      DbHorseSource(*db_).SearchHorses(narrow, slot, text, conditions, results);
    } else {
      results.clear();
    }
  }
  void GetHorseRecord(int id, database::HorseRecord& rec) override {
    rec = {};
    if (db_ != nullptr) db_->GetHorseRecord(id, rec);
  }
  void CollectSortKeys(std::vector<int> ids, std::vector<database::SortKey>& keys, int item) override {
    keys.clear();
    if (db_ != nullptr) db_->CollectSortKeys(std::move(ids), keys, item);
  }

 private:
  database::TDbF* db_ = nullptr;
};

}  // namespace app
