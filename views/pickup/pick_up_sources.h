// Where the pick-up page reads a horse from: its cross analysis (influence
// degrees, cross kinds, parents and Dosage distance classes), its display
// record, its official data row, its logic evaluation and its names.
//
// The page reaches them through PickUpSources, so its tests hand in a fake
// that records the calls; DbPickUpSources is the program's, over the
// database form, the evaluation driver and the chef-de-race list.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "database/db_form.h"
#include "engine/rule_engine.h"
#include "views/colours/chef_de_race_list.h"
#include "views/eval_data/official_data.h"

namespace engine {
class TEvalF;
}

namespace views {

// `PickUpRowCache`: what the page keeps of a horse's cross analysis, so
// paging back and forth does not build its pedigree again.
struct PickUpRowCache {
  std::array<std::int32_t, 4> Influence{};  // the four blocks' influence degrees
  std::int32_t CrossNoEnd = 0;              // one past the highest cross number
  std::int32_t SireId = 0;                  // generation 1, position 0
  std::int32_t DamId = 0;                   // generation 1, position 1
  std::int32_t BroodmareSireId = 0;         // generation 2, position 2
  std::int32_t LowClass = 0;                // `LowDistanceClass` of the Dosage range
  std::int32_t HighClass = 0;               // `HighDistanceClass`
  bool operator==(const PickUpRowCache&) const = default;
};

class PickUpSources {
 public:
  virtual ~PickUpSources() = default;
  // Builds the horse's pedigree, makes its cross analysis and Dosage and
  // keeps what the row shows of them.
  virtual PickUpRowCache Analyse(int id) = 0;
  virtual void GetHorseRecord(int id, database::HorseRecord& rec) = 0;
  virtual OfficialData ReadOfficial(int id) = 0;
  // `TEvalF::Evaluate`: 30 empty texts when the evaluation cannot run.
  virtual void Evaluate(int id, engine::ResultSlots& out) = 0;
  virtual std::string GetNameById(int id) = 0;
  // "母" and the dam's name for a planned mating, else the horse's name.
  virtual std::string GetPickUpName(int id) = 0;
  // Whether id names a horse of the tables or a planned mating of this run.
  virtual bool IsKnown(int id) = 0;
};

// The program's sources. The driver's Evaluate builds the horse's pedigree
// itself when another horse was built last, so a row whose analysis came
// from the row cache is still evaluated on its own pedigree.
class DbPickUpSources final : public PickUpSources {
 public:
  DbPickUpSources(database::TDbF& db, engine::TEvalF& driver, const ChefDeRaceList& sdList)
      : db_(db), driver_(driver), sdList_(sdList) {}
  DbPickUpSources(const DbPickUpSources&) = delete;
  DbPickUpSources& operator=(const DbPickUpSources&) = delete;

  PickUpRowCache Analyse(int id) override;
  void GetHorseRecord(int id, database::HorseRecord& rec) override { db_.GetHorseRecord(id, rec); }
  OfficialData ReadOfficial(int id) override { return ReadOfficialData(db_, id); }
  void Evaluate(int id, engine::ResultSlots& out) override;
  std::string GetNameById(int id) override { return db_.GetNameById(id); }
  std::string GetPickUpName(int id) override { return db_.GetPickUpName(id); }
  bool IsKnown(int id) override;

 private:
  database::TDbF& db_;
  engine::TEvalF& driver_;
  const ChefDeRaceList& sdList_;
};

// The pick-up window is made at start-up before the database form and the
// evaluation exist, so it is handed this source, which the start-up
// attaches to the program's sources once they exist. Before that the list
// is empty and nothing asks.
class LatePickUpSources final : public PickUpSources {
 public:
  void Attach(PickUpSources* sources) { sources_ = sources; }

  PickUpRowCache Analyse(int id) override { return sources_ ? sources_->Analyse(id) : PickUpRowCache{}; }
  void GetHorseRecord(int id, database::HorseRecord& rec) override {
    rec = {};
    if (sources_) sources_->GetHorseRecord(id, rec);
  }
  OfficialData ReadOfficial(int id) override { return sources_ ? sources_->ReadOfficial(id) : OfficialData{}; }
  void Evaluate(int id, engine::ResultSlots& out) override {
    out = {};
    if (sources_) sources_->Evaluate(id, out);
  }
  std::string GetNameById(int id) override { return sources_ ? sources_->GetNameById(id) : std::string(); }
  std::string GetPickUpName(int id) override { return sources_ ? sources_->GetPickUpName(id) : std::string(); }
  bool IsKnown(int id) override { return sources_ && sources_->IsKnown(id); }

 private:
  PickUpSources* sources_ = nullptr;
};

}  // namespace views
