// Building and writing Paradox file sets (see paradox_writer.h), and the
// Table operations that write: Create, Append, Update, Delete.
#include "platform/paradox_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>

#include "platform/paradox_codec.h"
#include "platform/paradox_table_impl.h"
#include "platform/text.h"

namespace platform::paradox::detail {

namespace fs = std::filesystem;
using codec::PutU16;
using codec::PutU32;

namespace {

// Written at 0x39 of both the .DB and the .PX header, and in the .DB also at 0x58 and 0x5A as
// 0x0100 plus this value.
constexpr int kWrittenVersion = 0x0C;  // Paradox 7
// TableName passes one less than this to CutToBytes, and the callers pad the result with zero
// bytes to this size, so the stored name always ends in at least one zero byte.
constexpr std::size_t kTableNameSize = 261;
// The .DB header is rounded up to a whole number of these (700 used bytes give 2048, 2100 give
// 4096); the .PX header is always exactly one.
constexpr std::size_t kHeaderUnit = 2048;
constexpr const char* kSortOrderName = "ascii";  // byte order, the order we sort keys in
// Checked by ChooseBlockKilobytes against the data block count and by BuildIndex against the index
// block count.
constexpr std::size_t kMaxBlocks = 0xFFFF;       // block numbers are 16 bits
// Written as the modification number of every blob this code stores: in the record's leader, in
// each own-block header and in each shared slot entry.
constexpr int kModificationNumber = 1;

// Blobs up to this size share suballocated .MB blocks; larger ones get
// blocks of their own, as Paradox does.
constexpr std::size_t kSharedBlobLimit = 2048;
// 12 + 64 × 5 = 332 (0x14C); data starts at the next multiple of 16, 0x150, because each slot
// stores its chunk start as an offset divided by 16.
constexpr std::size_t kSharedDataStart = 0x150;  // after the 12-byte head and 64 five-byte slots
// A shared block takes at most this many blobs; the slot index, 0 to 63, goes into the low bits of
// the blob pointer.
constexpr std::size_t kSharedSlots = 64;
// Type byte, 2-byte unit count, 4-byte blob length and 2-byte modification number, in that order
// (see Add); the blob bytes follow.
constexpr std::size_t kSingleBlobHeader = 9;

// Only these types can be given to a new table (ShapeForNewTable) or set by name (SetByName); any
// other type, Bcd included, is refused there.
bool IsWritable(FieldType type) {
  switch (type) {
    case FieldType::Alpha:
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::Number:
    case FieldType::Money:
    case FieldType::Date:
    case FieldType::Logical:
    case FieldType::Memo:
    case FieldType::FormattedMemo:
    case FieldType::Blob:
      return true;
    default:
      return false;
  }
}

// The size a field of this type must declare; 0 means the size is chosen per field (Alpha and the
// blob types) and is checked separately in ShapeForNewTable.
int FixedWidth(FieldType type) {
  switch (type) {
    case FieldType::Short:
      return 2;
    case FieldType::Long:
    case FieldType::Date:
      return 4;
    case FieldType::Number:
    case FieldType::Money:
      return 8;
    case FieldType::Logical:
      return 1;
    default:
      return 0;
  }
}

// The whole text must parse: from_chars takes no leading space or plus sign, so " 12", "+12" and
// "12abc" give nullopt, and "inf" or "nan" parse but are refused as not finite.
std::optional<double> ParseNumber(std::string_view text) {
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Smallest block size (in KB) that holds a record and keeps the block count
// within 16 bits.
int ChooseBlockKilobytes(std::size_t recordSize, std::size_t recordCount, const fs::path& path) {
  // Example: a 300-byte record and 40 records at 2 KB give (2048 − 6) / 300 = 6 records per block
  // and 7 blocks, well within the limit, so 2 is returned; a record over 2042 bytes skips straight
  // to 4 KB.
  for (int kilobytes : {2, 4, 8, 16, 32}) {
    const std::size_t blockSize = static_cast<std::size_t>(kilobytes) * 1024;
    // A block must hold at least one record after its header, or the size is skipped.
    if (recordSize + kBlockHeaderSize > blockSize) continue;
    const std::size_t perBlock = (blockSize - kBlockHeaderSize) / recordSize;
    // Ceiling division; zero records give zero blocks, so an empty table takes the smallest size.
    if ((recordCount + perBlock - 1) / perBlock <= kMaxBlocks) return kilobytes;
  }
  // Reached only when even 32 KB blocks need more than 65535 blocks, or a record does not fit one;
  // ShapeForNewTable already refuses the latter for new tables.
  throw TableError(path, "too many records for one table");
}

std::string TableName(const std::string& fileName) {
  return std::string(CutToBytes(fileName, kTableNameSize - 1));
}

// Bcd fields store their decimal count in the header instead of a size; that case comes only from
// ShapeOf on an existing table, since new tables cannot have Bcd fields.
int HeaderSizeByte(const TableShape& shape, std::size_t field) {
  const Field& info = shape.fields[field];
  return info.type == FieldType::Bcd ? shape.decimals[field] : info.size;
}

// The .MB being built: the kept blocks of the old file stay byte for byte
// where they are; every other 4 KB unit is free for new blocks.
class MemoBuilder {
 public:
  // With no old file the image is just unit 0. With one, the image takes the whole units of the
  // old file, each kept extent is copied to its same offset and its units are marked used, so
  // pointers in the old .DB still find their bytes in the new file.
  explicit MemoBuilder(const MemoBase& base) {
    image_.assign(kMemoBlockUnit, '\0');
    if (base.file != nullptr) {
      const std::size_t units = base.file->Size() / kMemoBlockUnit;
      image_.assign(units * kMemoBlockUnit, '\0');
      used_.assign(units, false);
      // One more than the old count read from bytes 3–4 of the old header: an old count of 5 gives
      // 6.
      modificationCount_ = codec::U16(base.file->Data() + 3) + 1;
      for (const auto& [offset, length] : base.keep) {
        std::memcpy(image_.data() + offset, base.file->Data() + offset, length);
        for (std::size_t unit = offset / kMemoBlockUnit; unit < (offset + length) / kMemoBlockUnit; ++unit) {
          used_[unit] = true;
        }
      }
    }
    // Unit 0 is always the header, never handed out by Allocate, whose scans start at unit 1.
    if (used_.empty()) used_.push_back(false);
    used_[0] = true;
    // Every unit no kept blob uses is rewritten as a one-unit free block, so bytes of blobs no
    // longer pointed to do not survive into the new file.
    for (std::size_t unit = 1; unit < used_.size(); ++unit) {
      if (!used_[unit]) MarkFree(unit);
    }
    // Runs after the copies, so unit 0 always holds a fresh header carrying modificationCount_.
    WriteHeader();
  }

  // Stores blob and returns the pointer value (offset | slot) for its record.
  std::uint32_t Add(const std::string& blob) {
    // Blobs of up to 2048 bytes share a block. Larger ones take ceil((9 + size) / 4096) units:
    // 6000 bytes give 2 units, while up to 4087 bytes would fit in one.
    if (blob.size() <= kSharedBlobLimit) return AddShared(blob);
    const std::size_t units = (kSingleBlobHeader + blob.size() + kMemoBlockUnit - 1) / kMemoBlockUnit;
    // Allocate may grow image_, so the block pointer is taken only after it.
    const std::size_t offset = Allocate(units);
    auto* block = Bytes(offset);
    block[0] = 2;
    PutU16(block + 1, static_cast<std::uint32_t>(units));
    PutU32(block + 3, static_cast<std::uint32_t>(blob.size()));
    PutU16(block + 7, kModificationNumber);
    std::memcpy(block + kSingleBlobHeader, blob.data(), blob.size());
    // Offsets are multiples of 4096, so their low bits are free; 0xFF there marks a blob with its
    // own block, where a shared one carries its slot number.
    return static_cast<std::uint32_t>(offset) | 0xFF;
  }

  // Moves the image out; the builder is not used after this.
  std::string Take() { return std::move(image_); }

 private:
  // The pointer is invalidated whenever Allocate resizes image_.
  unsigned char* Bytes(std::size_t offset) { return reinterpret_cast<unsigned char*>(image_.data() + offset); }

  // Zeroes the unit and marks it as a one-unit free block (type 4).
  void MarkFree(std::size_t unit) {
    auto* block = Bytes(unit * kMemoBlockUnit);
    std::memset(block, 0, kMemoBlockUnit);
    block[0] = 4;
    PutU16(block + 1, 1);
  }

  // Writes only unit 0; apart from the modification count, every value here is the same for every
  // file written.
  void WriteHeader() {
    auto* header = Bytes(0);
    std::memset(header, 0, kMemoBlockUnit);
    header[0] = 0;
    PutU16(header + 1, 1);
    PutU16(header + 3, modificationCount_);
    PutU16(header + 0x0B, 0x1000);
    PutU16(header + 0x0D, 0x1000);
    header[0x10] = 0x10;
    PutU16(header + 0x11, 0x40);
    PutU16(header + 0x13, 0x0800);
  }

  // First run of free units long enough, else new units at the end.
  std::size_t Allocate(std::size_t units) {
    std::size_t run = 0;
    for (std::size_t unit = 1; unit < used_.size(); ++unit) {
      run = used_[unit] ? 0 : run + 1;
      if (run == units) return Claim(unit + 1 - units, units);
    }
    // No run inside was long enough. Example: used = [T, T, F] and 2 units wanted, start walks
    // back to 2 and the image grows to 4 units, so units 2–3 are claimed.
    std::size_t start = used_.size();
    while (start > 1 && !used_[start - 1]) --start;  // a free tail joins the new run
    const std::size_t end = start + units;
    // The image only ever grows here; a free tail already present is reused before any growth.
    if (end > used_.size()) {
      used_.resize(end, false);
      image_.resize(end * kMemoBlockUnit, '\0');
    }
    return Claim(start, units);
  }

  // Zeroing clears the type-4 free header that a reused unit still carries.
  std::size_t Claim(std::size_t first, std::size_t units) {
    for (std::size_t unit = first; unit < first + units; ++unit) used_[unit] = true;
    const std::size_t offset = first * kMemoBlockUnit;
    std::memset(Bytes(offset), 0, units * kMemoBlockUnit);
    return offset;
  }

  std::uint32_t AddShared(const std::string& blob) {
    // Blobs are stored in 16-byte chunks: 100 bytes take 7 chunks (112 bytes).
    const std::size_t chunks = (blob.size() + 15) / 16;
    // A new shared block is started when there is none yet, when all 64 slots are taken, or when
    // the blob would run past the block's end; the data room is 4096 − 0x150 = 3760 bytes.
    if (sharedOffset_ == 0 || sharedSlot_ == 0 || sharedNext_ + chunks * 16 > kMemoBlockUnit) {
      sharedOffset_ = Allocate(1);
      auto* block = Bytes(sharedOffset_);
      block[0] = 3;
      PutU16(block + 1, 1);
      sharedSlot_ = kSharedSlots;
      sharedNext_ = kSharedDataStart;
    }
    // Taken again here because Allocate above may have moved image_.
    auto* block = Bytes(sharedOffset_);
    // Slots are taken from the last one downward, as Paradox does.
    const std::size_t slot = --sharedSlot_;
    unsigned char* entry = block + 12 + 5 * slot;
    // sharedNext_ stays below 4096, so its 16-byte index always fits in one byte.
    entry[0] = static_cast<unsigned char>(sharedNext_ / 16);
    entry[1] = static_cast<unsigned char>(chunks);
    PutU16(entry + 2, kModificationNumber);
    // Bytes used in the last chunk: for 100 bytes in 7 chunks, 100 − 96 = 4.
    entry[4] = static_cast<unsigned char>(blob.size() - (chunks - 1) * 16);
    std::memcpy(block + sharedNext_, blob.data(), blob.size());
    sharedNext_ += chunks * 16;
    // A blob's bytes are copied whole and sharedNext_ moves past its chunks, so the next blob
    // starts on a 16-byte boundary.
    return static_cast<std::uint32_t>(sharedOffset_) | static_cast<std::uint32_t>(slot);
  }

  // The whole new .MB, a whole number of 4 KB units.
  std::string image_;
  // One flag per 4 KB unit of image_, true when a kept or new block holds it.
  std::vector<bool> used_;
  // Old header count plus one, or 1 for a file built from nothing.
  std::uint32_t modificationCount_ = 1;
  // 0 means no shared block is open; unit 0 is the header, so no real shared block has offset 0.
  std::size_t sharedOffset_ = 0;
  // Slots still free in the open shared block; they count down from 64.
  std::size_t sharedSlot_ = 0;
  // Offset within the open shared block where the next blob's data goes.
  std::size_t sharedNext_ = 0;
};

// Blocks of packed records with the 6-byte block header; returns the first
// record index of each block.
std::vector<std::size_t> PackBlocks(std::string& out, const std::vector<NewRecord>& records, std::size_t recordSize,
                                    std::size_t blockSize) {
  // Example: 40 records of 300 bytes in 2 KB blocks give 6 per block and 7 blocks, the last
  // holding 4; no records give no blocks.
  const std::size_t perBlock = (blockSize - kBlockHeaderSize) / recordSize;
  const std::size_t blocks = (records.size() + perBlock - 1) / perBlock;
  std::vector<std::size_t> firsts;
  for (std::size_t block = 0; block < blocks; ++block) {
    const std::size_t base = out.size();
    out.resize(base + blockSize, '\0');
    auto* head = reinterpret_cast<unsigned char*>(out.data() + base);
    const std::size_t first = block * perBlock;
    const std::size_t count = std::min(perBlock, records.size() - first);
    // Block numbers count from 1: the next block is block + 2, and 0 ends the chain.
    PutU16(head, block + 1 < blocks ? static_cast<std::uint32_t>(block + 2) : 0);
    // The previous block's number, which equals this block's 0-based index; 0 for the first.
    PutU16(head + 2, static_cast<std::uint32_t>(block));
    // Offset of the last record in the block: 4 records of 300 bytes give 900.
    PutU16(head + 4, static_cast<std::uint32_t>((count - 1) * recordSize));
    for (std::size_t i = 0; i < count; ++i) {
      std::memcpy(head + kBlockHeaderSize + i * recordSize, records[first + i].bytes.data(), recordSize);
    }
    firsts.push_back(first);
  }
  return firsts;
}

// The fields common to the headers of the .DB and the .PX.
void PutCommonHeader(unsigned char* h, std::size_t recordSize, std::size_t headerSize, int fileType,
                     int blockKilobytes, std::size_t recordCount, std::size_t blocks, int fieldCount) {
  // Writes only the fields both files share; BuildData and BuildIndex add their own after this
  // call.
  PutU16(h + 0x00, static_cast<std::uint32_t>(recordSize));
  PutU16(h + 0x02, static_cast<std::uint32_t>(headerSize));
  h[0x04] = static_cast<unsigned char>(fileType);
  h[0x05] = static_cast<unsigned char>(blockKilobytes);
  PutU32(h + 0x06, static_cast<std::uint32_t>(recordCount));
  PutU16(h + 0x0A, static_cast<std::uint32_t>(blocks));
  PutU16(h + 0x0C, static_cast<std::uint32_t>(blocks));
  // The first block is number 1, or 0 for a file with no blocks.
  PutU16(h + 0x0E, blocks > 0 ? 1 : 0);
  PutU16(h + 0x10, static_cast<std::uint32_t>(blocks));
  PutU16(h + 0x21, static_cast<std::uint32_t>(fieldCount));
  h[0x39] = kWrittenVersion;
  PutU16(h + 0x3A, static_cast<std::uint32_t>(blocks));
}

std::string BuildData(const TableShape& shape, const std::vector<NewRecord>& records, const std::string& tableName,
                      int blockKilobytes, std::vector<std::size_t>& blockFirsts) {
  // Header layout: 0x78 fixed bytes, a type and size byte per field, 4 + 4 × fields zero bytes,
  // the padded table name, the zero-terminated field names, the 2-byte field numbers, then the
  // sort order name.
  const std::size_t count = shape.fields.size();
  std::string header(0x78, '\0');
  for (std::size_t i = 0; i < count; ++i) {
    header.push_back(static_cast<char>(shape.fields[i].type));
    header.push_back(static_cast<char>(HeaderSizeByte(shape, i)));
  }
  header.append(4 + 4 * count, '\0');  // pointers Paradox keeps in memory
  std::string name = TableName(tableName);
  name.resize(kTableNameSize, '\0');
  header += name;
  for (const auto& field : shape.fields) {
    header += field.name;
    header.push_back('\0');
  }
  for (std::size_t i = 0; i < count; ++i) {
    // Field numbers count from 1 and are stored low byte first.
    header.push_back(static_cast<char>((i + 1) & 0xFF));
    header.push_back(static_cast<char>((i + 1) >> 8));
  }
  header += kSortOrderName;
  header.push_back('\0');
  // The bytes actually used, stored at 0x51, before rounding up to a whole header unit.
  const std::size_t used = header.size();
  const std::size_t headerSize = (used + kHeaderUnit - 1) / kHeaderUnit * kHeaderUnit;
  header.resize(headerSize, '\0');

  std::string out = std::move(header);
  const std::size_t blockSize = static_cast<std::size_t>(blockKilobytes) * 1024;
  // Blocks follow the header directly, so 1-based block n starts at headerSize + (n − 1) ×
  // blockSize.
  blockFirsts = PackBlocks(out, records, static_cast<std::size_t>(shape.recordSize), blockSize);

  auto* h = reinterpret_cast<unsigned char*>(out.data());
  // Keyed tables get file type 0 and unkeyed ones 2; BuildIndex gives the .PX type 1.
  PutCommonHeader(h, static_cast<std::size_t>(shape.recordSize), headerSize, shape.keyFieldCount > 0 ? 0 : 2,
                  blockKilobytes, records.size(), blockFirsts.size(), static_cast<int>(count));
  PutU16(h + 0x23, static_cast<std::uint32_t>(shape.keyFieldCount));
  PutU32(h + 0x25, 0xFF00FF00);  // "not encrypted" in 4.0 and later headers
  h[0x3E] = 0x1F;
  h[0x3F] = 0x0F;
  PutU16(h + 0x51, static_cast<std::uint32_t>(used));
  h[0x56] = 0x20;
  PutU16(h + 0x58, 0x0100 + kWrittenVersion);
  PutU16(h + 0x5A, 0x0100 + kWrittenVersion);
  PutU16(h + 0x64, static_cast<std::uint32_t>(count + 1));
  PutU16(h + 0x6A, static_cast<std::uint32_t>(shape.codePage));
  return out;
}

// The primary index: one entry per .DB block with the key of its first
// record, grouped into levels until one block (the root) holds them all.
std::string BuildIndex(const TableShape& shape, const std::vector<NewRecord>& records,
                       const std::vector<std::size_t>& blockFirsts, const std::string& indexName,
                       const fs::path& path) {
  // Key fields are the first keyFieldCount fields, so the key is the first keySize bytes of each
  // record; each index entry adds three 2-byte numbers: child block, record count and a zero.
  std::size_t keySize = 0;
  for (int i = 0; i < shape.keyFieldCount; ++i) keySize += static_cast<std::size_t>(shape.fields[static_cast<std::size_t>(i)].size);
  const std::size_t entrySize = keySize + 6;

  struct Entry {
    std::string key;
    std::size_t child;
    std::size_t records;
  };
  std::vector<Entry> level;
  // The lowest level: one entry per data block, with the first record's key, the block's 1-based
  // number and its record count.
  for (std::size_t block = 0; block < blockFirsts.size(); ++block) {
    const std::size_t first = blockFirsts[block];
    const std::size_t next = block + 1 < blockFirsts.size() ? blockFirsts[block + 1] : records.size();
    level.push_back({records[first].bytes.substr(0, keySize), block + 1, next - first});
  }
  // Example: 7 data blocks and a 6-byte key give 12-byte entries, 2 KB blocks and (2048 − 6) / 12
  // = 170 entries per block, so one block, which is the root, and one level.
  const int blockKilobytes = ChooseBlockKilobytes(entrySize, std::max<std::size_t>(level.size(), 1), path);
  const std::size_t blockSize = static_cast<std::size_t>(blockKilobytes) * 1024;
  const std::size_t perBlock = (blockSize - kBlockHeaderSize) / entrySize;

  std::string blocks;
  std::size_t blockCount = 0;
  std::size_t entryCount = 0;
  int levels = 0;
  // An empty table has no data blocks, so no level is built: no index blocks and zero levels.
  while (!level.empty()) {
    ++levels;
    // Example for two levels: 200 data blocks at 170 per block give blocks 1 and 2, then one level
    // of two entries in block 3, the root.
    const std::size_t groups = (level.size() + perBlock - 1) / perBlock;
    std::vector<Entry> upper;
    for (std::size_t group = 0; group < groups; ++group) {
      const std::size_t first = group * perBlock;
      const std::size_t count = std::min(perBlock, level.size() - first);
      const std::size_t base = blocks.size();
      blocks.resize(base + blockSize, '\0');
      auto* head = reinterpret_cast<unsigned char*>(blocks.data() + base);
      // Each level is chained on its own, left to right.
      PutU16(head, group + 1 < groups ? static_cast<std::uint32_t>(blockCount + 2) : 0);
      // The block written just before, unless this block starts its level.
      PutU16(head + 2, group > 0 ? static_cast<std::uint32_t>(blockCount) : 0);
      PutU16(head + 4, static_cast<std::uint32_t>((count - 1) * entrySize));
      std::size_t below = 0;
      for (std::size_t i = 0; i < count; ++i) {
        const Entry& entry = level[first + i];
        unsigned char* p = head + kBlockHeaderSize + i * entrySize;
        std::memcpy(p, entry.key.data(), keySize);
        codec::EncodeInt(static_cast<std::int32_t>(entry.child), p + keySize, 2);
        // The stored count is capped at 0x7FFF, though below keeps the true sum for the level
        // above.
        codec::EncodeInt(static_cast<std::int32_t>(std::min<std::size_t>(entry.records, 0x7FFF)), p + keySize + 2, 2);
        codec::EncodeInt(0, p + keySize + 4, 2);
        below += entry.records;
      }
      ++blockCount;
      entryCount += count;
      // blockCount has just been raised, so it is this block's own number; the upper entry carries
      // its first key and the records beneath it.
      upper.push_back({level[first].key, blockCount, below});
    }
    // Checked after each level, once every block of that level is counted.
    if (blockCount > kMaxBlocks) throw TableError(path, "index too large");
    // One group means this block is the root; it is always the last block written.
    if (groups == 1) break;
    level = std::move(upper);
  }

  // 0x58 fixed bytes, two per key field (at most 510), 4 zero bytes and the 261-byte name come to
  // at most 863 bytes, so one 2048-byte header unit always holds them.
  std::string header(0x58, '\0');
  for (int i = 0; i < shape.keyFieldCount; ++i) {
    header.push_back(static_cast<char>(shape.fields[static_cast<std::size_t>(i)].type));
    header.push_back(static_cast<char>(HeaderSizeByte(shape, static_cast<std::size_t>(i))));
  }
  header.append(4, '\0');
  std::string name = TableName(indexName);
  name.resize(kTableNameSize, '\0');
  header += name;
  const std::size_t used = header.size();
  header.resize(kHeaderUnit, '\0');
  auto* h = reinterpret_cast<unsigned char*>(header.data());
  // For the .PX, the record size is the entry size and the record count counts entries of every
  // level.
  PutCommonHeader(h, entrySize, kHeaderUnit, 1, blockKilobytes, entryCount, blockCount, shape.keyFieldCount);
  PutU16(h + 0x1E, blockCount > 0 ? static_cast<std::uint32_t>(blockCount) : 1);  // the root is written last
  // How many levels the loop built; 0 for an empty table.
  h[0x20] = static_cast<unsigned char>(levels);
  PutU16(h + 0x51, static_cast<std::uint32_t>(used));
  return header + blocks;
}

}  // namespace

// Key fields are the first keyFieldCount fields. Offsets build up in field order: an Alpha of 6
// then a Memo of 20 give offsets 0 and 6 and a 26-byte record.
TableShape ShapeForNewTable(const std::vector<Field>& fields, int keyFieldCount, const fs::path& path) {
  if (fields.empty() || fields.size() > 255) throw TableError(path, "a table needs 1 to 255 fields");
  if (keyFieldCount < 0 || static_cast<std::size_t>(keyFieldCount) > fields.size()) {
    throw TableError(path, "bad key field count");
  }
  TableShape shape;
  shape.keyFieldCount = keyFieldCount;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const Field& field = fields[i];
    if (!IsWritable(field.type)) throw TableError(path, "field " + field.name + " has a type that cannot be written");
    if (field.name.empty() || field.name.find('\0') != std::string::npos) throw TableError(path, "bad field name");
    const int fixed = FixedWidth(field.type);
    const bool blob = IsBlob(field.type);
    if ((fixed != 0 && field.size != fixed) || (field.type == FieldType::Alpha && (field.size < 1 || field.size > 255)) ||
        (blob && (field.size < kBlobPointerSize + (field.type == FieldType::Memo ? 1 : 0) || field.size > 250))) {
      throw TableError(path, "field " + field.name + " has a bad size");
    }
    // Blob fields cannot be among the first keyFieldCount fields.
    if (blob && static_cast<int>(i) < keyFieldCount) throw TableError(path, "a blob field cannot be a key");
    shape.fields.push_back(field);
    shape.offsets.push_back(shape.recordSize);
    shape.decimals.push_back(0);
    shape.recordSize += field.size;
  }
  // A record must fit in one 32 KB block together with the block header, the largest size
  // ChooseBlockKilobytes tries.
  if (shape.recordSize + kBlockHeaderSize > 32 * 1024) throw TableError(path, "record too long");
  return shape;
}

TableShape ShapeOf(const Layout& layout) {
  TableShape shape;
  shape.fields = layout.fields;
  shape.offsets = layout.offsets;
  shape.decimals = layout.decimals;
  shape.keyFieldCount = layout.keyFieldCount;
  // A layout with code page 0 is written with 932.
  shape.codePage = layout.codePage != 0 ? layout.codePage : 932;
  shape.recordSize = layout.recordSize;
  return shape;
}

// All zero bytes, the same as SetField leaves for an empty value, so fields never set stay empty.
NewRecord BlankRecord(const TableShape& shape) {
  NewRecord record;
  record.bytes.assign(static_cast<std::size_t>(shape.recordSize), '\0');
  return record;
}

// The slot and any pending blob for this field are cleared first, so setting a field twice keeps
// only the last value; a numeric Value given to an Alpha or blob field is written as text via
// FormatShortest.
void SetField(const TableShape& shape, int field, const Value& value, NewRecord& record, const fs::path& path) {
  const Field& info = shape.fields[static_cast<std::size_t>(field)];
  auto* slot = reinterpret_cast<unsigned char*>(record.bytes.data() + shape.offsets[static_cast<std::size_t>(field)]);
  const auto size = static_cast<std::size_t>(info.size);
  std::memset(slot, 0, size);
  std::erase_if(record.blobs, [&](const auto& blob) { return blob.first == field; });
  if (std::holds_alternative<std::monostate>(value)) return;
  const std::string* text = std::get_if<std::string>(&value);
  const double* number = std::get_if<double>(&value);
  auto bad = [&](const char* why) { return TableError(path, "field " + info.name + ": " + why); };

  switch (info.type) {
    case FieldType::Alpha: {
      std::string written = text ? *text : codec::FormatShortest(*number);
      // Text longer than the field is cut to its size.
      std::string_view cut = CutToBytes(written, size);
      std::memcpy(slot, cut.data(), cut.size());
      return;
    }
    case FieldType::Memo:
    case FieldType::FormattedMemo:
    case FieldType::Blob: {
      std::string blob = text ? *text : codec::FormatShortest(*number);
      // An empty text leaves the field empty: no leader, length or .MB block.
      if (blob.empty()) return;
      if (blob.size() > std::numeric_limits<std::int32_t>::max()) throw bad("text too long");
      // The last kBlobPointerSize bytes hold the .MB position at leader (filled in later by
      // BuildTable), the length at leader + 4 and the modification number at leader + 8.
      const std::size_t leader = size - kBlobPointerSize;
      // The leader holds the whole blob when it fits, else a copy of its start.
      std::memcpy(slot, blob.data(), std::min(leader, blob.size()));
      PutU32(slot + leader + 4, static_cast<std::uint32_t>(blob.size()));
      // Only a blob longer than its leader goes to the .MB; MemoBaseOf applies the same test when
      // it reads pointers back.
      if (blob.size() > leader) {
        PutU16(slot + leader + 8, kModificationNumber);
        record.blobs.emplace_back(field, std::move(blob));
      }
      return;
    }
    default:
      break;
  }
  // The rest take a number; a text must be a whole number text.
  std::optional<double> parsed;
  if (number) {
    parsed = *number;
  } else if (info.type == FieldType::Date) {
    if (text->empty()) return;
    auto day = codec::ParseDate(*text);
    if (!day) throw bad("not a date (YYYY-MM-DD)");
    codec::EncodeInt(static_cast<std::int32_t>(*day), slot, 4);
    return;
  } else if (info.type == FieldType::Logical) {
    if (text->empty()) return;
    // Only these exact upper-case texts are taken: "true" is refused.
    if (*text != "TRUE" && *text != "FALSE") throw bad("not TRUE or FALSE");
    slot[0] = *text == "TRUE" ? 0x81 : 0x80;
    return;
  } else {
    if (text->empty()) return;
    parsed = ParseNumber(*text);
    if (!parsed) throw bad("not a number");
  }
  const double v = *parsed;
  // A numeric Value skips ParseNumber, so it is checked for being finite here.
  if (!std::isfinite(v)) throw bad("not a finite number");
  switch (info.type) {
    case FieldType::Number:
    case FieldType::Money:
      codec::EncodeDouble(v, slot);
      return;
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::Date: {
      // Short takes −32767 to 32767 and Long or Date ±2147483647; 3.5, or 40000 for a Short,
      // throws "out of range".
      const double low = info.type == FieldType::Short ? -32767 : -2147483647.0;
      const double high = info.type == FieldType::Short ? 32767 : 2147483647.0;
      if (v != std::trunc(v) || v < low || v > high) throw bad("out of range");
      codec::EncodeInt(static_cast<std::int32_t>(v), slot, size);
      return;
    }
    case FieldType::Logical:
      slot[0] = v != 0 ? 0x81 : 0x80;
      return;
    default:
      // Alpha and the blob types returned above, so this covers only types outside these cases.
      throw bad("cannot be written");
  }
}

// For every record of the old file, collects the extent of each blob kept in the .MB, so
// MemoBuilder keeps those blocks at their offsets; base.file points into table, which must outlive
// the build.
MemoBase MemoBaseOf(const TableFile& table) {
  MemoBase base;
  if (!table.hasMemoFile) return base;
  base.file = &table.memo;
  for (const std::uint32_t record : table.AllRecords()) {
    for (std::size_t field = 0; field < table.layout.fields.size(); ++field) {
      const Field& info = table.layout.fields[field];
      if (!IsBlob(info.type)) continue;
      BlobPointer pointer = ReadBlobPointer(table.FieldAt(record, static_cast<int>(field)), info.size);
      // A blob no longer than its leader lives only in the record, so there is nothing in the .MB
      // to keep.
      if (pointer.length <= static_cast<std::uint32_t>(info.size - kBlobPointerSize)) continue;
      try {
        base.keep.push_back(BlobBlockExtent(table, pointer));
      } catch (const TableError&) {
        // A pointer into nowhere keeps nothing; the record still points there.
      }
    }
  }
  return base;
}

// Sorts by key, rejects duplicate keys, stores blobs in the new .MB and writes their pointers,
// then builds the .DB and, for keyed tables, the .PX; all in memory, so a failure here touches no
// file.
TableImages BuildTable(const TableShape& shape, std::vector<NewRecord> records, const std::string& tableName,
                       const MemoBase& memoBase, const fs::path& path) {
  std::size_t keySize = 0;
  for (int i = 0; i < shape.keyFieldCount; ++i) keySize += static_cast<std::size_t>(shape.fields[static_cast<std::size_t>(i)].size);
  if (keySize > 0) {
    // Encoded keys sort as bytes: alpha by its bytes, numbers by their
    // flipped big-endian form.
    std::stable_sort(records.begin(), records.end(), [&](const NewRecord& a, const NewRecord& b) {
      return std::memcmp(a.bytes.data(), b.bytes.data(), keySize) < 0;
    });
    for (std::size_t i = 1; i < records.size(); ++i) {
      if (std::memcmp(records[i - 1].bytes.data(), records[i].bytes.data(), keySize) == 0) {
        const Field& first = shape.fields.front();
        std::string key = records[i].bytes.substr(0, static_cast<std::size_t>(first.size));
        if (first.type == FieldType::Alpha) key = key.substr(0, key.find('\0'));
        // Only the first key field is shown, and only when it is Alpha, cut at its first zero
        // byte.
        throw TableError(path, "duplicate key" + (first.type == FieldType::Alpha ? " " + key : std::string()));
      }
    }
  }
  TableImages images;
  // Any blob field means a .MB is built, even when no record has a blob too long for its leader.
  const bool hasBlobs = std::any_of(shape.fields.begin(), shape.fields.end(), [](const Field& f) { return IsBlob(f.type); });
  if (hasBlobs) {
    MemoBuilder memo(memoBase);
    for (auto& record : records) {
      // Only blobs set in this build are pending; records copied from the old file carry pointers
      // into blocks that MemoBuilder kept at their old offsets.
      for (auto& [field, blob] : record.blobs) {
        const std::uint32_t where = memo.Add(blob);
        const std::size_t end = static_cast<std::size_t>(shape.offsets[static_cast<std::size_t>(field)] +
                                                         shape.fields[static_cast<std::size_t>(field)].size);
        // The position goes in the first 4 bytes of the pointer part, the leader offset that
        // SetField left empty.
        PutU32(reinterpret_cast<unsigned char*>(record.bytes.data() + end - kBlobPointerSize), where);
      }
      record.blobs.clear();
    }
    images.memo = memo.Take();
  }
  // Chosen after sorting, from the final record count.
  const int blockKilobytes = ChooseBlockKilobytes(static_cast<std::size_t>(shape.recordSize), records.size(), path);
  std::vector<std::size_t> blockFirsts;
  images.data = BuildData(shape, records, tableName, blockKilobytes, blockFirsts);
  if (shape.keyFieldCount > 0) {
    // The index takes the table's name with .PX as its stored name.
    images.index = BuildIndex(shape, records, blockFirsts, CompanionName(tableName, ".PX"), path);
  }
  return images;
}

// The order of the renames keeps every moment's files a readable table:
// the new .MB keeps, in place, every block the old .DB points into, so the
// old .DB reads the same beside it. The .DB is renamed next; that is the
// moment the new table takes over. The .PX comes last: the reader takes a
// table's blocks from it only where it matches the .DB (the record count
// and the first block at opening, each block's count, link and keys when
// the block is read), so an old .PX left beside a new .DB by a failure
// between the two renames costs a walk of the blocks, never a wrong row.
std::vector<FileReplacement> TableFiles(const fs::path& dataPath, TableImages images, bool hasIndex, bool hasMemo) {
  // Companions are found ignoring case, so an existing QPDATA2.MB is replaced under its own name
  // and not beside a second spelling.
  const fs::path folder = dataPath.parent_path();
  const std::string name = dataPath.filename().string();
  auto companion = [&](const char* extension) {
    std::string companionName = CompanionName(name, extension);
    return FindIgnoringCase(folder, companionName).value_or(folder / companionName);
  };
  std::vector<FileReplacement> files;
  // Order matters for ReplaceFiles: .MB first, then .DB, then .PX, as explained above.
  if (hasMemo) files.push_back({companion(".MB"), std::move(images.memo)});
  files.push_back({dataPath, std::move(images.data)});
  if (hasIndex) files.push_back({companion(".PX"), std::move(images.index)});
  return files;
}

}  // namespace platform::paradox::detail

