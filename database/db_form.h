// The database form: the five horse tables and every operation the rest of
// the program uses to reach them (horse records, names, data rows and data
// items, grid sort keys, planned matings, offspring, user-horse writes) and
// the pedigree builder whose cache a TCrossTbl reads.
//
// One instance lives for the whole run. It opens its tables from a folder
// given to it (the program passes its own folder, tests a fixture folder)
// and never runs half-made: a table or a required column that cannot be
// found makes the constructor show a message and throw DatabaseOpenError.
// Messages go through DbNotifier, which the program implements with message
// boxes and tests record. No Qt here.
//
// Not reentrant: the pedigree cache holds the horse built last, so nothing
// may build another pedigree between a build and its TCrossTbl. The reading
// operations may run on several threads at once (a rebuild's workers, each
// with a PedigreeBuilder of its own) while nothing writes to the form.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "database/cross_numbering.h"
#include "database/cross_table.h"
#include "database/horse_id.h"
#include "database/pedigree_builder.h"
#include "platform/paradox_table.h"

namespace database {

// 20 CP932 texts describing one horse for display: 0 name, 1 user mark,
// 2 birth year, 3 sex, 4 sire, 5 dam, 6 broodmare sire, 7 trainer,
// 8 affiliation, 9 owner, 10 breeder, 11 first-win date, 12 short comment,
// 13 detailed comment, 14 class code, 15-19 empty.
inline constexpr int HorseRecordSize = 20;
using HorseRecord = std::array<std::string, HorseRecordSize>;

// One sort key of a grid column: the text to sort by and the horse it
// belongs to.
struct SortKey {
  std::string Text;  // CP932
  int Id = 0;
};

// The messages the form shows. Texts are CP932.
class DbNotifier {
 public:
  virtual ~DbNotifier() = default;
  // A plain message box with an OK button.
  virtual void ShowMessage(const std::string& text) = 0;
  // A table that fails (does not open, is damaged, refuses a write): shown
  // as the program shows every error, an error box with an OK button.
  virtual void ShowError(const std::string& text) { ShowMessage(text); }
  // The same, shown once the work under way is through: it may come from
  // inside a window's painting or from a rebuild's worker thread.
  virtual void ShowErrorLater(const std::string& text) { ShowError(text); }
  // The system's default beep: a pedigree build sounds it for a cross
  // occurrence whose ancestor ID is negative. Silent unless overridden.
  virtual void Beep() {}
};

// Thrown by the constructor after the failure was shown; the program ends.
// what() is the English detail, for the developer tools and the terminal.
class DatabaseOpenError : public std::runtime_error {
 public:
  DatabaseOpenError(const std::string& detail, std::string shownMessage, std::filesystem::path file)
      : std::runtime_error(detail), shownMessage_(std::move(shownMessage)), file_(std::move(file)) {}
  // The message the notifier showed (CP932).
  const std::string& ShownMessage() const { return shownMessage_; }
  // The file that failed: a table, or a file it needs.
  const std::filesystem::path& File() const { return file_; }

 private:
  std::string shownMessage_;
  std::filesystem::path file_;
};

class TDbF {
 public:
  // File names of the five tables, in opening order.
  static constexpr std::string_view ParFileName = "PAR.db";
  static constexpr std::string_view QpDataFileName = "QPDATA.db";
  static constexpr std::string_view NewDataFileName = "NewData.db";
  static constexpr std::string_view Par2FileName = "PAR2.db";
  static constexpr std::string_view QpData2FileName = "QPDATA2.db";

  // Column positions of the data tables that the horse record reads.
  enum DataColumn {
    DataColumnId = 0,
    DataColumnNameSpecial = 1,
    DataColumnBunnrui = 2,
    DataColumnKachiagari = 3,
    DataColumnSyozoku = 4,
    DataColumnTrainer = 5,
    DataColumnOwner = 7,
    DataColumnBreeder = 9,
    DataColumnShortComment = 11,
    DataColumnDetailedComment = 12,
  };

  // Opens the five tables in folder. On failure shows a message naming the
  // file through notifier and throws DatabaseOpenError.
  TDbF(const std::filesystem::path& folder, DbNotifier& notifier);
  ~TDbF();
  TDbF(const TDbF&) = delete;
  TDbF& operator=(const TDbF&) = delete;

  // ---- horse records and look-ups --------------------------------------

  void GetHorseRecord(int id, HorseRecord& rec) const;
  // The horse's row of "QPDATA.db", else of "QPDATA2.db"; none when neither
  // holds it. Columns are read by position (DataColumn).
  std::optional<platform::paradox::Row> FindDataRow(int id) const;
  // Sort keys of grid column item (0 to 11, the HorseRecord slots) for ids:
  // exactly one key per ID, in ascending ID order; an ID without a row
  // gets an empty text.
  void CollectSortKeys(std::vector<int> ids, std::vector<SortKey>& keys, int item) const;

