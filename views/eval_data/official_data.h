// The official evaluation stored with a horse, as the evaluation sheet and
// the pick-up list read it from the horse's data row ("QPDATA.db", else
// "QPDATA2.db"): the 26 evaluation columns in the slot layout of the logic
// evaluation, and the turf and dirt distance aptitude codes of the nine
// distance columns.
//
// The columns are read by position, the order the data tables have always
// had, not by name. A field that cannot be read (a damaged or missing memo
// file, a table with fewer columns) reads as empty text: the sheet is still
// shown, with that field blank.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "engine/rule_engine.h"
#include "platform/paradox_table.h"
#include "views/eval_data/eval_texts.h"

namespace database {
class TDbF;
}

namespace views {

using DistanceCodes = std::array<std::string, kDistanceColumnCount>;

// Data row positions: `HYOUKA` to `SEICYOU_TANPYOU` give slots 0 to 25,
// `SHIBA_5F` to `SHIBA_16F` the turf codes, `DIRT_5F` to `DIRT_16F` the
// dirt codes.
inline constexpr int kOfficialFirstColumn = 13;
inline constexpr int kOfficialColumnCount = 26;
inline constexpr int kTurfFirstColumn = 39;
inline constexpr int kDirtFirstColumn = 48;

struct OfficialData {
  DistanceCodes Turf;
  DistanceCodes Dirt;
  // Slots 0 to 25 from the row; 26 to 29 always empty.
  engine::ResultSlots Official;
};

// The official data of a data row; all 44 texts empty when there is none.
OfficialData ReadOfficialData(const std::optional<platform::paradox::Row>& row);
// The same for a horse: its data row as the database form finds it
// (planned matings and unknown IDs have none).
OfficialData ReadOfficialData(const database::TDbF& db, int id);

}  // namespace views
