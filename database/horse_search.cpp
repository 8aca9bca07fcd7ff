// The passes of the horse search: data pass, name pass, offspring and
// broodmare-sire passes, then the combination and the narrowing.
#include "database/horse_search.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

#include "database/db_form.h"
#include "platform/text.h"

namespace database {
namespace {

using platform::paradox::Row;
using platform::paradox::Table;

// Working lists get room for a whole database up front.
constexpr std::size_t kListRoom = 131072;

enum class TextTest { Contains, Exact, Prefix, Suffix };

// Modes 1, 4 and 6 compare exactly; 2 and 7 test the start of the name; 3 and 8 test its end; 0, 5
// and any other mode test for containment.
TextTest TestOfMode(int mode) {
  switch (mode) {
    case 1: case 4: case 6: return TextTest::Exact;
    case 2: case 7: return TextTest::Prefix;
    case 3: case 8: return TextTest::Suffix;
    default: return TextTest::Contains;
  }
}

// An empty text is found nowhere.
bool Found(std::string_view field, std::string_view text) {
  return !text.empty() && platform::ContainsText(field, text);
}

bool PassesTextTest(TextTest test, const std::string& name, const std::string& text) {
  switch (test) {
    case TextTest::Contains:
      return Found(name, text);
    case TextTest::Exact:
      // Only the name is normalised, so a text with doubled or trailing spaces never matches
      // exactly.
      return TDbF::NormalizeSpaces(name) == text;
    case TextTest::Prefix:
      return !text.empty() && platform::FindText(name, text) == 0;
    case TextTest::Suffix:
      // Ends with the text once trailing blanks are gone: the text followed
      // by a carriage return must be found in the normalised name followed
      // by one.
      return Found(name, text) && Found(TDbF::NormalizeSpaces(name) + '\r', text + '\r');
  }
  // Reached only for a value outside the four enumerators.
  return false;
}

bool HasCharacter(std::string_view text) {
  // Bytes above 0x20 count as characters, including the high bytes of multibyte text. A text of
  // only blanks or control bytes counts as no text.
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) > 0x20; });
}

// Column positions of one table, by name; -1 where a column is missing
// (its texts then read as empty).
struct Columns {
  int id = -1;
  int name = -1;
  int year = -1;
  int sex = -1;
  int sire = -1;
  int dam = -1;
  int winDate = -1;
  int trainer = -1;
  int owner = -1;
  int breeder = -1;
};

Columns ColumnsOf(const Table* table) {
  Columns columns;
  if (table == nullptr) return columns;
  columns.id = table->FieldIndex("ID");
  columns.name = table->FieldIndex("NAME");
  columns.year = table->FieldIndex("SEINEN");
  columns.sex = table->FieldIndex("SEIBETSU");
  columns.sire = table->FieldIndex("CODE_FATHER1");
  columns.dam = table->FieldIndex("CODE_MOTHER1");
  columns.winDate = table->FieldIndex("KACHIAGARI");
  columns.trainer = table->FieldIndex("CYOUKYOUSHI_1");
  columns.owner = table->FieldIndex("BANUSHI_1");
  columns.breeder = table->FieldIndex("SEISANNSYA_1");
  return columns;
}

// A missing column reads as empty text. For example, with a sex filter active, every row of a
// table without SEIBETSU fails PassesSex.
std::string TextOf(const Row& row, int column) { return column < 0 ? std::string() : row.Text(column); }

// Calls visit(row, columns) for every row of the table in key order.
template <typename Visit>
void Walk(const Table* table, Visit&& visit) {
  // A missing table contributes no rows.
  if (table == nullptr) return;
  const Columns columns = ColumnsOf(table);
  const std::size_t count = table->RowCount();
  for (std::size_t i = 0; i < count; ++i) visit(table->RowAt(i), columns);
}