namespace platform::paradox {

namespace fs = std::filesystem;
using namespace detail;

namespace {

bool HasBlobs(const TableShape& shape) {
  return std::any_of(shape.fields.begin(), shape.fields.end(), [](const Field& f) { return IsBlob(f.type); });
}

// The files of a table of records, built whole.
std::vector<FileReplacement> FilesOf(const fs::path& dataPath, const TableShape& shape, std::vector<NewRecord> records,
                                     const MemoBase& memoBase) {
  // The stored table name is the file name as found on disk.
  const std::string name = dataPath.filename().string();
  TableImages images = BuildTable(shape, std::move(records), name, memoBase, dataPath);
  return TableFiles(dataPath, std::move(images), shape.keyFieldCount > 0, HasBlobs(shape));
}

}  // namespace

void Table::Create(const fs::path& folder, std::string_view fileName, const std::vector<Field>& fields,
                   int keyFieldCount, const std::vector<std::vector<Value>>& rows) {
  // An existing file is matched ignoring case; otherwise the name is used as given.
  const fs::path dataPath = FindIgnoringCase(folder, fileName).value_or(folder / std::string(fileName));
  const TableShape shape = ShapeForNewTable(fields, keyFieldCount, dataPath);
  std::vector<NewRecord> records;
  records.reserve(rows.size());
  for (const auto& row : rows) {
    // Values are positional; a row with fewer values leaves the remaining fields empty.
    if (row.size() > fields.size()) throw TableError(dataPath, "a row has more values than the table has fields");
    NewRecord record = BlankRecord(shape);
    for (std::size_t i = 0; i < row.size(); ++i) SetField(shape, static_cast<int>(i), row[i], record, dataPath);
    records.push_back(std::move(record));
  }
  // A table being replaced keeps its blob blocks until the new .DB is in place.
  MemoBase memoBase;
  std::unique_ptr<TableFile> old;
  try {
    // old stays alive to the end of this method, since memoBase points into its .MB data.
    if (fs::exists(dataPath)) old = OpenTableFile(folder, dataPath.filename().string(), RecordSource::WholeChain);
    if (old) memoBase = MemoBaseOf(*old);
  } catch (const TableError&) {
    // Only TableError is caught; any other exception leaves Create before files are written.
    memoBase = MemoBase{};  // a damaged old table has nothing worth keeping
  }
  ReplaceFiles(FilesOf(dataPath, shape, std::move(records), memoBase));
}

// The new records of one table of a change: every record of the table as
// it is, then the change's appends, updates and deletions. origins holds,
// for each record, where it lies in the table's file (0 for a new one).
struct TableChange::Staged {
  // The table whose file the records came from and which Commit reopens.
  Table* table = nullptr;
  TableShape shape;
  // Record bytes in file order, then appended ones; moved out by Commit.
  std::vector<NewRecord> records;
  // Kept in step with records: every erase or append touches both.
  std::vector<std::uint32_t> origins;
};

TableChange::TableChange() = default;
TableChange::~TableChange() = default;

// One Staged per Table per change, found by address. The first use copies every record's bytes,
// blob pointers included, which stay valid because MemoBaseOf keeps their blocks in place.
TableChange::Staged& TableChange::StagedFor(Table& table) {
  for (auto& staged : staged_) {
    if (staged->table == &table) return *staged;
  }
  const TableFile& file = *table.impl_->file;
  auto staged = std::make_unique<Staged>();
  staged->table = &table;
  staged->shape = ShapeOf(file.layout);
  const std::vector<std::uint32_t>& offsets = file.AllRecords();
  const auto size = static_cast<std::size_t>(file.layout.recordSize);
  staged->records.resize(offsets.size());
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    staged->records[i].bytes.assign(reinterpret_cast<const char*>(file.At(offsets[i])), size);
  }
  staged->origins = offsets;
  staged_.push_back(std::move(staged));
  return *staged_.back();
}

