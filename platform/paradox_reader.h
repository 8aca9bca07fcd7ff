// The read side of a Paradox table: the header parsed into a layout, the
// data-block chain walked into record offsets in key order, and blob values
// fetched from the record's leader or the .MB file.
//
// Every number taken from a file is checked against the file before it is
// used: a damaged table gives a TableError naming the file, never a read
// outside the mapping, a hang on a looping chain or a wrong row.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/paradox_file.h"
#include "platform/paradox_table.h"

namespace platform::paradox::detail {

// Block-header and blob-pointer sizes fixed by the format.
inline constexpr int kBlockHeaderSize = 6;
inline constexpr int kBlobPointerSize = 10;
inline constexpr std::size_t kMemoBlockUnit = 4096;

inline bool IsBlob(FieldType type) {
  return type == FieldType::Memo || type == FieldType::Blob || type == FieldType::FormattedMemo ||
         type == FieldType::Ole || type == FieldType::Graphic;
}

// What the header says about the records.
struct Layout {
  int recordSize = 0;
  int headerSize = 0;
  int blockSize = 0;
  int fileType = 0;          // 0 keyed, 2 unkeyed
  int version = 0;           // 3 = 3.0 ... 0x0C = 7
  int codePage = 0;          // 0 when the header has none (Paradox 3.x)
  int keyFieldCount = 0;
  std::int32_t recordCount = 0;
  std::int32_t nextAutoIncrement = 0;
  std::vector<Field> fields;
  std::vector<int> offsets;   // of each field in the record
  std::vector<int> decimals;  // BCD fields: digits after the point
};

// Parses and checks the header of a .DB held in bytes. Throws TableError
// naming path.
Layout ParseLayout(const unsigned char* data, std::size_t size, const std::filesystem::path& path);

// Offsets in the file of every record, following the block chain from the
// first block (key order for keyed tables).
std::vector<std::uint32_t> WalkRecords(const unsigned char* data, std::size_t size, const Layout& layout,
                                       const std::filesystem::path& path);

// The open table files.
struct TableFile {
  std::filesystem::path path;
  std::filesystem::path memoPath;   // where the .MB is or would be
  bool hasMemoFile = false;
  MappedFile data;
  MappedFile memo;
  Layout layout;
  std::vector<std::uint32_t> records;

  // Key search order, built on the first Find: empty when the records are
  // already in ascending key-text order, else record indexes in that order
  // (with the key texts of non-alpha keys alongside). Several threads may
  // search one table at once (a rebuild's workers), so it is built under a
  // once-flag.
  mutable std::once_flag searchOnce;
  mutable std::vector<std::uint32_t> searchOrder;
  mutable std::vector<std::string> searchKeys;

  const unsigned char* Record(std::size_t index) const { return data.Data() + records[index]; }
  const unsigned char* FieldBytes(std::size_t index, int field) const {
    return Record(index) + layout.offsets[static_cast<std::size_t>(field)];
  }
};

// Opens folder/fileName and its .MB companion (which may be missing; blobs
// that need it then fail when read).
std::unique_ptr<TableFile> OpenTableFile(const std::filesystem::path& folder, std::string_view fileName);

// Where a blob lives, read from its 10-byte pointer.
struct BlobPointer {
  std::uint32_t offset = 0;  // of the .MB block
  int index = 0;             // 0xFF single blob, else slot of a suballocated block
  std::uint32_t length = 0;
  int modification = 0;
};
BlobPointer ReadBlobPointer(const unsigned char* slot, int fieldSize);

// Thrown when a blob needs the .MB and the table has none.
class MissingMemoFile : public TableError {
 public:
  using TableError::TableError;
};

// The blob stored in a record slot of the given field: the whole memo text,
// the bytes of a binary or formatted memo, a graphic without its 8-byte
// prefix. Throws TableError naming the .MB when the pointer is bad, and
// MissingMemoFile when the .MB is needed but missing.
std::string ReadBlob(const TableFile& table, int field, const unsigned char* slot);

// Bytes of the .MB taken up by the block a pointer refers to: {offset, length}.
std::pair<std::size_t, std::size_t> BlobBlockExtent(const TableFile& table, const BlobPointer& pointer);

}  // namespace platform::paradox::detail
