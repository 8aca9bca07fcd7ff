// The program's pick-up sources (see pick_up_sources.h).
#include "views/pickup/pick_up_sources.h"

#include <algorithm>

#include "database/cross_table.h"
#include "engine/eval_driver.h"
#include "platform/text.h"
#include "views/dosage/dosage.h"

namespace views {

PickUpRowCache DbPickUpSources::Analyse(int id) {
  db_.BuildPedigree(id);
  // A cross analysis is large; it lives only while the row is filled.
  const auto table = std::make_unique<database::TCrossTbl>(db_, platform::IdText(id));
  PickUpRowCache row;
  std::copy(table->Influence.begin(), table->Influence.end(), row.Influence.begin());
  row.CrossNoEnd = table->CrossNoEnd;
  row.SireId = table->Ancestors[1][0];
  row.DamId = table->Ancestors[1][1];
  row.BroodmareSireId = table->Ancestors[2][2];
  const DosageResult dosage = ComputeDosage(*table, sdList_);
  row.LowClass = LowDistanceClass(dosage.DistMin);
  row.HighClass = HighDistanceClass(dosage.DistMax);
  return row;
}

void DbPickUpSources::Evaluate(int id, engine::ResultSlots& out) { driver_.Evaluate(id, out); }

bool DbPickUpSources::IsKnown(int id) { return db_.IsKnownId(id); }

}  // namespace views
