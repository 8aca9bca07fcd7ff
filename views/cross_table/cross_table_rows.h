// The rows of the cross-horse table ("クロス馬集計表"), as the page and its
// web page both show them: one row per main cross horse of the horse
// shown, with its name and birth year, where in the pedigree it occurs
// (one column per grandparent's quarter, or per great-grandparent's
// eighth), the generation of each occurrence, and how often it occurs.
// Also the colour of a row's name cell, which the page and the web page
// share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database/cross_table.h"
#include "database/db_form.h"
#include "platform/canvas.h"
#include "platform/gui/option_words.h"

namespace views {

// What the table asks the database: the record of each cross horse (its
// name and birth year) and the names of the four grandparents.
class CrossHorseLookups {
 public:
  virtual ~CrossHorseLookups() = default;
  virtual void GetHorseRecord(int id, database::HorseRecord& rec) = 0;
  // CP932; "" for an unknown horse.
  virtual std::string GetNameById(int id) = 0;
};

// The look-ups through the database form.
class DbCrossHorseLookups final : public CrossHorseLookups {
 public:
  explicit DbCrossHorseLookups(const database::TDbF& db) : db_(db) {}
  void GetHorseRecord(int id, database::HorseRecord& rec) override { db_.GetHorseRecord(id, rec); }
  std::string GetNameById(int id) override { return db_.GetNameById(id); }

 private:
  const database::TDbF& db_;
};

// What the cross-horse table is drawn and exported from: the window's
// horse and its working CrossTblOptions.
struct CrossTableData {
  const database::TCrossTbl& CrossTbl;
  const database::HorseRecord& HorseRec;
  const platform::gui::OptionWords& CrossTblOptions;  // the working copy
  CrossHorseLookups& Lookups;
};

// The option word of data by name (CrossTblOptionWord).
std::int32_t Word(const CrossTableData& data, int word);

// 4 for the Blocks word 0, 8 for any other value; the page, the web page
// and their colouring all split by this one rule.
int BlockCount(const platform::gui::OptionWords& crossTblOptions);

// The number of main cross kinds, FirstGapCrossNo - 1 (never below 0): the
// table's rows.
int MainCrossKinds(const database::TCrossTbl& crossTbl);

// The total of the counts as the page and the web page write it: "%4d".
std::string TotalText(int total);

// The mark of an occurrence in generation g: for 1 to 6 "(g)" and 7 - g
// apostrophes ("(1)''''''" to "(6)'"), the nearer the more; deeper ones
// the bare number ("7").
std::string GenerationMark(int generation);

struct CrossTableRow {
  int CrossNo = 0;
  // "name(year)" of the first occurrence's horse, then "=name(year)" of
  // each other horse of this cross number (CP932).
  std::string NameText;
  int Count = 0;                        // occurrences
  std::vector<std::string> BlockTexts;  // 4 or 8, generation marks in entry order
  database::PedigreeEntry First;        // the row's first occurrence
};

// Rows 1 to MainCrossKinds, each from the entries of its cross number in
// entry order, split into blockCount (4 or 8) blocks.
std::vector<CrossTableRow> BuildCrossTableRows(const database::TCrossTbl& crossTbl, int blockCount,
                                               CrossHorseLookups& lookups);

// The colour of a row's name cell while ColourCells is set and the basis
// is the sire line (the founder of the first occurrence's tail-male line;
// a dam by her own sire line) or the chosen cross horse (the scheme
// colour for every row while ChosenMark is 0, else for row ChosenMark
// only). White for an uncoloured cell; none when the cells are not
// coloured or coloured by another basis.
std::optional<platform::Colour> SireLineOrChosenColour(const CrossTableData& data, const CrossTableRow& row);

}  // namespace views