// Decodes the conditions once in the constructor; Run then chains the passes.
class Search {
 public:
  Search(bool narrow, int slot, std::string_view text, const SearchConditions& conditions)
      : narrow_(narrow), userOnly_(slot == UserHorseSlot), mode_(conditions.MatchMode),
        text_(platform::FoldCase(text)) {
    hasText_ = HasCharacter(text_);
    // Mask 7 has all three bits set, so sex is not filtered at all.
    sexFree_ = conditions.SexMask == 7;
    if (conditions.SexMask & 1) allowedSex_ += platform::Sjis("牡");
    if (conditions.SexMask & 2) allowedSex_ += platform::Sjis("牝");
    if (conditions.SexMask & 4) allowedSex_ += platform::Sjis("セ");
    // When no bit is set, only a row whose sex text occurs in this single mark passes.
    if (allowedSex_.empty()) allowedSex_ = platform::Sjis("＊");
    yearFrom_ = platform::LeadingInt(conditions.BirthYearFrom);
    yearTo_ = platform::LeadingInt(conditions.BirthYearTo);
    dateFrom_ = platform::LeadingInt(conditions.WinDateFrom);
    dateTo_ = platform::LeadingInt(conditions.WinDateTo);
    // Whether a range is in force is decided before an open upper end is
    // widened.
    yearInForce_ = yearFrom_ != 0 || yearTo_ != 0;
    dateInForce_ = dateFrom_ != 0 || dateTo_ != 0;
    // An open upper end is widened, while an open lower end stays 0. For example, "1990" to ""
    // tests 1990..9999.
    if (yearTo_ == 0) yearTo_ = 9999;
    if (dateTo_ == 0) dateTo_ = 99999999;
  }

  std::vector<int> Run(const SearchTables& tables, std::vector<int> current) {
    std::vector<int> data;
    // The data pass is needed for a trainer, owner or breeder text (mode 9 and above) or for a
    // win-date range.
    const bool dataPass = (hasText_ && mode_ >= 9) || dateInForce_;
    if (dataPass) {
      data.reserve(kListRoom);
      // A user-only search reads only the second data table.
      if (!userOnly_) DataPass(tables.Data, data);
      DataPass(tables.Data2, data);
    }
    if (mode_ >= 9) hasText_ = false;  // the text was for the data pass
    // With no text, m is 0, and NamePass then applies no name test.
    const int m = hasText_ ? mode_ : 0;

    // The name pass is skipped only when it could add no limit: no name text, no sex filter and no
    // year range.
    const bool namePass = !(dataPass && !hasText_ && sexFree_ && !yearInForce_);
    std::vector<int> names;
    if (namePass) {
      names.reserve(kListRoom);
      const bool testsHere = m <= 3;  // for 4 to 8 they apply to the later passes' horses
      // For modes 4 to 8, the main table is still walked in a user-only search, because a named
      // parent may be a main-table horse while its offspring are limited to the second table in
      // the later passes.
      if (!(userOnly_ && m <= 3)) NamePass(tables.Parent, m, testsHere, names);
      NamePass(tables.Parent2, m, testsHere, names);
      if (m == 4) names = OffspringPass(tables, names);
      if (m >= 5 && m <= 8) names = BroodmareSirePass(tables, names);
    }

    std::vector<int> result;
    if (dataPass && !namePass) {
      result = std::move(data);
    } else if (dataPass) {
      // IntersectAscending needs both lists to be ascending.
      result = IntersectAscending(names, data);
    } else {
      result = std::move(names);
    }
    if (narrow_) {
      // Narrowing compares absolute values, so a negative entry in the current list matches its
      // positive ID. The list is sorted first to meet the intersection's precondition.
      for (int& id : current) id = std::abs(id);
      std::sort(current.begin(), current.end());
      result = IntersectAscending(result, current);
    }
    return result;
  }

 private:
  bool PassesSex(const Row& row, const Columns& columns) const {
    if (sexFree_) return true;
    const std::string sex = TextOf(row, columns.sex);
    return Found(allowedSex_, sex);
  }
  bool PassesYear(const Row& row, const Columns& columns) const {
    if (!yearInForce_) return true;
    // A missing or non-numeric year reads as 0, so it fails any range with a lower end above 0.
    const int year = platform::LeadingInt(TextOf(row, columns.year));
    return year >= yearFrom_ && year <= yearTo_;
  }
  bool PassesDate(const Row& row, const Columns& columns) const {
    if (!dateInForce_) return true;
    const int date = platform::ParseIntOr(TextOf(row, columns.winDate), -1);
    // When a date range is in force, a win date that cannot be parsed reads as -1 and is excluded,
    // even when the lower end is 0.
    return date >= 0 && date >= dateFrom_ && date <= dateTo_;
  }
  static int IdOf(const Row& row, int column) { return platform::LeadingInt(TextOf(row, column)); }

  void DataPass(const Table* table, std::vector<int>& out) const {
    Walk(table, [&](const Row& row, const Columns& columns) {
      if (mode_ >= 9) {
        // Mode 9 searches trainers, mode 10 owners, and any higher mode breeders.
        const int column = mode_ == 9 ? columns.trainer : mode_ == 10 ? columns.owner : columns.breeder;
        if (!Found(platform::FoldCase(TextOf(row, column)), text_)) return;
      }
      // Sex and birth year are not tested here; they are applied by the name pass when it runs.
      if (!PassesDate(row, columns)) return;
      out.push_back(IdOf(row, columns.id));
    });
  }

