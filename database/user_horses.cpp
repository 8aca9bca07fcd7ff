// Registration, change and deletion of the user's own horses in "PAR2.db"
// and "QPDATA2.db", the only table writes of the program.
//
// A registration, change or deletion writes both tables as one change of
// the table layer: whatever fails or ends the program, the tables hold the
// horse as it was or as it is now, never one table changed alone. A new
// horse never takes an ID that a user horse or planned mating still names
// as sire or dam, so the children of a deleted horse never gain an
// unrelated parent.
#include <string>
#include <vector>

#include "database/db_form.h"
#include "platform/message_text.h"
#include "platform/system_reason.h"
#include "platform/text.h"

namespace database {

using platform::IdText;
using platform::Sjis;
using platform::paradox::FieldType;
using platform::paradox::FieldValues;
using platform::paradox::Table;
using platform::paradox::TableChange;
using platform::paradox::TableError;

namespace {

const std::string& Par2MissingText() {
  static const std::string text = Sjis("Par2.DB内に該当データが見つかりません。");
  return text;
}
const std::string& QpData2MissingText() {
  static const std::string text = Sjis("QPDATA2.DB内に該当データが見つかりません。");
  return text;
}
const std::string& NoFreeIdText() {
  static const std::string text = Sjis("登録できる馬の番号が残っていないため、登録できません。");
  return text;
}
const std::string& WriteFailureText() {
  static const std::string text = Sjis("テーブルに書き込めませんでした。");
  return text;
}

// Field values for table: texts by column name, each cut on a character
// boundary to its column's width; columns the table lacks are left out.
FieldValues ValuesFor(const Table& table, const std::vector<std::pair<std::string, std::string>>& texts) {
  FieldValues values;
  for (const auto& [name, text] : texts) {
    const int index = table.FieldIndex(name);
    if (index < 0) continue;
    const auto& field = table.Fields()[static_cast<std::size_t>(index)];
    std::string value = text;
    if (field.type == FieldType::Alpha) {
      value = std::string(platform::CutToBytes(text, static_cast<std::size_t>(field.size)));
    }
    values.emplace_back(name, std::move(value));
  }
  return values;
}

// The columns a registration and a change write into "QPDATA2.db".
FieldValues DataRowValues(const Table& table, const std::string& key, const std::string& name,
                          const std::string& trainer, const std::string& owner, const std::string& breeder,
                          const std::string& comment, const std::string& affiliationCode) {
  return ValuesFor(table, {{"ID", key},
                           {"NAME_SPECIAL", name},
                           {"SYOZOKU", affiliationCode},
                           {"CYOUKYOUSHI_1", trainer},
                           {"BANUSHI_1", owner},
                           {"SEISANNSYA_1", breeder},
                           {"COMMENT_3GYOU", comment}});
}

}  // namespace

void TDbF::ReportWriteFailure(const TableError& error) {
  std::string message = WriteFailureText() + "\n" + platform::PathInText(error.File());
  message += "\n" + platform::TableErrorReason(error);
  notifier_.ShowError(message);
}

int TDbF::FreeUserHorseId() const {
  // taken[id - FirstUserHorseId] for every ID that a row of either user
  // table holds or that a user horse or planned mating names as a parent.
  std::vector<bool> taken(UnknownAncestorId - FirstUserHorseId, false);
  auto take = [&](int id) {
    if (id >= FirstUserHorseId && id < UnknownAncestorId) taken[static_cast<std::size_t>(id - FirstUserHorseId)] = true;
  };
  for (std::size_t i = 0; i < ParentTable2->RowCount(); ++i) {
    auto row = ParentTable2->RowAt(i);
    take(platform::ParseIntOr(row.Text(par2Columns_.id), 0));
    take(platform::ParseIntOr(row.Text(par2Columns_.father), 0));
    take(platform::ParseIntOr(row.Text(par2Columns_.mother), 0));
  }
  const int dataId = UmaTable2->FieldIndex("ID");
  for (std::size_t i = 0; i < UmaTable2->RowCount(); ++i) {
    take(platform::ParseIntOr(UmaTable2->RowAt(i).Text(dataId), 0));
  }
  for (int parent : virtualMatings_) take(parent);
  for (std::size_t i = 0; i < taken.size(); ++i) {
    if (!taken[i]) return FirstUserHorseId + static_cast<int>(i);
  }
  return -1;
}

int TDbF::AddUserHorse(int sire, int dam, const std::string& name, const std::string& trainer,
                       const std::string& owner, const std::string& breeder, const std::string& comment,
                       const std::string& sex, const std::string& affiliationCode,
                       const std::string& birthYear) {
  const int id = FreeUserHorseId();
  if (id < 0) {
    notifier_.ShowMessage(NoFreeIdText());
    return -1;
  }
  const std::string key = IdText(id);
  try {
    TableChange change;
    change.Append(*ParentTable2, ValuesFor(*ParentTable2, {{"ID", key},
                                                           {"NAME", name},
                                                           {"SEINEN", birthYear},
                                                           {"SEIBETSU", sex},
                                                           {"CODE_FATHER1", IdText(sire)},
                                                           {"CODE_MOTHER1", IdText(dam)}}));
    change.Append(*UmaTable2, DataRowValues(*UmaTable2, key, name, trainer, owner, breeder, comment, affiliationCode));
    change.Commit();
  } catch (const TableError& error) {
    ReportWriteFailure(error);
    return -1;
  }
  IndexUserParents();
  return id;
}

int TDbF::UpdateUserHorse(int id, const std::string& name, const std::string& trainer,
                          const std::string& owner, const std::string& breeder, const std::string& comment,
                          const std::string& sex, const std::string& affiliationCode,
                          const std::string& birthYear) {
  const std::string key = IdText(id);
  auto parentRow = ParentTable2->Find(key);
  if (!parentRow) {
    notifier_.ShowMessage(Par2MissingText());
    return -1;
  }
  // Without its data row only the parent table changes: name, year and
  // sex are consistent on their own.
  auto dataRow = UmaTable2->Find(key);
  try {
    TableChange change;
    change.Update(*ParentTable2, *parentRow, ValuesFor(*ParentTable2, {{"ID", key},
                                                                       {"NAME", name},
                                                                       {"SEINEN", birthYear},
                                                                       {"SEIBETSU", sex}}));
    if (dataRow) {
      change.Update(*UmaTable2, *dataRow,
                    DataRowValues(*UmaTable2, key, name, trainer, owner, breeder, comment, affiliationCode));
    }
    change.Commit();
  } catch (const TableError& error) {
    ReportWriteFailure(error);
    return -1;
  }
  if (!dataRow) {
    notifier_.ShowMessage(QpData2MissingText());
    return -1;
  }
  return 0;
}

int TDbF::DeleteUserHorse(int id) {
  const std::string key = IdText(id);
  try {
    TableChange change;
    if (auto row = ParentTable2->Find(key)) change.Delete(*ParentTable2, *row);
    if (auto row = UmaTable2->Find(key)) change.Delete(*UmaTable2, *row);
    change.Commit();
  } catch (const TableError& error) {
    ReportWriteFailure(error);
  }
  IndexUserParents();
  return 0;
}

std::size_t TDbF::UserColumnWidth(std::string_view column) const {
  std::size_t width = 0;
  for (const Table* table : {ParentTable2.get(), UmaTable2.get()}) {
    const int index = table->FieldIndex(column);
    if (index < 0) continue;
    const auto& field = table->Fields()[static_cast<std::size_t>(index)];
    if (field.type != FieldType::Alpha) continue;
    const auto size = static_cast<std::size_t>(field.size);
    if (width == 0 || size < width) width = size;
  }
  return width;
}

}  // namespace database
