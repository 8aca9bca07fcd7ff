// Paradox tables (.DB with its .MB memo file and .PX primary index), read
// and written by our own code.
//
// A table is opened by folder and file name and stays open for the run.
// Reading maps the file and keeps only the places of its records in key
// order, taken from its primary index where that is sound: opening a
// table of 800,000 horses reads its header and its .PX, and a record's
// bytes are read from the disk when the record is. Rows are reached
// through `Row` values: a key search hands back the row it found, so one
// caller's look-up can never move the row another caller is reading.
//
// Writes (append, update, delete) rewrite the table's files aside and
// rename them into place: the table on disk is always the old one or the
// new one, never a mixture. They are meant for the small tables the user
// keeps; the shipped tables are only read.
//
// Every offset, length and count read from a file is checked against the
// file before use; a damaged file gives a TableError naming it, when it is
// opened or, for a data block that was not read at opening, when one of
// the block's rows is first found. A keyed table's blocks must hold their
// keys in order. A file cut short in place under the open table (by
// another program) fails every row and search from the first read that
// meets a page it lost.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform::paradox {

enum class FieldType : std::uint8_t {
  Alpha = 0x01,
  Date = 0x02,
  Short = 0x03,
  Long = 0x04,
  Money = 0x05,
  Number = 0x06,
  Logical = 0x09,
  Memo = 0x0C,
  Blob = 0x0D,
  FormattedMemo = 0x0E,
  Ole = 0x0F,
  Graphic = 0x10,
  Time = 0x14,
  Timestamp = 0x15,
  AutoIncrement = 0x16,
  Bcd = 0x17,
  Bytes = 0x18,
};

struct Field {
  std::string name;  // as stored in the header (CP932)
  FieldType type = FieldType::Alpha;
  int size = 0;      // bytes in the record
};

// What went wrong, in classes a user can act on; Reason() says it in detail
// (in English, for the developer tools).
enum class TableErrorKind {
  Damaged,      // the file's bytes are not a sound table
  Missing,      // the table, or a file it needs, does not exist
  NoAccess,     // the file may not be read
  Unreadable,   // reading failed, or the name is not a plain file
  Unsupported,  // a Paradox file of another kind or version
  Encrypted,    // password-protected
  WriteFailed,  // a write did not reach the disk
};

class TableError : public std::runtime_error {
 public:
  TableError(std::filesystem::path file, const std::string& reason, TableErrorKind kind = TableErrorKind::Damaged,
             int systemError = 0);
  const std::filesystem::path& File() const { return file_; }
  const std::string& Reason() const { return reason_; }
  TableErrorKind Kind() const { return kind_; }
  // The errno of the system call that failed, 0 when none did.
  int SystemError() const { return systemError_; }

 private:
  std::filesystem::path file_;
  std::string reason_;
  TableErrorKind kind_;
  int systemError_ = 0;
};

// A value to write: blank, text (alpha, memo; CP932) or number.
using Value = std::variant<std::monostate, std::string, double>;
// Fields set by name; fields not named stay blank (append) or unchanged (update).
using FieldValues = std::vector<std::pair<std::string, Value>>;

class Table;

// One record of an open table. Valid until the table is written or closed:
// reading a row handed out before a write throws TableError, and a row must
// not outlive its Table.
class Row {
 public:
  Row() = default;
  bool IsValid() const { return table_ != nullptr; }
  std::size_t Index() const { return index_; }  // position in key order

  // The field as text: alpha up to its first NUL, memo whole, numbers in
  // their shortest round-trip form, dates as YYYY-MM-DD; "" when blank.
  std::string Text(int field) const;
  std::string Text(std::string_view fieldName) const;
  // Text throws TableError when a memo's .MB is damaged or missing (the
  // error names the .MB), for a field number out of range and for a name
  // the table lacks.

  // Numeric fields as a double; 0.0 when blank or not numeric.
  double Number(int field) const;
  bool IsBlank(int field) const;
  // The field's bytes in the record, untouched.
  std::string_view Raw(int field) const;