  // The horse's name, blanks normalised; "" when not found. idText may lack
  // its leading zeros.
  std::string GetNameByIdString(std::string_view idText) const;
  std::string GetNameById(int id) const;
  // The name under which a horse enters the pick-up list: "母" and the
  // dam's name for a planned mating.
  std::string GetPickUpName(int id) const;
  // Name of the sire of the horse whose key is exactly idText; "" when no
  // parent table holds that key.
  std::string GetSireName(std::string_view idText) const;
  // The row of the key in "PAR.db" / "PAR2.db"; none, and the damage
  // reported, when the table turns out damaged.
  std::optional<platform::paradox::Row> ExistsInPar(std::string_view idText) const;
  std::optional<platform::paradox::Row> ExistsInPar2(std::string_view idText) const;
  // Whether id names a shipped or user horse, or a planned mating of the run.
  bool IsKnownId(int id) const;

  // Full-width blanks become half-width, trailing blanks and control bytes
  // go, then every half-width blank becomes full-width. Idempotent.
  static std::string NormalizeSpaces(std::string_view text);

  // Index of a data item name ("<column>(DB0)" of "QPDATA.db" or
  // "<column>(DB1)" of "NewData.db", letter case ignored): its position in
  // DataItemNames, else 1000 + its position in NewDataItemNames, else -1.
  int DataItemIndex(std::string_view name) const;
  // Value of a data item for a horse: item 0 is the ID itself; 1 to 999 a
  // "QPDATA.db" column, 1000 and up a "NewData.db" column, as the leading
  // decimal number of its text; 0.0 when the row or the column is missing.
  double DataItemValue(int item, int id) const;

  // ---- planned matings --------------------------------------------------

  // ID of the planned mating of (sire, dam), the same for the same pair all
  // run long.
  int VirtualIdForPair(int sire, int dam);
  // Whether id names a pair of VirtualMatings (even offset, pair present).
  bool IsVirtualId(int id) const;
  // Sire and dam of a planned mating; {0, 0} when id names none.
  std::pair<int, int> VirtualPair(int id) const;

  // ---- whole-table walks -----------------------------------------------

  // Appends the children of id: shipped, then user horses, then planned
  // matings.
  void CollectOffspring(int id, std::vector<int>& out) const;
  // Appends every ID of "PAR2.db" (userTable) or "PAR.db", in key order.
  void GetAllIds(std::vector<int>& out, bool userTable) const;

  // ---- user horses -------------------------------------------------------

  // Registers a user horse under the lowest free ID and returns it; -1 when
  // refused or not written (a message was shown; nothing was written).
  int AddUserHorse(int sire, int dam, const std::string& name, const std::string& trainer,
                   const std::string& owner, const std::string& breeder, const std::string& comment,
                   const std::string& sex, const std::string& affiliationCode,
                   const std::string& birthYear);
  // 0 when both rows were rewritten, -1 when a row is missing (a message
  // was shown; a missing "QPDATA2.db" row leaves the "PAR2.db" change).
  int UpdateUserHorse(int id, const std::string& name, const std::string& trainer,
                      const std::string& owner, const std::string& breeder, const std::string& comment,
                      const std::string& sex, const std::string& affiliationCode,
                      const std::string& birthYear);
  // Deletes the horse's rows, when present. Always 0.
  int DeleteUserHorse(int id);
  // The ID the next registration takes; -1 when none is left.
  int FreeUserHorseId() const;
  // Bytes a text may take in a user-horse column (by name, as "NAME" or
  // "CYOUKYOUSHI_1"): the narrowest fixed width the column has in
  // "PAR2.db" and "QPDATA2.db"; 0 when neither holds it as fixed-width text
  // (a memo takes any length).
  std::size_t UserColumnWidth(std::string_view column) const;

  // ---- pedigree ----------------------------------------------------------

  // Builds the pedigree of id (shipped, user horse or planned mating) to
  // eleven generations, numbers its crosses and keeps it in the form's
  // pedigree cache, which a TCrossTbl made with the form reads. Beeps once
  // for each cross occurrence whose ancestor ID is negative.
  void BuildPedigree(int id);
  // The same, step by step as the cross rules are written: the reference
  // that checks and benchmarks compare BuildPedigree against.
  void BuildPedigreePlain(int id);
  const PedigreeCache& GetPedigreeCache() const { return builder_.Cache(); }
  // The warning beep, times over (the rebuild sounds its workers' beeps
  // through here, on the window's thread).
  void Beep(int times);
  // Sire and dam of a horse as the pedigree builder sees them: planned
  // mating, else "PAR.db", else "PAR2.db"; {0, 0} when none.
  std::pair<int, int> ParentsOf(int id) const;

