// Reading the official evaluation from a data row (see official_data.h).
#include "views/eval_data/official_data.h"

#include "database/db_form.h"

namespace views {
namespace {

// One field's text; a field that cannot be read shows empty rather than
// keeping the whole sheet from being shown.
std::string FieldText(const platform::paradox::Row& row, int column) {
  try {
    return row.Text(column);
  } catch (const platform::paradox::TableError&) {
    return {};
  }
}

}  // namespace

OfficialData ReadOfficialData(const std::optional<platform::paradox::Row>& row) {
  OfficialData data;
  if (!row) return data;
  for (int k = 0; k < kOfficialColumnCount; ++k) data.Official[k] = FieldText(*row, kOfficialFirstColumn + k);
  for (int k = 0; k < kDistanceColumnCount; ++k) {
    data.Turf[k] = FieldText(*row, kTurfFirstColumn + k);
    data.Dirt[k] = FieldText(*row, kDirtFirstColumn + k);
  }
  return data;
}

OfficialData ReadOfficialData(const database::TDbF& db, int id) { return ReadOfficialData(db.FindDataRow(id)); }

}  // namespace views
