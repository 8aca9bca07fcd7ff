// The birth-year gate of the evaluation sheet: while `BirthYearRestriction`
// is set, the logic evaluation is withheld from horses born before 1990
// and from planned matings whose sire or dam was born before 1970. A
// missing or unreadable year counts as 0, so such horses (and a planned
// mating's missing parent) are withheld too.
#pragma once

#include <functional>
#include <string>

#include "database/cross_table.h"
#include "database/db_form.h"

namespace views {

inline constexpr int kRestrictedBornBefore = 1990;
inline constexpr int kRestrictedParentsBornBefore = 1970;

struct GateResult {
  bool Blocked = false;
  std::string Message;  // CP932; the notice shown for a withheld horse
};

// Fetches the display record of a horse.
using RecordOf = std::function<void(int id, database::HorseRecord& rec)>;

// The gate for horse id with its record rec. A planned mating's parents
// are the cross analysis's generation 1 (null: none, so withheld); the
// dam's record is fetched only when the sire's year passes.
GateResult ApplyBirthYearGate(bool restriction, int id, const database::HorseRecord& rec,
                              const database::TCrossTbl* crossTbl, const RecordOf& recordOf);

}  // namespace views