namespace {

// Names match exactly; the loop does not stop at a match, so if two fields share a name the later
// one is set.
void SetByName(const TableShape& shape, const TableFile& file, const FieldValues& values, NewRecord& record) {
  for (const auto& [name, value] : values) {
    int field = -1;
    for (std::size_t i = 0; i < shape.fields.size(); ++i) {
      if (shape.fields[i].name == name) field = static_cast<int>(i);
    }
    if (field < 0) throw TableError(file.path, "no field named " + name);
    if (!IsWritable(shape.fields[static_cast<std::size_t>(field)].type)) {
      throw TableError(file.path, "field " + name + " has a type that cannot be written");
    }
    SetField(shape, field, value, record, file.path);
  }
}

// The place among staged's records of the record row names.
std::size_t StagedIndex(const TableFile& file, const std::vector<std::uint32_t>& origins, std::uint32_t record) {
  // New records have origin 0, so a row read from the file is found by its file position; one
  // deleted earlier in the change is no longer there.
  const auto found = std::find(origins.begin(), origins.end(), record);
  if (found == origins.end()) throw TableError(file.path, "the row was deleted by this change");
  return static_cast<std::size_t>(found - origins.begin());
}

}  // namespace

void TableChange::Append(Table& table, const FieldValues& values) {
  Staged& staged = StagedFor(table);
  NewRecord record = BlankRecord(staged.shape);
  SetByName(staged.shape, *table.impl_->file, values, record);
  staged.records.push_back(std::move(record));
  // 0 marks a record with no place in the file yet.
  staged.origins.push_back(0);
}

