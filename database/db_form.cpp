// The database form: opening the five tables, the parent index, horse
// records, names, data rows and items, sort keys, planned matings and the
// whole-table walks. User-horse writes are in user_horses.cpp, the
// pedigree builder in pedigree_builder.cpp.
//
// Key searches hand back Row values, so a nested look-up (the sire's name
// while filling a record) can never move the row being read.
#include "database/db_form.h"

#include <algorithm>
#include <limits>
#include <mutex>

#include "platform/message_text.h"
#include "platform/system_reason.h"
#include "platform/text.h"

namespace database {

using platform::IdText;
using platform::Sjis;
using platform::paradox::Row;
using platform::paradox::Table;
using platform::paradox::TableError;

namespace {

constexpr int ParentIndexSize = 1000000;  // IDs 0 to 999999 in the flat index
constexpr int NotAnId = std::numeric_limits<int>::min();

const std::string& UserMark() {
  static const std::string text = Sjis("＊");
  return text;
}
const std::string& GeldingStored() {
  static const std::string text = Sjis("セ");
  return text;
}
const std::string& GeldingShown() {
  static const std::string text = Sjis("ｾﾝ");
  return text;
}
const std::string& MatingJoin() {
  static const std::string text = Sjis(" × ");
  return text;
}
const std::string& PickUpDamPrefix() {
  static const std::string text = Sjis("母");
  return text;
}
const std::string& OpenFailureText() {
  static const std::string text = Sjis("データベースのテーブルを開けませんでした。");
  return text;
}
const std::string& MissingColumnText() {
  static const std::string text = Sjis("必要な列がありません: ");
  return text;
}

// "関東" for code "0", "関西" for "1", "" for any other code.
std::string AffiliationLabel(std::string_view code) {
  static const std::string kanto = Sjis("関東");
  static const std::string kansai = Sjis("関西");
  if (code == "0") return kanto;
  if (code == "1") return kansai;
  return {};
}

std::string TextAt(const Row& row, int column) {
  return column >= 0 ? row.Text(column) : std::string();
}

// The field as text when the table has that column, else "". A memo whose
// .MB is damaged or gone reads as "": the rest of the horse's record stays
// readable, and the windows show that field empty.
std::string ColumnText(const Table& table, const Row& row, int column) {
  if (column < 0 || column >= static_cast<int>(table.Fields().size())) return {};
  try {
    return row.Text(column);
  } catch (const TableError&) {
    return {};
  }
}

// The ID a key text names when it is that ID's six-digit form, so that a
// look-up of the ID would find it; NotAnId otherwise.
int CanonicalId(std::string_view key) {
  int id = platform::ParseIntOr(key, NotAnId);
  if (id == NotAnId || IdText(id) != key) return NotAnId;
  return id;
}

// The value of six ASCII digits ending the field or followed by its NUL
// padding, the form of every ID in the parent tables; -1 for any other
// bytes, which the general parsing then reads.
int SixDigits(std::string_view raw) {
  if (raw.size() < 6 || (raw.size() > 6 && raw[6] != '\0')) return -1;
  int value = 0;
  for (std::size_t i = 0; i < 6; ++i) {
    const unsigned digit = static_cast<unsigned char>(raw[i]) - static_cast<unsigned>('0');
    if (digit > 9) return -1;
    value = value * 10 + static_cast<int>(digit);
  }
  return value;
}

// An ID column of a parent-table row read as an integer: the canonical ID
// (CanonicalId) or, for a parent, the number (ParseIntOr with fallback).
// Six digits are read straight from the record; any other text as the
// general parsing of the column's text would.
int IdColumn(const Row& row, int column, bool alpha, bool canonical, int fallback) {
  if (alpha) {
    const std::string_view raw = row.Raw(column);
    const int value = SixDigits(raw);
    if (value >= 0) return value;
    const std::string_view text = raw.substr(0, raw.find('\0'));
    return canonical ? CanonicalId(text) : platform::ParseIntOr(text, fallback);
  }
  const std::string text = row.Text(column);
  return canonical ? CanonicalId(text) : platform::ParseIntOr(text, fallback);
}

bool IsAlpha(const Table& table, int column) {
  return table.Fields()[static_cast<std::size_t>(column)].type == platform::paradox::FieldType::Alpha;
}

}  // namespace

TDbF::TDbF(const std::filesystem::path& folder, DbNotifier& notifier) : notifier_(notifier) {
  OpenTables(folder);
  // The parent index reads every row of both parent tables; the small user
  // data table is checked whole. A damaged block of theirs is reported as a
  // table that does not open. The other tables' blocks are checked when
  // they are first read.
  try {
    IndexParents();
    UmaTable2->CheckAllRows();
  } catch (const TableError& error) {
    FailToOpen(error.File(), platform::TableErrorReason(error), error.Reason());
  }
}

TDbF::~TDbF() = default;

std::string TDbF::OpenFailureMessage(const std::filesystem::path& file, const std::string& shownReason) {
  return OpenFailureText() + "\n" + platform::PathInText(file) + "\n" + shownReason;
}

void TDbF::FailToOpen(const std::filesystem::path& file, const std::string& shownReason, const std::string& reason) {
  std::string message = OpenFailureMessage(file, shownReason);
  notifier_.ShowError(message);
  throw DatabaseOpenError("cannot open " + file.string() + ": " + reason, std::move(message), file);
}

void TDbF::ReportLateDamage(const TableError& error) const {
  {
    const std::lock_guard<std::mutex> lock(lateDamageLock_);
    if (std::find(lateDamageShown_.begin(), lateDamageShown_.end(), error.File()) != lateDamageShown_.end()) return;
    lateDamageShown_.push_back(error.File());
  }
  notifier_.ShowErrorLater(OpenFailureMessage(error.File(), platform::TableErrorReason(error)));
}

std::optional<Row> TDbF::RowOrReport(const Table& table, std::size_t index) const {
  try {
    return table.RowAt(index);
  } catch (const TableError& error) {
    ReportLateDamage(error);
    return std::nullopt;
  }
}

std::optional<Row> TDbF::FindOrReport(const Table& table, std::string_view key) const {
  try {
    return table.Find(key);
  } catch (const TableError& error) {
    ReportLateDamage(error);
    return std::nullopt;
  }
}

std::optional<Row> TDbF::FindIdOrReport(const Table& table, int id) const { return FindOrReport(table, IdText(id)); }

bool TDbF::LateDamageFound() const {
  const std::lock_guard<std::mutex> lock(lateDamageLock_);
  return !lateDamageShown_.empty();
}

void TDbF::OpenTables(const std::filesystem::path& folder) {
  auto open = [&](std::string_view name) {
    try {
      return Table::Open(folder, name);
    } catch (const TableError& error) {
      FailToOpen(error.File().empty() ? folder / name : error.File(), platform::TableErrorReason(error), error.Reason());
    } catch (const std::exception& error) {
      FailToOpen(folder / name, platform::TableErrorReason(platform::paradox::TableErrorKind::Unreadable), error.what());
    }
    return std::unique_ptr<Table>();
  };
  auto require = [&](const Table& table, std::string_view column) {
    int index = table.FieldIndex(column);
    if (index < 0) FailToOpen(table.Path(), MissingColumnText() + std::string(column), "no column " + std::string(column));
    return index;
  };
  auto parentColumns = [&](const Table& table) {
    ParentColumns columns;
    columns.id = require(table, "ID");
    columns.father = require(table, "CODE_FATHER1");
    columns.mother = require(table, "CODE_MOTHER1");
    columns.name = table.FieldIndex("NAME");
    columns.seinen = table.FieldIndex("SEINEN");
    columns.sex = table.FieldIndex("SEIBETSU");
    return columns;
  };

  ParentTable = open(ParFileName);
  UmaTable = open(QpDataFileName);
  NewDataTable = open(NewDataFileName);
  ParentTable2 = open(Par2FileName);
  UmaTable2 = open(QpData2FileName);

  for (const auto& field : UmaTable->Fields()) DataItemNames.push_back(field.name + "(DB0)");
  for (const auto& field : NewDataTable->Fields()) NewDataItemNames.push_back(field.name + "(DB1)");

  parColumns_ = parentColumns(*ParentTable);
  par2Columns_ = parentColumns(*ParentTable2);
  ParIdIndex = parColumns_.id;
  FatherIndex = parColumns_.father;
  MotherIndex = parColumns_.mother;
  NameIndex = parColumns_.name;
  SeinenIndex = parColumns_.seinen;
  SexIndex = parColumns_.sex;
  DataIdIndex = require(*UmaTable, "ID");
  require(*UmaTable2, "ID");
}

// ---- the parent index ---------------------------------------------------------

void TDbF::SetParents(int id, ParentLink link, ParentSource source) {
  if (id >= 0 && id < ParentIndexSize) {
    parents_[static_cast<std::size_t>(id)] = link;
    parentSource_[static_cast<std::size_t>(id)] = source;
  } else if (source == ParentSource::None) {
    otherParents_.erase(id);
  } else {
    otherParents_[id] = link;
  }
}

namespace {

// Calls take(id, sire, dam) for every row of a parent table whose ID is
// canonical, in key order, reading the three ID columns straight from the
// records.
template <typename Take>
void ForEachParentLink(const Table& table, int idColumn, int fatherColumn, int motherColumn, Take&& take) {
  const bool idAlpha = IsAlpha(table, idColumn);
  const bool fatherAlpha = IsAlpha(table, fatherColumn);
  const bool motherAlpha = IsAlpha(table, motherColumn);
  const std::size_t count = table.RowCount();
  for (std::size_t i = 0; i < count; ++i) {
    const Row row = table.RowAt(i);
    const int id = IdColumn(row, idColumn, idAlpha, true, NotAnId);
    if (id == NotAnId) continue;
    take(id, IdColumn(row, fatherColumn, fatherAlpha, false, 0), IdColumn(row, motherColumn, motherAlpha, false, 0));
  }
}

}  // namespace

void TDbF::IndexParents() {
  parents_.assign(ParentIndexSize, ParentLink{});
  parentSource_.assign(ParentIndexSize, ParentSource::None);
  otherParents_.clear();
  ForEachParentLink(*ParentTable, parColumns_.id, parColumns_.father, parColumns_.mother,
                    [this](int id, int sire, int dam) { SetParents(id, {sire, dam}, ParentSource::Par); });
  userIndexed_.clear();
  IndexUserParents();
}

void TDbF::IndexUserParents() {
  for (int id : userIndexed_) SetParents(id, {}, ParentSource::None);
  userIndexed_.clear();
  ForEachParentLink(*ParentTable2, par2Columns_.id, par2Columns_.father, par2Columns_.mother,
                    [this](int id, int sire, int dam) {
                      // A key the shipped table also holds is found there first.
                      if (ParentTable->Find(IdText(id))) return;
                      SetParents(id, {sire, dam}, ParentSource::Par2);
                      userIndexed_.push_back(id);
                    });
}

std::pair<int, int> TDbF::ParentsOf(int id) const {
  // 999999 stands for any unknown ancestor: a row a table may hold for it
  // never gives it parents, so no cross is ever found through it.
  if (!IsKnownHorse(id)) return {0, 0};
  if (IsVirtualId(id)) return VirtualPair(id);
  if (id >= 0 && id < ParentIndexSize) {
    const ParentLink& link = parents_[static_cast<std::size_t>(id)];
    return {link.sire, link.dam};
  }
  auto found = otherParents_.find(id);
  if (found == otherParents_.end()) return {0, 0};
  return {found->second.sire, found->second.dam};
}

// ---- look-ups ------------------------------------------------------------------

std::optional<Row> TDbF::ExistsInPar(std::string_view idText) const { return FindOrReport(*ParentTable, idText); }

std::optional<Row> TDbF::ExistsInPar2(std::string_view idText) const { return FindOrReport(*ParentTable2, idText); }

bool TDbF::IsKnownId(int id) const {
  if (IsVirtualId(id)) return true;
  const std::string idText = IdText(id);
  return ExistsInPar(idText).has_value() || ExistsInPar2(idText).has_value();
}

std::optional<TDbF::ParentRow> TDbF::FindParentRow(std::string_view key) const {
  if (auto row = ExistsInPar(key)) return ParentRow{*row, &parColumns_, false};
  if (auto row = ExistsInPar2(key)) return ParentRow{*row, &par2Columns_, true};
  return std::nullopt;
}

std::optional<Row> TDbF::FindDataRow(int id) const {
  if (auto row = FindIdOrReport(*UmaTable, id)) return row;
  return FindIdOrReport(*UmaTable2, id);
}

bool TDbF::IsVirtualId(int id) const {
  if (id < VirtualIdBase) return false;
  const long long offset = static_cast<long long>(id) - VirtualIdBase;
  return offset % 2 == 0 && offset + 1 < static_cast<long long>(virtualMatings_.size());
}

std::pair<int, int> TDbF::VirtualPair(int id) const {
  if (!IsVirtualId(id)) return {0, 0};
  const std::size_t offset = static_cast<std::size_t>(id - VirtualIdBase);
  return {virtualMatings_[offset], virtualMatings_[offset + 1]};
}

int TDbF::VirtualIdForPair(int sire, int dam) {
  for (std::size_t k = 0; k + 1 < virtualMatings_.size(); k += 2) {
    if (virtualMatings_[k] == sire && virtualMatings_[k + 1] == dam) {
      return VirtualIdBase + static_cast<int>(k);
    }
  }
  virtualMatings_.push_back(sire);
  virtualMatings_.push_back(dam);
  return VirtualIdBase + static_cast<int>(virtualMatings_.size()) - 2;
}

// ---- names ---------------------------------------------------------------------

std::string TDbF::NormalizeSpaces(std::string_view text) {
  static const std::string fullWidthBlank = Sjis("　");
  std::string halfWidth;
  halfWidth.reserve(text.size());
  platform::ForEachChar(text, [&](std::string_view ch) {
    if (ch == fullWidthBlank) {
      halfWidth += ' ';
    } else {
      halfWidth += ch;
    }
  });
  // Bytes up to 0x20 are never trail bytes, so this cannot cut a character.
  while (!halfWidth.empty() && static_cast<unsigned char>(halfWidth.back()) <= 0x20) halfWidth.pop_back();
  std::string result;
  result.reserve(halfWidth.size() * 2);
  for (char c : halfWidth) {
    if (c == ' ') {
      result += fullWidthBlank;
    } else {
      result += c;
    }
  }
  return result;
}

// The name of a horse of the parent tables only; planned matings are not
// resolved here, so a pair naming a planned mating cannot recurse.
std::string TDbF::PlainName(int id) const {
  auto found = FindParentRow(IdText(id));
  if (!found) return {};
  return NormalizeSpaces(TextAt(found->row, found->columns->name));
}

std::string TDbF::NameOfPlannedMating(int id) const {
  auto [sire, dam] = VirtualPair(id);
  return NormalizeSpaces(PlainName(sire)) + MatingJoin() + NormalizeSpaces(PlainName(dam));
}

std::string TDbF::GetNameByIdString(std::string_view idText) const {
  int id = platform::ParseIntOr(idText, 0);
  if (IsVirtualId(id)) return NameOfPlannedMating(id);
  return PlainName(id);
}

std::string TDbF::GetNameById(int id) const { return GetNameByIdString(IdText(id)); }

std::string TDbF::GetPickUpName(int id) const {
  if (IsVirtualId(id)) return PickUpDamPrefix() + GetNameById(VirtualPair(id).second);
  return PlainName(id);
}

std::string TDbF::GetSireName(std::string_view idText) const {
  auto found = FindParentRow(idText);
  if (!found) return {};
  return GetNameByIdString(TextAt(found->row, found->columns->father));
}

// ---- the horse record ----------------------------------------------------------

void TDbF::GetHorseRecord(int id, HorseRecord& rec) const {
  for (std::string& slot : rec) slot.clear();
  if (IsVirtualId(id)) {
    rec[0] = NameOfPlannedMating(id);
    return;
  }

  if (auto found = FindParentRow(IdText(id))) {
    const ParentColumns& columns = *found->columns;
    // Every column is read from the row before the nested name look-ups.
    const std::string sex = TextAt(found->row, columns.sex);
    const std::string father = TextAt(found->row, columns.father);
    const std::string mother = TextAt(found->row, columns.mother);
    rec[0] = TextAt(found->row, columns.name);
    rec[1] = found->userTable ? UserMark() : std::string();
    rec[2] = TextAt(found->row, columns.seinen);
    rec[3] = sex == GeldingStored() ? GeldingShown() : sex;
    rec[4] = GetNameByIdString(father);
    rec[5] = GetNameByIdString(mother);
    rec[6] = GetSireName(mother);
  }

  const Table* table = UmaTable.get();
  std::optional<Row> data = FindIdOrReport(*table, id);
  if (!data) {
    table = UmaTable2.get();
    data = FindIdOrReport(*table, id);
  }
  if (data) {
    rec[7] = ColumnText(*table, *data, DataColumnTrainer);
    rec[8] = AffiliationLabel(ColumnText(*table, *data, DataColumnSyozoku));
    rec[9] = ColumnText(*table, *data, DataColumnOwner);
    rec[10] = ColumnText(*table, *data, DataColumnBreeder);
    rec[11] = ColumnText(*table, *data, DataColumnKachiagari);
    rec[12] = ColumnText(*table, *data, DataColumnShortComment);
    rec[13] = ColumnText(*table, *data, DataColumnDetailedComment);
    rec[14] = ColumnText(*table, *data, DataColumnBunnrui);
  }

  if (platform::ParseIntOr(rec[2], 0) <= 1111) rec[2].clear();
}

// ---- data items ------------------------------------------------------------------

int TDbF::DataItemIndex(std::string_view name) const {
  for (std::size_t i = 0; i < DataItemNames.size(); ++i) {
    if (platform::EqualsIgnoringCase(DataItemNames[i], name)) return static_cast<int>(i);
  }
  for (std::size_t i = 0; i < NewDataItemNames.size(); ++i) {
    if (platform::EqualsIgnoringCase(NewDataItemNames[i], name)) return 1000 + static_cast<int>(i);
  }
  return -1;
}

double TDbF::DataItemValue(int item, int id) const {
  if (item < 0) return 0.0;
  if (item == 0) return static_cast<double>(id);
  const Table& table = item < 1000 ? *UmaTable : *NewDataTable;
  const int column = item < 1000 ? item : item - 1000;
  if (column >= static_cast<int>(table.Fields().size())) return 0.0;
  auto row = FindIdOrReport(table, id);
  if (!row) return 0.0;
  try {
    return platform::LeadingNumber(row->Text(column));
  } catch (const TableError& error) {
    ReportLateDamage(error);  // a memo whose .MB is damaged
    return 0.0;
  }
}

// ---- whole-table walks -------------------------------------------------------------

void TDbF::CollectOffspring(int id, std::vector<int>& out) const {
  const std::string key = IdText(id);
  auto walk = [&](const Table& table, const ParentColumns& columns) {
    for (std::size_t i = 0; i < table.RowCount(); ++i) {
      const std::optional<Row> read = RowOrReport(table, i);
      if (!read) break;
      const Row& row = *read;
      if (row.Text(columns.father) == key || row.Text(columns.mother) == key) {
        out.push_back(platform::ParseIntOr(row.Text(columns.id), 0));
      }
    }
  };
  walk(*ParentTable, parColumns_);
  walk(*ParentTable2, par2Columns_);
  for (std::size_t k = 0; k + 1 < virtualMatings_.size(); k += 2) {
    if (virtualMatings_[k] == id || virtualMatings_[k + 1] == id) {
      out.push_back(VirtualIdBase + static_cast<int>(k));
    }
  }
}

void TDbF::GetAllIds(std::vector<int>& out, bool userTable) const {
  const Table& table = userTable ? *ParentTable2 : *ParentTable;
  const ParentColumns& columns = userTable ? par2Columns_ : parColumns_;
  for (std::size_t i = 0; i < table.RowCount(); ++i) {
    const std::optional<Row> row = RowOrReport(table, i);
    if (!row) break;
    out.push_back(platform::ParseIntOr(row->Text(columns.id), 0));
  }
}

void TDbF::CollectSortKeys(std::vector<int> ids, std::vector<SortKey>& keys, int item) const {
  if (ids.empty()) return;
  std::sort(ids.begin(), ids.end());
  const std::size_t first = keys.size();
  keys.reserve(first + ids.size());
  for (int id : ids) keys.push_back({std::string(), id});
  std::vector<bool> found(ids.size(), false);

  // Merges one table's key-order walk against the sorted IDs. Every ID
  // keeps its one key; an ID the table lacks is passed over, never stalls
  // the walk. A row fills only keys no earlier table filled.
  auto merge = [&](const Table& table, int idColumn, auto&& fill) {
    std::size_t cursor = 0;
    for (std::size_t i = 0; i < table.RowCount() && cursor < ids.size(); ++i) {
      std::optional<Row> read = RowOrReport(table, i);
      if (!read) break;  // a damaged table's remaining keys stay empty
      const Row& row = *read;
      const int rowId = platform::ParseIntOr(row.Text(idColumn), -1);
      while (cursor < ids.size() && ids[cursor] < rowId) ++cursor;
      for (; cursor < ids.size() && ids[cursor] == rowId; ++cursor) {
        if (!found[cursor]) {
          found[cursor] = true;
          keys[first + cursor].Text = fill(table, row);
        }
      }
    }
  };

  if (item >= 0 && item <= 6) {
    auto parentKey = [&](const ParentColumns& columns, bool userTable) {
      return [&columns, userTable, item](const Table&, const Row& row) -> std::string {
        switch (item) {
          case 0: return TextAt(row, columns.name);
          case 1: return userTable ? UserMark() : std::string();
          case 2: return TextAt(row, columns.seinen);
          case 3: return TextAt(row, columns.sex);
          case 4: return TextAt(row, columns.father);
          default: return TextAt(row, columns.mother);
        }
      };
    };
    merge(*ParentTable, parColumns_.id, parentKey(parColumns_, false));
    merge(*ParentTable2, par2Columns_.id, parentKey(par2Columns_, true));
    if (item >= 4) {
      for (std::size_t i = 0; i < ids.size(); ++i) {
        if (!found[i]) continue;
        std::string& text = keys[first + i].Text;
        text = item == 6 ? GetSireName(text) : GetNameByIdString(text);
      }
    }
  } else if (item >= 7 && item <= 11) {
    auto dataKey = [item](const Table& table, const Row& row) -> std::string {
      switch (item) {
        case 7: return ColumnText(table, row, DataColumnTrainer);
        case 8: return AffiliationLabel(ColumnText(table, row, DataColumnSyozoku));
        case 9: return ColumnText(table, row, DataColumnOwner);
        case 10: return ColumnText(table, row, DataColumnBreeder);
        default: return ColumnText(table, row, DataColumnKachiagari);
      }
    };
    merge(*UmaTable, DataIdIndex, dataKey);
    merge(*UmaTable2, UmaTable2->FieldIndex("ID"), dataKey);
  }
}

}  // namespace database
