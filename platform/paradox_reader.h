// The read side of a Paradox table: the header parsed into a layout, the
// data-block chain walked into record offsets in key order, and blob values
// fetched from the record's leader or the .MB file.
//
// Every number taken from a file is checked against the file before it is
// used: a damaged table gives a TableError naming the file, never a read
// outside the mapping, a hang on a looping chain or a wrong row.
#pragma once

#include <atomic>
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
  std::size_t keySize = 0;       // bytes of the key fields, which lead the record
  // The key order is the order of the keys' bytes: the table's sort order
  // is "ascii". Under any other sort order (a language driver's collation)
  // only part of the order of alpha keys is known (see KeyMayFollow).
  bool keysSortAsBytes = true;
  std::int32_t recordCount = 0;
  std::int32_t nextAutoIncrement = 0;
  std::vector<Field> fields;
  std::vector<int> offsets;   // of each field in the record
  std::vector<int> decimals;  // BCD fields: digits after the point
};

// Parses and checks the header of a .DB held in bytes. Throws TableError
// naming path.
Layout ParseLayout(const unsigned char* data, std::size_t size, const std::filesystem::path& path);

// Whether a key (keySize bytes, as in the record) may follow another in a
// keyed table: false when the table's order puts it first or makes it the
// same key. Every field type sorts by its bytes; alpha fields under a
// sort order other than "ascii" are judged only where every collation
// agrees (digits among themselves, digits before ASCII letters, a text
// before its longer continuations), and may follow anywhere else.
bool KeyMayFollow(const Layout& layout, const unsigned char* previous, const unsigned char* next);

// Offsets in the file of every record, following the block chain from the
// first block (key order for keyed tables). A keyed table's blocks are
// checked as the format allows: each links back to the block before it,
// and the keys rise through each block and from one block to the next.
// Block headers and keys are read through descriptor when it is not -1
// (so that the walk does not hold the pages it passes), else from data.
std::vector<std::uint32_t> WalkRecords(const unsigned char* data, std::size_t size, const Layout& layout,
                                       const std::filesystem::path& path, int descriptor = -1);

// A data block as the primary index names it: its number, and its
// records' first row in key order and their count.
struct IndexedBlock {
  std::uint32_t firstRow = 0;
  std::uint16_t block = 0;
  std::uint16_t count = 0;
};

// The data blocks of a keyed table in key order, with the key of each
// block's first record (the key fields' bytes, as in the record).
struct BlockIndex {
  std::vector<IndexedBlock> blocks;
  std::string keys;  // keySize bytes for each block, one after another
  std::size_t keySize = 0;
  std::string_view Key(std::size_t entry) const { return {keys.data() + entry * keySize, keySize}; }
};

// The data blocks of a keyed table as its .PX gives them, or nullopt when
// the index cannot serve: missing, of another shape, or not plainly sound
// (a block outside the table, named twice or holding more records than fit;
// keys out of order; counts that do not add up to the header's; a first
// block other than the header's). Reads only the .PX.
std::optional<BlockIndex> BlocksFromIndex(const MappedFile& index, const unsigned char* data, std::size_t size,
                                          const Layout& layout);

// The open table files.
//
// The records' offsets come either from a walk of the whole block chain at
// opening, or, for a keyed table whose .PX is sound, from the index alone:
// then a data block is first read when one of its rows is, and is checked
// then against the index (its record count, its link to the next block,
// its keys in order and inside its entry's range). A block that does not
// match makes the table walk its whole chain at that moment, with the
// checks and messages of a walk at opening: a damaged table fails there,
// a sound one whose index is stale goes on with the walk's records.
//
// A table whose file was cut short under its mapping (by another program)
// is damaged from the first read that met a lost page: every later row and
// search throws. Rows handed out before keep reading what their pages hold.
struct TableFile {
  TableFile() = default;
  TableFile(const TableFile&) = delete;
  TableFile& operator=(const TableFile&) = delete;

  std::filesystem::path path;
  std::filesystem::path memoPath;   // where the .MB is or would be
  bool hasMemoFile = false;
  MappedFile data;
  MappedFile memo;
  Layout layout;

