// The write side of a Paradox table: records encoded from values, and the
// whole file set (.DB, .PX, .MB) built in memory from records in key order.
// Tables are small when written, so every write rebuilds all files.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/paradox_file.h"
#include "platform/paradox_reader.h"
#include "platform/paradox_table.h"

namespace platform::paradox::detail {

// A record to write: its bytes, and the blobs that are too long for their
// leader and still need a place in the .MB (their pointers are filled in
// when the .MB is built).
struct NewRecord {
  std::string bytes;
  std::vector<std::pair<int, std::string>> blobs;  // field, whole blob
};

// The fields of a table to write, as its header will carry them.
struct TableShape {
  std::vector<Field> fields;
  std::vector<int> offsets;
  std::vector<int> decimals;  // BCD fields
  int keyFieldCount = 0;
  int codePage = 932;
  int recordSize = 0;
};

// Checks fields for a new table and lays them out. Throws TableError naming path.
TableShape ShapeForNewTable(const std::vector<Field>& fields, int keyFieldCount, const std::filesystem::path& path);
TableShape ShapeOf(const Layout& layout);

// Sets one field of record to value (blank, text or number); text is cut to
// an alpha field's width on a character boundary. Throws TableError.
void SetField(const TableShape& shape, int field, const Value& value, NewRecord& record,
              const std::filesystem::path& path);
NewRecord BlankRecord(const TableShape& shape);

// The .MB that the new file set starts from: the old file, and the byte
// ranges of its blocks that the table on disk still points into. Those
// blocks are kept in place, so the old .DB stays whole beside the new .MB.
struct MemoBase {
  const MappedFile* file = nullptr;
  std::vector<std::pair<std::size_t, std::size_t>> keep;  // offset, length
};
MemoBase MemoBaseOf(const TableFile& table);

struct TableImages {
  std::string data;    // .DB
  std::string index;   // .PX (keyed tables only)
  std::string memo;    // .MB (tables with blob fields only)
};

// Sorts records by key (a duplicate key is a TableError naming path) and
// builds the files. tableName is the .DB's file name.
TableImages BuildTable(const TableShape& shape, std::vector<NewRecord> records, const std::string& tableName,
                       const MemoBase& memoBase, const std::filesystem::path& path);

// The replacements of a table's files, in the order they are to be renamed
// into place: the .MB first, then the .DB, then the .PX (see the comment at
// the definition for why this order).
std::vector<FileReplacement> TableFiles(const std::filesystem::path& dataPath, TableImages images, bool hasIndex,
                                        bool hasMemo);

}  // namespace platform::paradox::detail
