// The horse database as the rule engine asks it: data items and names
// answered by the database form.
#pragma once

#include "database/db_form.h"
#include "engine/rule_engine.h"

namespace engine {

class DbHorseData : public HorseData {
 public:
  explicit DbHorseData(const database::TDbF& db) : db_(db) {}
  int DataItemIndex(std::string_view name) const override { return db_.DataItemIndex(name); }
  double DataItemValue(int index, int horseId) const override { return db_.DataItemValue(index, horseId); }
  std::string NameByIdText(std::string_view idText) const override { return db_.GetNameByIdString(idText); }

 private:
  const database::TDbF& db_;
};

}  // namespace engine