 private:
  friend class Table;
  friend class TableChange;
  Row(const Table* table, std::size_t index, std::uint32_t record, std::uint64_t generation)
      : table_(table), index_(index), record_(record), generation_(generation) {}
  const Table* table_ = nullptr;
  std::size_t index_ = 0;
  std::uint32_t record_ = 0;      // where the record lies in the file
  std::uint64_t generation_ = 0;  // the table's write count when the row was handed out
};

class Table {
 public:
  // Opens folder/fileName, matching the file name and its .MB and .PX
  // companions without regard to letter case. Throws TableError.
  static std::unique_ptr<Table> Open(const std::filesystem::path& folder, std::string_view fileName);
  // The same, finding the records by a walk of every data block at once
  // whatever the index says (the way a table without a sound .PX is read).
  static std::unique_ptr<Table> OpenWalkingChain(const std::filesystem::path& folder, std::string_view fileName);

  // Writes a new keyed table (the first `keyFieldCount` fields form the
  // primary key) with the given rows, in key order whatever order they come
  // in, with its .PX and, when a memo needs it, its .MB. Used for the empty
  // user tables and by the sample-data generator. Throws TableError; an
  // existing table of that name is replaced only when the new one is whole.
  static void Create(const std::filesystem::path& folder, std::string_view fileName,
                     const std::vector<Field>& fields, int keyFieldCount,
                     const std::vector<std::vector<Value>>& rows);

  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  const std::filesystem::path& Path() const;
  const std::vector<Field>& Fields() const;
  // Index of the field with exactly this name; -1 when none.
  int FieldIndex(std::string_view name) const;
  int KeyFieldCount() const;
  // The code page of the text as the header gives it (932 for tables we
  // write); 0 when the header has none.
  int CodePage() const;

  std::size_t RowCount() const;
  // Key order; TableError unless index < RowCount(), or when the row's data
  // block is damaged.
  Row RowAt(std::size_t index) const;
  // Exact match on the primary key's text (the first key field as text).
  // TableError when a data block it reads is damaged.
  std::optional<Row> Find(std::string_view key) const;
  // Reads and checks every data block now, so that a damaged table says so
  // here and not when its rows are first found. Throws TableError.
  void CheckAllRows() const;

  // Writes. Each rewrites the table aside and renames it into place; on any
  // failure the table on disk and in memory stays as it was and TableError
  // is thrown. Rows handed out before a write are invalid after it. Writes
  // to several tables that must land together go through a TableChange.
  void Append(const FieldValues& values);  // a duplicate key is an error
  void Update(const Row& row, const FieldValues& values);
  void Delete(const Row& row);

 private:
  friend class Row;
  friend class TableChange;
  struct Impl;
  explicit Table(std::unique_ptr<Impl> impl);
  static std::unique_ptr<Table> OpenFrom(const std::filesystem::path& folder, std::string_view fileName,
                                         bool walkChain);
  void Reopen();
  std::unique_ptr<Impl> impl_;
};

// Writes to tables of one folder that land together: each table is
// rewritten aside as its writes say, and Commit puts them all in place as
// one change (see change_record.h), so that whatever fails or ends the
// program, the files on disk hold every write of the change or none.
// Opening a table finishes a change that a killed program left half-way.
class TableChange {
 public:
  TableChange();
  ~TableChange();
  TableChange(const TableChange&) = delete;
  TableChange& operator=(const TableChange&) = delete;

  // The writes, in order; rows are those the tables hand out now. Throws
  // TableError for a row no longer valid or a field the table lacks.
  void Append(Table& table, const FieldValues& values);
  void Update(Table& table, const Row& row, const FieldValues& values);
  void Delete(Table& table, const Row& row);

  // Writes every table the change touched and reopens them. Throws
  // TableError naming the file that failed; the tables on disk and in
  // memory then stay as they were. Rows handed out before are invalid
  // after it.
  void Commit();

 private:
  struct Staged;
  Staged& StagedFor(Table& table);
  std::vector<std::unique_ptr<Staged>> staged_;
};

}  // namespace platform::paradox