  void NamePass(const Table* table, int m, bool testsHere, std::vector<int>& out) const {
    const TextTest test = TestOfMode(m);
    Walk(table, [&](const Row& row, const Columns& columns) {
      if (hasText_ && !PassesTextTest(test, platform::FoldCase(TextOf(row, columns.name)), text_)) return;
      if (testsHere && (!PassesSex(row, columns) || !PassesYear(row, columns))) return;
      out.push_back(IdOf(row, columns.id));
    });
  }

  std::vector<int> OffspringPass(const SearchTables& tables, const std::vector<int>& parents) const {
    const std::unordered_set<int> named(parents.begin(), parents.end());
    std::vector<int> out;
    out.reserve(kListRoom);
    auto visit = [&](const Row& row, const Columns& columns) {
      // A row is kept when either its sire or its dam is a named horse. Sex and year are then
      // tested on the child, not on the parent.
      const bool child = named.count(IdOf(row, columns.sire)) > 0 || named.count(IdOf(row, columns.dam)) > 0;
      if (child && PassesSex(row, columns) && PassesYear(row, columns)) out.push_back(IdOf(row, columns.id));
    };
    if (!userOnly_) Walk(tables.Parent, visit);
    Walk(tables.Parent2, visit);
    return out;
  }

  std::vector<int> BroodmareSirePass(const SearchTables& tables, const std::vector<int>& sires) const {
    const std::unordered_set<int> named(sires.begin(), sires.end());
    std::unordered_set<int> daughters;  // the named horses' offspring of either sex
    auto byNamedSire = [&](const Row& row, const Columns& columns) {
      if (named.count(IdOf(row, columns.sire)) > 0) daughters.insert(IdOf(row, columns.id));
    };
    // The first walk covers both tables even in a user-only search, because the daughter may be
    // recorded in either one.
    Walk(tables.Parent, byNamedSire);
    Walk(tables.Parent2, byNamedSire);
    std::vector<int> out;
    out.reserve(kListRoom);
    auto byDaughter = [&](const Row& row, const Columns& columns) {
      // The second walk keeps grandchildren through a daughter. For example, if 101 is named, 202
      // has sire 101 and 303 has dam 202, then 303 is listed.
      if (daughters.count(IdOf(row, columns.dam)) > 0 && PassesSex(row, columns) && PassesYear(row, columns)) {
        out.push_back(IdOf(row, columns.id));
      }
    };
    if (!userOnly_) Walk(tables.Parent, byDaughter);
    Walk(tables.Parent2, byDaughter);
    return out;
  }

  bool narrow_;
  bool userOnly_;
  int mode_;
  std::string text_;
  bool hasText_ = false;
  bool sexFree_ = true;
  std::string allowedSex_;
  int yearFrom_ = 0;
  int yearTo_ = 0;
  int dateFrom_ = 0;
  int dateTo_ = 0;
  bool yearInForce_ = false;
  bool dateInForce_ = false;
};

}  // namespace

// Both inputs must be ascending. The output keeps a's order, and a repeated element of a is kept
// each time. For example, a = {3, 3, 5} and b = {3, 4} give {3, 3}: j stays on the match, and 5
// stops the walk once b is used up.
std::vector<int> IntersectAscending(const std::vector<int>& a, const std::vector<int>& b) {
  std::vector<int> out;
  std::size_t j = 0;
  for (int x : a) {
    while (j < b.size() && b[j] < x) ++j;
    if (j == b.size()) break;  // nothing in b is as large as x or any later element
    if (b[j] == x) out.push_back(x);
  }
  return out;
}

// results is both the current list used for narrowing and the output. Run receives a copy, and
// results is replaced only after Run returns.
void SearchHorses(const SearchTables& tables, bool narrow, int slot, std::string_view text,
                  const SearchConditions& conditions, std::vector<int>& results) {
  Search search(narrow, slot, text, conditions);
  std::vector<int> found = search.Run(tables, results);
  results = std::move(found);
}

void SearchHorses(const TDbF& db, bool narrow, int slot, std::string_view text,
                  const SearchConditions& conditions, std::vector<int>& results) {
  const SearchTables tables{db.ParentTable.get(), db.UmaTable.get(), db.ParentTable2.get(), db.UmaTable2.get()};
  try {
    // Only TableError is caught here; any other exception propagates to the caller, and results is
    // left as it was.
    SearchHorses(tables, narrow, slot, text, conditions, results);
  } catch (const platform::paradox::TableError& error) {
    // A data table's block read for the first time was damaged: said once,
    // and the search finds nothing.
    db.ReportLateDamage(error);
    results.clear();
  }
}

}  // namespace database