  // A table whose damage showed only when one of its blocks was first read
  // (a data table's blocks are read as its horses are): the message of a
  // table that does not open, shown once per table; the caller goes on as
  // if the rows were missing. Any thread.
  void ReportLateDamage(const platform::paradox::TableError& error) const;
  // Whether late damage has been reported: some rows read as missing since,
  // so what was worked out from the tables is not what they hold. Any
  // thread.
  bool LateDamageFound() const;

  // ---- the tables, as the horse search walks them ----------------------

  std::unique_ptr<platform::paradox::Table> ParentTable;   // "PAR.db"
  std::unique_ptr<platform::paradox::Table> UmaTable;      // "QPDATA.db"
  std::unique_ptr<platform::paradox::Table> NewDataTable;  // "NewData.db"
  std::unique_ptr<platform::paradox::Table> ParentTable2;  // "PAR2.db"
  std::unique_ptr<platform::paradox::Table> UmaTable2;     // "QPDATA2.db"

  int ParIdIndex = 0;   // column ID of "PAR.db" (both parent tables)
  int DataIdIndex = 0;  // column ID of "QPDATA.db"
  int FatherIndex = 0;  // column CODE_FATHER1 of "PAR.db"
  int MotherIndex = 0;  // column CODE_MOTHER1 of "PAR.db"
  int NameIndex = 0;    // column NAME of "PAR.db"
  int SeinenIndex = 0;  // column SEINEN of "PAR.db"
  int SexIndex = 0;     // column SEIBETSU of "PAR.db"

  std::vector<std::string> DataItemNames;     // "QPDATA.db" columns + "(DB0)"
  std::vector<std::string> NewDataItemNames;  // "NewData.db" columns + "(DB1)"

  // Planned matings of the run as (sire, dam) pairs; pair k at 2k, 2k + 1.
  // Grows only through VirtualIdForPair.
  const std::vector<std::int32_t>& VirtualMatings() const { return virtualMatings_; }

 private:
  struct ParentLink {
    std::int32_t sire = 0;
    std::int32_t dam = 0;
  };
  enum class ParentSource : std::uint8_t { None, Par, Par2 };
  // Column positions of one parent table; -1 for a column it lacks.
  struct ParentColumns {
    int id = -1;
    int name = -1;
    int seinen = -1;
    int sex = -1;
    int father = -1;
    int mother = -1;
  };
  struct ParentRow {
    platform::paradox::Row row;
    const ParentColumns* columns = nullptr;
    bool userTable = false;
  };

  void OpenTables(const std::filesystem::path& folder);
  static std::string OpenFailureMessage(const std::filesystem::path& file, const std::string& shownReason);
  // Shows the failure and throws; shownReason: CP932, for the window;
  // reason: English, for the tools.
  [[noreturn]] void FailToOpen(const std::filesystem::path& file, const std::string& shownReason,
                               const std::string& reason);
  // A key search or a row of a table; none, reported, when the table turns
  // out damaged.
  std::optional<platform::paradox::Row> FindOrReport(const platform::paradox::Table& table, std::string_view key) const;
  std::optional<platform::paradox::Row> FindIdOrReport(const platform::paradox::Table& table, int id) const;
  std::optional<platform::paradox::Row> RowOrReport(const platform::paradox::Table& table, std::size_t index) const;
  void IndexParents();
  void IndexUserParents();
  void SetParents(int id, ParentLink link, ParentSource source);
  std::string NameOfPlannedMating(int id) const;
  std::optional<ParentRow> FindParentRow(std::string_view key) const;
  std::string PlainName(int id) const;
  // Parents of every position, from the index or from the tables; what a
  // PedigreeBuilder builds from.
  friend class PedigreeBuilder;
  void FillAncestorsFromIndex(AncestorGrid& ancestors, int id) const;
  void FillAncestorsFromTables(AncestorGrid& ancestors, int id) const;
  void ReportWriteFailure(const platform::paradox::TableError& error);

  DbNotifier& notifier_;
  ParentColumns parColumns_;
  ParentColumns par2Columns_;
  std::vector<std::int32_t> virtualMatings_;

  // Parents of every horse of the parent tables by ID, kept current by the
  // user-horse writes: IDs 0 to 999999 in a flat array, any other ID a
  // table key can name in a map.
  std::vector<ParentLink> parents_;
  std::vector<ParentSource> parentSource_;
  std::unordered_map<int, ParentLink> otherParents_;
  std::vector<int> userIndexed_;  // IDs the index took from "PAR2.db"
  // Tables whose late damage has been reported.
  mutable std::mutex lateDamageLock_;
  mutable std::vector<std::filesystem::path> lateDamageShown_;
  // The windows' builder and its pedigree cache: the horse built last.
  PedigreeBuilder builder_{*this};
};

}  // namespace database