  std::size_t RowCount() const { return records.size(); }
  // The offsets of the records in key order; every block checked first.
  // Throws TableError when the table is damaged.
  const std::vector<std::uint32_t>& AllRecords() const;
  // Checks the block holding the row, when that has not been done, and
  // returns the row's record offset. Throws TableError when the table is
  // damaged.
  std::uint32_t CheckedRecord(std::size_t row) const;
  // Key search on the first key field's text: the row and its record
  // offset. Throws TableError when a block read on the way is damaged.
  // Through the index, a miss is believed only once the block after the
  // key's place is known to start where its entry says, so that an entry
  // that disagrees with its block never hides a row.
  std::optional<std::pair<std::size_t, std::uint32_t>> FindKey(std::string_view key) const;

  const unsigned char* At(std::uint32_t offset) const { return data.Data() + offset; }
  const unsigned char* FieldAt(std::uint32_t offset, int field) const {
    return At(offset) + layout.offsets[static_cast<std::size_t>(field)];
  }

  // Set up by OpenTableFile.
  std::vector<std::uint32_t> records;    // from the walk, or from the index
  BlockIndex index;                      // by index: the blocks in key order; none after a walk
  std::vector<std::uint32_t> blockEntry; // by index: entry in index.blocks of each block number
  std::unique_ptr<std::atomic<std::uint8_t>[]> blockChecked;

 private:
  enum LateWalk : int { NotWalked, Walked, WalkFailed };
  const std::vector<std::uint32_t>& Current() const {
    return lateWalk.load(std::memory_order_acquire) == Walked ? lateRecords : records;
  }
  bool ByIndex() const { return !index.blocks.empty() && lateWalk.load(std::memory_order_acquire) == NotWalked; }
  void ThrowIfWalkFailed() const;
  // Throws once the file has lost pages; the second form reads the
  // record's last byte first, so that a record past the file's new end is
  // found out before it is handed out (a cut takes the end of a file, so
  // the last byte goes whenever any byte of the record does).
  void ThrowIfCut() const;
  void ThrowIfCut(std::uint32_t record) const;
  void CheckBlock(std::size_t entry) const;
  void NoteFirstRead(std::size_t entry, std::size_t base) const;
  void WalkLate() const;
  std::optional<std::pair<std::size_t, std::uint32_t>> SearchKey(std::string_view key) const;
  std::optional<std::pair<std::size_t, std::uint32_t>> FindInOrder(std::string_view key) const;

  // The walk made when a block did not match its index entry: its records,
  // or the error it gave. Several threads may read one table at once (a
  // rebuild's workers), hence the once-flags.
  mutable std::once_flag lateOnce;
  mutable std::atomic<int> lateWalk{NotWalked};
  mutable std::vector<std::uint32_t> lateRecords;
  mutable std::optional<TableError> lateError;

  // The blocks read for the first time one after another in key order: a
  // walk through the table, for which the pages are read ahead. Advice
  // only, so kept loosely when several threads read.
  mutable std::atomic<std::size_t> lastFirstRead{0};
  mutable std::atomic<int> sequentialRun{0};
  mutable std::atomic<bool> readingAhead{false};
  mutable std::atomic<std::size_t> readAheadEnd{0};  // of the file, made resident for the walk

  // Key search order of a walked table, built on its first search: empty
  // when the records are already in ascending key-text order, else record
  // positions in that order (with the key texts of non-alpha keys
  // alongside).
  mutable std::once_flag searchOnce;
  mutable std::vector<std::uint32_t> searchOrder;
  mutable std::vector<std::string> searchKeys;
  void PrepareSearchOrder() const;
};

// How OpenTableFile finds the records.
enum class RecordSource { IndexWhereSound, WholeChain };

// Opens folder/fileName and its .MB companion (which may be missing; blobs
// that need it then fail when read). Refuses a table keyed on a blob field.
std::unique_ptr<TableFile> OpenTableFile(const std::filesystem::path& folder, std::string_view fileName,
                                         RecordSource source = RecordSource::IndexWhereSound);

// An alpha field's text: its bytes up to the first NUL.
std::string_view AlphaView(const unsigned char* p, int size);

// A field of the record at offset record: as text (see Row::Text), as a
// number (Row::Number), blank or not (Row::IsBlank). The field number is
// checked by the caller.
std::string FieldText(const TableFile& file, std::uint32_t record, int field);
double FieldNumber(const TableFile& file, std::uint32_t record, int field);
bool FieldIsBlank(const TableFile& file, std::uint32_t record, int field);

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