void TableChange::Update(Table& table, const Row& row, const FieldValues& values) {
  // Taken before StagedFor so a row refused by Checked stages nothing.
  const TableFile& file = table.impl_->Checked(row, &table);
  Staged& staged = StagedFor(table);
  // Values go on top of the staged bytes, so fields not named keep their values, including earlier
  // edits in this change.
  SetByName(staged.shape, file, values, staged.records[StagedIndex(file, staged.origins, row.record_)]);
}

void TableChange::Delete(Table& table, const Row& row) {
  const TableFile& file = table.impl_->Checked(row, &table);
  Staged& staged = StagedFor(table);
  const auto index = static_cast<std::ptrdiff_t>(StagedIndex(file, staged.origins, row.record_));
  // Removed from both vectors at the same index so they stay aligned.
  staged.records.erase(staged.records.begin() + index);
  staged.origins.erase(staged.origins.begin() + index);
}

// Every table's files are built before any is written, so a duplicate key or bad size in any table
// throws with nothing on disk changed.
void TableChange::Commit() {
  std::vector<FileReplacement> files;
  for (auto& staged : staged_) {
    const TableFile& file = *staged->table->impl_->file;
    // MemoBaseOf reads the file still open, which stays valid until Reopen below.
    auto tableFiles = FilesOf(file.path, staged->shape, std::move(staged->records), MemoBaseOf(file));
    std::move(tableFiles.begin(), tableFiles.end(), std::back_inserter(files));
  }
  // More than one table asks ReplaceFiles for Landing::Together, a single table for
  // Landing::InOrder.
  ReplaceFiles(files, staged_.size() > 1 ? Landing::Together : Landing::InOrder);
  // Runs only after ReplaceFiles returns, so a failed write leaves each Table on its old,
  // still-matching file.
  for (auto& staged : staged_) staged->table->Reopen();
  staged_.clear();
}

// A one-step change, committed at once; Update and Delete below work the same way.
void Table::Append(const FieldValues& values) {
  TableChange change;
  change.Append(*this, values);
  change.Commit();
}

void Table::Update(const Row& row, const FieldValues& values) {
  TableChange change;
  change.Update(*this, row, values);
  change.Commit();
}

void Table::Delete(const Row& row) {
  TableChange change;
  change.Delete(*this, row);
  change.Commit();
}

void Table::Reopen() {
  // The files on disk are the new table now; rows found before are void.
  ++impl_->generation;
  // Opens the same file name again in the same folder, reading what ReplaceFiles left there.
  impl_->file = OpenTableFile(impl_->folder, impl_->file->path.filename().string());
}

}  // namespace platform::paradox
