// The database as the display windows reach it.
//
// The display windows are made at start-up before the database form (the
// windows first, then the form that opens the tables), so each is handed
// one LateDisplaySource, which the start-up attaches to the form once it
// exists. Every display window (pedigree table, cross-horse table, and the
// evaluation sheet and pick-up list after them) reaches the form this way.
// Before the form is attached no horse can be chosen, and the source
// answers with nothing.
#pragma once

#include <memory>
#include <string>

#include "database/cross_table.h"
#include "database/db_form.h"
#include "platform/text.h"

namespace views {

class DisplaySource {
 public:
  virtual ~DisplaySource() = default;
  // Builds the horse's pedigree into the form's cache.
  virtual void BuildPedigree(int id) = 0;
  // A new cross analysis of the horse whose pedigree was built last; null
  // before the form exists.
  virtual std::unique_ptr<database::TCrossTbl> CrossAnalysis(int id) = 0;
  virtual void GetHorseRecord(int id, database::HorseRecord& rec) = 0;
  // "" when the horse is unknown.
  virtual std::string GetNameById(int id) = 0;
  // Whether id names a horse of the tables or a planned mating of the run.
  virtual bool IsKnown(int id) = 0;
  // The form itself, for the pages' own look-ups; null before it exists.
  virtual database::TDbF* Database() = 0;
};

class LateDisplaySource final : public DisplaySource {
 public:
  void Attach(database::TDbF* db) { db_ = db; }

  void BuildPedigree(int id) override {
    if (db_ != nullptr) db_->BuildPedigree(id);
  }
  std::unique_ptr<database::TCrossTbl> CrossAnalysis(int id) override {
    if (db_ == nullptr) return nullptr;
    return std::make_unique<database::TCrossTbl>(*db_, platform::IdText(id));
  }
  void GetHorseRecord(int id, database::HorseRecord& rec) override {
    rec = {};
    if (db_ != nullptr) db_->GetHorseRecord(id, rec);
  }
  std::string GetNameById(int id) override { return db_ != nullptr ? db_->GetNameById(id) : std::string(); }
  bool IsKnown(int id) override { return db_ != nullptr && db_->IsKnownId(id); }
  database::TDbF* Database() override { return db_; }

 private:
  database::TDbF* db_ = nullptr;
};

}  // namespace views
