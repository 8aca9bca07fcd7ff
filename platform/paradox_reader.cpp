// Reading Paradox tables: header, block chain and blobs (see paradox_reader.h).
#include "platform/paradox_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/paradox_codec.h"

namespace platform::paradox::detail {

namespace fs = std::filesystem;
using codec::I16;
using codec::I32;
using codec::U16;
using codec::U32;

namespace {

constexpr int kVersion7 = 0x0C;
constexpr std::uint32_t kVersion4EncryptionMarker = 0xFF00FF00;

// Record width of a field from the header's type and size byte, or 0 when
// the size does not fit the type.
int FieldWidth(FieldType type, int size) {
  switch (type) {
    case FieldType::Alpha:
    case FieldType::Bytes:
      return size >= 1 ? size : 0;
    case FieldType::Logical:
      return size == 1 ? 1 : 0;
    case FieldType::Short:
      return size == 2 ? 2 : 0;
    case FieldType::Date:
    case FieldType::Long:
    case FieldType::Time:
    case FieldType::AutoIncrement:
      return size == 4 ? 4 : 0;
    case FieldType::Money:
    case FieldType::Number:
    case FieldType::Timestamp:
      return size == 8 ? 8 : 0;
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::FormattedMemo:
    case FieldType::Ole:
    case FieldType::Graphic:
      return size >= kBlobPointerSize ? size : 0;
    case FieldType::Bcd:
      return size <= 32 ? 17 : 0;  // the header holds the decimals, the width is fixed
  }
  return size;  // a type we do not know: kept as raw bytes
}

}  // namespace

Layout ParseLayout(const unsigned char* d, std::size_t size, const fs::path& path) {
  constexpr std::size_t kFixedHeader = 0x58;
  if (d == nullptr || size < kFixedHeader) throw TableError(path, "too short for a table header");
  Layout layout;
  layout.recordSize = U16(d);
  layout.headerSize = U16(d + 0x02);
  layout.fileType = d[0x04];
  const int blockKilobytes = d[0x05];
  layout.recordCount = I32(d + 0x06);
  const int fieldCount = I16(d + 0x21);
  layout.keyFieldCount = I16(d + 0x23);
  layout.version = d[0x39];

  if (layout.fileType != 0 && layout.fileType != 2) {
    throw TableError(path, "not a data table (file type " + std::to_string(layout.fileType) + ")",
                     TableErrorKind::Unsupported);
  }
  if (layout.version < 3 || layout.version > kVersion7) {
    throw TableError(path, "unknown file version " + std::to_string(layout.version), TableErrorKind::Unsupported);
  }
  const bool version4 = layout.version >= 5;  // 4.0 and later carry a second header block
  const std::size_t variableStart = version4 ? 0x78 : kFixedHeader;
  if (static_cast<std::size_t>(layout.headerSize) < variableStart ||
      static_cast<std::size_t>(layout.headerSize) > size) {
    throw TableError(path, "header size " + std::to_string(layout.headerSize) + " does not fit the file");
  }
  const std::uint32_t encryption = U32(d + 0x25);
  const bool encrypted = version4 ? (U32(d + 0x5C) != 0 || (encryption != 0 && encryption != kVersion4EncryptionMarker))
                                  : encryption != 0;
  if (encrypted) {
    throw TableError(path, "is encrypted (password-protected tables cannot be read)", TableErrorKind::Encrypted);
  }
  if (blockKilobytes < 1 || blockKilobytes > 32) {
    throw TableError(path, "bad block size " + std::to_string(blockKilobytes));
  }
  layout.blockSize = blockKilobytes * 1024;
  if (fieldCount < 1 || fieldCount > 255) throw TableError(path, "bad field count " + std::to_string(fieldCount));
  if (layout.keyFieldCount < 0 || layout.keyFieldCount > fieldCount) {
    throw TableError(path, "bad key field count " + std::to_string(layout.keyFieldCount));
  }
  if (layout.recordCount < 0) throw TableError(path, "bad record count");
  if (layout.recordSize < 1 || layout.recordSize + kBlockHeaderSize > layout.blockSize) {
    throw TableError(path, "bad record size " + std::to_string(layout.recordSize));
  }
  layout.codePage = version4 ? U16(d + 0x6A) : 0;
  layout.nextAutoIncrement = I32(d + 0x49);

  const std::size_t headerSize = static_cast<std::size_t>(layout.headerSize);
  const auto count = static_cast<std::size_t>(fieldCount);
  std::size_t pos = variableStart;
  if (pos + 2 * count > headerSize) throw TableError(path, "field list runs past the header");
  int offset = 0;
  for (std::size_t i = 0; i < count; ++i) {
    Field field;
    field.type = static_cast<FieldType>(d[pos + 2 * i]);
    const int sizeByte = d[pos + 2 * i + 1];
    const int width = FieldWidth(field.type, sizeByte);
    if (width == 0) {
      throw TableError(path, "field " + std::to_string(i + 1) + " has a bad size " + std::to_string(sizeByte));
    }
    field.size = width;
    layout.decimals.push_back(field.type == FieldType::Bcd ? sizeByte : 0);
    layout.offsets.push_back(offset);
    offset += width;
    layout.fields.push_back(std::move(field));
  }
  if (offset != layout.recordSize) {
    throw TableError(path, "field sizes add up to " + std::to_string(offset) + ", not the record size " +
                               std::to_string(layout.recordSize));
  }
  // Field list, a saved pointer, the saved field-name pointers, the table
  // name, then the field names.
  pos += 2 * count + 4 + 4 * count + (layout.version == kVersion7 ? 261 : 79);
  for (auto& field : layout.fields) {
    std::size_t end = pos;
    while (end < headerSize && d[end] != 0) ++end;
    if (end >= headerSize) throw TableError(path, "field names run past the header");
    field.name.assign(reinterpret_cast<const char*>(d + pos), end - pos);
    pos = end + 1;
  }
  // Paradox never keys a table on a memo, binary or picture field: a header
  // that says so is not one of its tables, and a key read through the .MB
  // could not be searched.
  for (int i = 0; i < layout.keyFieldCount; ++i) {
    const Field& field = layout.fields[static_cast<std::size_t>(i)];
    if (IsBlob(field.type)) throw TableError(path, "is keyed on the blob field " + field.name);
    layout.keySize += static_cast<std::size_t>(field.size);
  }
  layout.keysSortAsBytes = d[0x29] == 0;
  return layout;
}

namespace {

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// How two alpha texts (NUL-padded to size) compare under a collation we do
// not know: -1 or 1 where every collation agrees, 0 for the same bytes,
// and nullopt where the collations differ or we cannot tell.
std::optional<int> CompareUnderAnyCollation(const unsigned char* a, const unsigned char* b, std::size_t size) {
  std::size_t i = 0;
  while (i < size && a[i] == b[i]) ++i;
  if (i == size) return 0;
  const unsigned char x = a[i];
  const unsigned char y = b[i];
  if (x == 0) return -1;  // a ends where b goes on
  if (y == 0) return 1;
  if (IsDigit(x) && IsDigit(y)) return x < y ? -1 : 1;
  if (IsDigit(x) && IsAsciiLetter(y)) return -1;
  if (IsAsciiLetter(x) && IsDigit(y)) return 1;
  return std::nullopt;
}

}  // namespace

bool KeyMayFollow(const Layout& layout, const unsigned char* previous, const unsigned char* next) {
  if (layout.keysSortAsBytes) return std::memcmp(previous, next, layout.keySize) < 0;
  std::size_t offset = 0;
  for (int i = 0; i < layout.keyFieldCount; ++i) {
    const Field& field = layout.fields[static_cast<std::size_t>(i)];
    const auto size = static_cast<std::size_t>(field.size);
    std::optional<int> order;
    if (field.type == FieldType::Alpha) {
      order = CompareUnderAnyCollation(previous + offset, next + offset, size);
    } else {
      const int bytes = std::memcmp(previous + offset, next + offset, size);
      order = bytes < 0 ? -1 : bytes > 0 ? 1 : 0;
    }
    if (!order) return true;
    if (*order != 0) return *order < 0;
    offset += size;
  }
  return false;  // the same key twice
}

namespace {

// Reads the bytes the walk checks: block headers and keys. Through the
// mapping, each page touched would pull its neighbouring pages into the
// program's memory as well, so that walking a large table would hold all
// of it for a moment; a plain read from the mapped file leaves the mapping
// untouched until a record is really read. The mapping stays the fallback.
class WalkReads {
 public:
  WalkReads(const unsigned char* data, int descriptor) : data_(data), fd_(descriptor) {}

  // The caller has checked that the bytes lie inside the file.
  const unsigned char* Read(std::size_t offset, std::size_t length) {
    buffer_.resize(length);
    if (fd_ >= 0 && ::pread(fd_, buffer_.data(), length, static_cast<off_t>(offset)) == static_cast<ssize_t>(length)) {
      return buffer_.data();
    }
    return data_ + offset;
  }

 private:
  const unsigned char* data_;
  int fd_;
  std::vector<unsigned char> buffer_;
};

// A keyed table's block as the walk reaches it: it must link back to the
// block before it in the chain, and its keys must rise from lastKey (the
// key the blocks before it ended with, none for the first) through the
// block, whose last key then becomes lastKey.
void CheckKeyedBlock(WalkReads& reads, const Layout& layout, const fs::path& path, std::size_t block,
                     std::size_t base, std::size_t inBlock, std::size_t back, std::size_t previous,
                     std::vector<unsigned char>& lastKey) {
  if (back != previous) {
    throw TableError(path, "block " + std::to_string(block) + " does not link back to block " + std::to_string(previous));
  }
  if (inBlock == 0) return;
  const auto recordSize = static_cast<std::size_t>(layout.recordSize);
  const unsigned char* keys = reads.Read(base + kBlockHeaderSize, (inBlock - 1) * recordSize + layout.keySize);
  for (std::size_t i = 0; i < inBlock; ++i) {
    const unsigned char* key = keys + i * recordSize;
    const unsigned char* before = i > 0 ? key - recordSize : lastKey.empty() ? nullptr : lastKey.data();
    if (before != nullptr && !KeyMayFollow(layout, before, key)) {
      throw TableError(path, "keys fall out of order in block " + std::to_string(block));
    }
  }
  const unsigned char* last = keys + (inBlock - 1) * recordSize;
  lastKey.assign(last, last + layout.keySize);
}

}  // namespace

std::vector<std::uint32_t> WalkRecords(const unsigned char* d, std::size_t size, const Layout& layout,
                                       const fs::path& path, int descriptor) {
  WalkReads reads(d, descriptor);
  const auto headerSize = static_cast<std::size_t>(layout.headerSize);
  const auto blockSize = static_cast<std::size_t>(layout.blockSize);
  const auto recordSize = static_cast<std::size_t>(layout.recordSize);
  // The last block may be cut short in the file (seen in tables Paradox
  // wrote): it counts as long as its records are there.
  const std::size_t blocksInFile = (size - headerSize + blockSize - 1) / blockSize;
  const auto expected = static_cast<std::size_t>(layout.recordCount);
  const std::size_t perBlock = (blockSize - kBlockHeaderSize) / recordSize;
  if (expected > blocksInFile * perBlock) {
    throw TableError(path, "header says " + std::to_string(expected) + " records, more than the file can hold");
  }
  std::vector<std::uint32_t> records;
  records.reserve(expected);
  std::vector<bool> visited(blocksInFile + 1, false);
  const bool keyed = layout.keyFieldCount > 0;
  std::vector<unsigned char> lastKey;  // of the blocks walked so far
  std::size_t previous = 0;
  std::size_t block = U16(d + 0x0E);
  // A chain can be no longer than the blocks in the file, and each block is
  // visited once: a loop is caught by the visited marks.
  while (block != 0) {
    if (block > blocksInFile) {
      throw TableError(path, "block chain points past the end of the file (block " + std::to_string(block) + ")");
    }
    if (visited[block]) throw TableError(path, "block chain loops at block " + std::to_string(block));
    visited[block] = true;
    const std::size_t base = headerSize + (block - 1) * blockSize;
    if (base + kBlockHeaderSize > size) {
      throw TableError(path, "block " + std::to_string(block) + " lies past the end of the file");
    }
    const unsigned char* blockHeader = reads.Read(base, kBlockHeaderSize);
    const std::size_t next = U16(blockHeader);
    const std::size_t back = U16(blockHeader + 2);
    const int lastOffset = I16(blockHeader + 4);
    std::size_t inBlock = 0;
    if (lastOffset != -static_cast<int>(recordSize)) {
      if (lastOffset < 0 || static_cast<std::size_t>(lastOffset) % recordSize != 0 ||
          static_cast<std::size_t>(lastOffset) + recordSize > blockSize - kBlockHeaderSize) {
        throw TableError(path, "block " + std::to_string(block) + " has a bad record count");
      }
      inBlock = static_cast<std::size_t>(lastOffset) / recordSize + 1;
    }
    if (base + kBlockHeaderSize + inBlock * recordSize > size) {
      throw TableError(path, "block " + std::to_string(block) + " runs past the end of the file");
    }
    if (records.size() + inBlock > expected) {
      throw TableError(path, "blocks hold more records than the header's " + std::to_string(expected));
    }
    if (keyed) CheckKeyedBlock(reads, layout, path, block, base, inBlock, back, previous, lastKey);
    for (std::size_t i = 0; i < inBlock; ++i) {
      records.push_back(static_cast<std::uint32_t>(base + kBlockHeaderSize + i * recordSize));
    }
    previous = block;
    block = next;
  }
  if (records.size() != expected) {
    throw TableError(path, "header says " + std::to_string(expected) + " records, blocks hold " +
                               std::to_string(records.size()));
  }
  return records;
}

namespace {

// Index entries keep the child block and the record count as flipped
// big-endian 16-bit numbers; a block number above 32767 reads back whole
// when taken as unsigned.
std::size_t IndexNumber(const unsigned char* p) { return static_cast<std::size_t>(((p[0] << 8) | p[1]) ^ 0x8000); }

std::string_view FirstKeyText(const Layout& layout, std::string_view key) {
  return AlphaView(reinterpret_cast<const unsigned char*>(key.data()), layout.fields.front().size);
}

// The walk of an index tree from its root, collecting the entries of the
// lowest level in order. Every block is visited once; anything unsound
// ends the walk with false.
class IndexLeaves {
 public:
  IndexLeaves(const MappedFile& index, std::size_t dataSize, const Layout& layout)
      : h_(index.Data()), size_(index.Size()), layout_(layout), keySize_(layout.keySize) {
    dataBlocks_ = (dataSize - static_cast<std::size_t>(layout.headerSize) + static_cast<std::size_t>(layout.blockSize) - 1) /
                  static_cast<std::size_t>(layout.blockSize);
    dataSize_ = dataSize;
  }

  bool Run(BlockIndex& out) {
    if (h_ == nullptr || size_ < 0x58 || h_[0x04] != 1) return false;
    entrySize_ = U16(h_);
    headerSize_ = U16(h_ + 0x02);
    blockSize_ = static_cast<std::size_t>(h_[0x05]) * 1024;
    const int levels = h_[0x20];
    if (entrySize_ != keySize_ + 6 || I16(h_ + 0x21) != layout_.keyFieldCount) return false;
    if (h_[0x05] < 1 || h_[0x05] > 32 || headerSize_ < 0x58 || headerSize_ > size_) return false;
    if (entrySize_ + kBlockHeaderSize > blockSize_ || levels < 1 || levels > 16) return false;
    seenIndex_.assign((size_ - headerSize_) / blockSize_ + 2, false);
    seenData_.assign(dataBlocks_ + 1, false);
    // Room for every entry the header counts, when that is believable.
    const auto entries = static_cast<std::size_t>(std::max(0, I32(h_ + 0x06)));
    if (entries <= (size_ - headerSize_) / entrySize_) {
      out.blocks.reserve(entries);
      out.keys.reserve(entries * keySize_);
    }
    out.keySize = keySize_;
    out_ = &out;
    return Visit(U16(h_ + 0x1E), levels);
  }

 private:
  bool Visit(std::size_t block, int level) {
    if (block == 0 || block >= seenIndex_.size() || seenIndex_[block]) return false;
    seenIndex_[block] = true;
    const std::size_t base = headerSize_ + (block - 1) * blockSize_;
    if (base + kBlockHeaderSize > size_) return false;
    const int lastOffset = I16(h_ + base + 4);
    if (lastOffset < 0 || static_cast<std::size_t>(lastOffset) % entrySize_ != 0 ||
        static_cast<std::size_t>(lastOffset) + entrySize_ + kBlockHeaderSize > blockSize_ ||
        base + kBlockHeaderSize + static_cast<std::size_t>(lastOffset) + entrySize_ > size_) {
      return false;
    }
    const std::size_t entries = static_cast<std::size_t>(lastOffset) / entrySize_ + 1;
    for (std::size_t i = 0; i < entries; ++i) {
      const unsigned char* entry = h_ + base + kBlockHeaderSize + i * entrySize_;
      const std::size_t child = IndexNumber(entry + keySize_);
      if (level > 1) {
        if (!Visit(child, level - 1)) return false;
      } else if (!Leaf(entry, child, IndexNumber(entry + keySize_ + 2))) {
        return false;
      }
    }
    return true;
  }

  bool Leaf(const unsigned char* entry, std::size_t block, std::size_t count) {
    const auto recordSize = static_cast<std::size_t>(layout_.recordSize);
    const std::size_t perBlock = (static_cast<std::size_t>(layout_.blockSize) - kBlockHeaderSize) / recordSize;
    if (block == 0 || block > dataBlocks_ || seenData_[block] || count == 0 || count > perBlock) return false;
    seenData_[block] = true;
    const std::size_t base = static_cast<std::size_t>(layout_.headerSize) + (block - 1) * static_cast<std::size_t>(layout_.blockSize);
    if (base + kBlockHeaderSize + count * recordSize > dataSize_) return false;
    if (rows_ + count > static_cast<std::size_t>(layout_.recordCount)) return false;
    const std::string_view key(reinterpret_cast<const char*>(entry), keySize_);
    if (!out_->blocks.empty() &&
        !(FirstKeyText(layout_, out_->Key(out_->blocks.size() - 1)) < FirstKeyText(layout_, key))) {
      return false;
    }
    out_->blocks.push_back({static_cast<std::uint32_t>(rows_), static_cast<std::uint16_t>(block),
                            static_cast<std::uint16_t>(count)});
    out_->keys.append(key);
    rows_ += count;
    return true;
  }

  const unsigned char* h_;
  std::size_t size_;
  const Layout& layout_;
  std::size_t keySize_;
  std::size_t dataBlocks_ = 0;
  std::size_t dataSize_ = 0;
  std::size_t entrySize_ = 0;
  std::size_t headerSize_ = 0;
  std::size_t blockSize_ = 0;
  std::vector<bool> seenIndex_;
  std::vector<bool> seenData_;
  BlockIndex* out_ = nullptr;
  std::size_t rows_ = 0;
};

}  // namespace

namespace {

// The first position below count whose key (keyAt) equals key, in keys that
// rise with the position; nullopt when none does.
template <typename KeyAt>
std::optional<std::size_t> FindInAscending(std::size_t count, std::string_view key, KeyAt&& keyAt) {
  std::size_t low = 0;
  std::size_t high = count;
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (keyAt(middle) < key) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (low == count || keyAt(low) != key) return std::nullopt;
  return low;
}

}  // namespace

std::optional<BlockIndex> BlocksFromIndex(const MappedFile& index, const unsigned char* data, std::size_t size,
                                          const Layout& layout) {
  if (layout.keyFieldCount < 1 || layout.fields.front().type != FieldType::Alpha || layout.recordCount <= 0) {
    return std::nullopt;
  }
  BlockIndex found;
  if (!IndexLeaves(index, size, layout).Run(found)) return std::nullopt;
  std::size_t rows = 0;
  for (const auto& block : found.blocks) rows += block.count;
  if (found.blocks.empty() || rows != static_cast<std::size_t>(layout.recordCount) ||
      found.blocks.front().block != U16(data + 0x0E)) {
    return std::nullopt;
  }
  return found;
}

// ---- the records of an open table ------------------------------------------

void TableFile::NoteFirstRead(std::size_t entry, std::size_t base) const {
  // Eight blocks in a row make a walk; any other block ends it. A walk has
  // the next stretch of the file made resident whenever it reaches the end
  // of the last one.
  constexpr int kWalkLength = 8;
  constexpr std::size_t kStretch = std::size_t{4} << 20;
  const std::size_t previous = lastFirstRead.exchange(entry + 1, std::memory_order_relaxed);
  if (previous == entry) {
    if (sequentialRun.fetch_add(1, std::memory_order_relaxed) + 1 == kWalkLength &&
        !readingAhead.exchange(true, std::memory_order_relaxed)) {
      data.Advise(MappedFile::Access::Sequential);
    }
    if (readingAhead.load(std::memory_order_relaxed) &&
        base + static_cast<std::size_t>(layout.blockSize) > readAheadEnd.load(std::memory_order_relaxed)) {
      readAheadEnd.store(base + kStretch, std::memory_order_relaxed);
      data.Populate(base, kStretch);
    }
  } else {
    sequentialRun.store(0, std::memory_order_relaxed);
    if (readingAhead.exchange(false, std::memory_order_relaxed)) data.Advise(MappedFile::Access::Scattered);
  }
}

void TableFile::CheckBlock(std::size_t entry) const {
  if (blockChecked[entry].load(std::memory_order_acquire) != 0) return;
  const std::vector<IndexedBlock>& blocks = index.blocks;
  const IndexedBlock& block = blocks[entry];
  const auto recordSize = static_cast<std::size_t>(layout.recordSize);
  const std::size_t base = static_cast<std::size_t>(layout.headerSize) + (block.block - 1u) * static_cast<std::size_t>(layout.blockSize);
  NoteFirstRead(entry, base);
  const unsigned char* head = data.Data() + base;
  const bool last = entry + 1 == blocks.size();
  const std::string_view key = index.Key(entry);
  const int fieldSize = layout.fields.front().size;
  // The index placed every block inside the file; what it says of the
  // block must be what the block says of itself.
  bool sound = I16(head + 4) == static_cast<int>((block.count - 1u) * recordSize) &&
               U16(head) == (last ? 0u : blocks[entry + 1].block) &&
               U16(head + 2) == (entry == 0 ? 0u : blocks[entry - 1].block) &&
               std::memcmp(head + kBlockHeaderSize, key.data(), key.size()) == 0;
  // Keys rise through the block and stay below the next block's first.
  std::string_view previous = AlphaView(head + kBlockHeaderSize, fieldSize);
  for (std::size_t i = 1; sound && i < block.count; ++i) {
    const std::string_view next = AlphaView(head + kBlockHeaderSize + i * recordSize, fieldSize);
    sound = previous < next;
    previous = next;
  }
  if (sound && !last) sound = previous < FirstKeyText(layout, index.Key(entry + 1));
  if (!sound) {
    ThrowIfCut();  // the block's pages are gone, not damaged in the file
    WalkLate();
    return;
  }
  blockChecked[entry].store(1, std::memory_order_release);
}

void TableFile::WalkLate() const {
  std::call_once(lateOnce, [this] {
    try {
      lateRecords = WalkRecords(data.Data(), data.Size(), layout, path, data.Descriptor());
      lateWalk.store(Walked, std::memory_order_release);
    } catch (const TableError& error) {
      lateError = error;
      lateWalk.store(WalkFailed, std::memory_order_release);
    }
  });
  ThrowIfWalkFailed();
}

// Once the walk has failed, the table is as damaged as a table that fails
// it when it is opened: every later row and search says so.
void TableFile::ThrowIfWalkFailed() const {
  if (lateWalk.load(std::memory_order_acquire) == WalkFailed) throw *lateError;
}

void TableFile::ThrowIfCut() const {
  if (data.LostPages()) throw TableError(path, "was cut short while it was open");
}

void TableFile::ThrowIfCut(std::uint32_t record) const {
  const volatile unsigned char* last = At(record) + layout.recordSize - 1;
  (void)*last;
  ThrowIfCut();
}

const std::vector<std::uint32_t>& TableFile::AllRecords() const {
  ThrowIfCut();
  ThrowIfWalkFailed();
  if (ByIndex()) {
    for (std::size_t entry = 0; entry < index.blocks.size() && ByIndex(); ++entry) CheckBlock(entry);
  }
  ThrowIfCut();
  return Current();
}

std::uint32_t TableFile::CheckedRecord(std::size_t row) const {
  ThrowIfCut();
  ThrowIfWalkFailed();
  std::uint32_t offset = records[row];
  if (ByIndex()) {
    const std::size_t block = (offset - static_cast<std::size_t>(layout.headerSize)) / static_cast<std::size_t>(layout.blockSize) + 1;
    CheckBlock(blockEntry[block]);
  }
  if (!ByIndex()) offset = Current()[row];
  ThrowIfCut(offset);
  return offset;
}

std::optional<std::pair<std::size_t, std::uint32_t>> TableFile::FindKey(std::string_view key) const {
  ThrowIfCut();
  auto found = SearchKey(key);
  if (found) {
    ThrowIfCut(found->second);
  } else {
    ThrowIfCut();  // the search may have met a lost page
  }
  return found;
}

std::optional<std::pair<std::size_t, std::uint32_t>> TableFile::SearchKey(std::string_view key) const {
  ThrowIfWalkFailed();
  if (ByIndex()) {
    // The block whose entry is the last one not above the key holds it if
    // any block does: entries rise, and a checked block keeps its keys
    // between its own entry and the next.
    std::size_t after = 0;
    std::size_t end = index.blocks.size();
    while (after < end) {
      const std::size_t middle = after + (end - after) / 2;
      if (key < FirstKeyText(layout, index.Key(middle))) {
        end = middle;
      } else {
        after = middle + 1;
      }
    }
    if (after > 0) {
      const std::size_t entry = after - 1;
      CheckBlock(entry);
      if (ByIndex()) {
        const IndexedBlock& block = index.blocks[entry];
        const auto found = FindInAscending(block.count, key, [&](std::size_t i) {
          return AlphaView(At(records[block.firstRow + i]), layout.fields.front().size);
        });
        if (found) return std::pair{block.firstRow + *found, records[block.firstRow + *found]};
      }
    }
    // A miss rests on the entry after the key: the key lies below it, so
    // below every row from that block on, only if that block really starts
    // with the entry's key. An entry raised above its block's first key
    // (a .PX that no longer matches its .DB) would otherwise hide the rows
    // between the two; checking the block finds it out, and the walk then
    // answers. Hits never pay for this.
    if (ByIndex() && after < index.blocks.size()) CheckBlock(after);
    if (ByIndex()) return std::nullopt;
  }
  return FindInOrder(key);
}

void TableFile::PrepareSearchOrder() const {
  const std::vector<std::uint32_t>& list = Current();
  const std::size_t count = list.size();
  const Field& key = layout.fields.front();
  if (key.type == FieldType::Alpha) {
    // Keyed tables hold their records in key order already; only a table
    // whose collation differs from byte order needs an order of its own.
    bool sorted = true;
    for (std::size_t i = 1; i < count && sorted; ++i) {
      sorted = AlphaView(FieldAt(list[i - 1], 0), key.size) < AlphaView(FieldAt(list[i], 0), key.size);
    }
    if (!sorted) {
      searchOrder.resize(count);
      for (std::size_t i = 0; i < count; ++i) searchOrder[i] = static_cast<std::uint32_t>(i);
      std::stable_sort(searchOrder.begin(), searchOrder.end(), [&](std::uint32_t a, std::uint32_t b) {
        return AlphaView(FieldAt(list[a], 0), key.size) < AlphaView(FieldAt(list[b], 0), key.size);
      });
    }
  } else {
    searchKeys.resize(count);
    for (std::size_t i = 0; i < count; ++i) searchKeys[i] = FieldText(*this, list[i], 0);
    searchOrder.resize(count);
    for (std::size_t i = 0; i < count; ++i) searchOrder[i] = static_cast<std::uint32_t>(i);
    std::stable_sort(searchOrder.begin(), searchOrder.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return searchKeys[a] < searchKeys[b]; });
  }
}

std::optional<std::pair<std::size_t, std::uint32_t>> TableFile::FindInOrder(std::string_view key) const {
  std::call_once(searchOnce, [this] { PrepareSearchOrder(); });
  const std::vector<std::uint32_t>& list = Current();
  const Field& keyField = layout.fields.front();
  auto keyAt = [&](std::size_t position) -> std::string_view {
    const std::size_t index = searchOrder.empty() ? position : searchOrder[position];
    if (keyField.type != FieldType::Alpha) return searchKeys[index];
    return AlphaView(FieldAt(list[index], 0), keyField.size);
  };
  const auto found = FindInAscending(list.size(), key, keyAt);
  if (!found) return std::nullopt;
  const std::size_t index = searchOrder.empty() ? *found : searchOrder[*found];
  return std::pair{index, list[index]};
}

std::unique_ptr<TableFile> OpenTableFile(const fs::path& folder, std::string_view fileName, RecordSource source) {
  auto found = FindIgnoringCase(folder, fileName);
  if (!found) throw TableError(folder / std::string(fileName), "no such table", TableErrorKind::Missing);
  auto table = std::make_unique<TableFile>();
  table->path = *found;
  table->data = MappedFile(table->path);
  // Until it is known how the records are found, only the header is read.
  table->data.Advise(MappedFile::Access::Scattered);
  table->layout = ParseLayout(table->data.Data(), table->data.Size(), table->path);
  const Layout& layout = table->layout;

  std::optional<BlockIndex> blocks;
  if (source == RecordSource::IndexWhereSound) {
    if (auto index = FindIgnoringCase(folder, CompanionName(table->path.filename().string(), ".PX"))) {
      try {
        blocks = BlocksFromIndex(MappedFile(*index), table->data.Data(), table->data.Size(), layout);
      } catch (const TableError&) {
        // An index that cannot be read only costs the walk below.
      }
    }
  }
  if (blocks) {
    // The records' places follow from the index alone; the blocks are read
    // (and checked) when their rows are.
    const auto recordSize = static_cast<std::uint32_t>(layout.recordSize);
    const auto blockSize = static_cast<std::size_t>(layout.blockSize);
    table->records.resize(static_cast<std::size_t>(layout.recordCount));
    table->blockEntry.assign((table->data.Size() - static_cast<std::size_t>(layout.headerSize)) / blockSize + 2, 0);
    std::uint32_t* place = table->records.data();
    for (std::size_t entry = 0; entry < blocks->blocks.size(); ++entry) {
      const IndexedBlock& block = blocks->blocks[entry];
      const auto base = static_cast<std::uint32_t>(static_cast<std::size_t>(layout.headerSize) + (block.block - 1u) * blockSize);
      for (std::uint32_t i = 0; i < block.count; ++i) *place++ = base + kBlockHeaderSize + i * recordSize;
      table->blockEntry[block.block] = static_cast<std::uint32_t>(entry);
    }
    table->blockChecked = std::make_unique<std::atomic<std::uint8_t>[]>(blocks->blocks.size());
    table->index = std::move(*blocks);
  } else {
    table->records = WalkRecords(table->data.Data(), table->data.Size(), layout, table->path, table->data.Descriptor());
    table->data.Advise(MappedFile::Access::Normal);
  }

  const std::string memoName = CompanionName(table->path.filename().string(), ".MB");
  auto memo = FindIgnoringCase(folder, memoName);
  table->memoPath = memo ? *memo : folder / memoName;
  bool hasBlobs = false;
  for (const auto& field : layout.fields) hasBlobs = hasBlobs || IsBlob(field.type);
  if (hasBlobs && memo) {
    table->memo = MappedFile(*memo);
    table->memo.Advise(MappedFile::Access::Scattered);  // blobs are read one by one, where their records point
    const unsigned char* m = table->memo.Data();
    if (table->memo.Size() < kMemoBlockUnit || m[0] != 0) {
      throw TableError(table->memoPath, "not a memo file (bad header block)");
    }
    table->hasMemoFile = true;
  }
  return table;
}

// ---- fields -------------------------------------------------------------------

std::string_view AlphaView(const unsigned char* p, int size) {
  const auto* text = reinterpret_cast<const char*>(p);
  const void* nul = std::memchr(text, 0, static_cast<std::size_t>(size));
  return {text, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - text) : static_cast<std::size_t>(size)};
}

std::string FieldText(const TableFile& file, std::uint32_t record, int field) {
  const Field& info = file.layout.fields[static_cast<std::size_t>(field)];
  const unsigned char* p = file.FieldAt(record, field);
  if (IsBlob(info.type)) return ReadBlob(file, field, p);
  switch (info.type) {
    case FieldType::Alpha:
      return std::string(AlphaView(p, info.size));
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoIncrement: {
      auto value = codec::DecodeInt(p, static_cast<std::size_t>(info.size));
      return value ? std::to_string(*value) : std::string();
    }
    case FieldType::Number:
    case FieldType::Money: {
      auto value = codec::DecodeDouble(p);
      return value ? codec::FormatShortest(*value) : std::string();
    }
    case FieldType::Date: {
      auto value = codec::DecodeInt(p, 4);
      return value ? codec::FormatDate(*value) : std::string();
    }
    case FieldType::Time: {
      auto value = codec::DecodeInt(p, 4);
      return value ? codec::FormatTimeOfDay(*value) : std::string();
    }
    case FieldType::Timestamp: {
      auto value = codec::DecodeDouble(p);
      return value ? codec::FormatTimestamp(*value) : std::string();
    }
    case FieldType::Logical:
      return p[0] == 0 ? std::string() : (p[0] & 0x7F) != 0 ? "TRUE" : "FALSE";
    case FieldType::Bcd:
      return codec::DecodeBcd(p, file.layout.decimals[static_cast<std::size_t>(field)]).value_or(std::string());
    default:
      return std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(info.size));
  }
}

double FieldNumber(const TableFile& file, std::uint32_t record, int field) {
  const Field& info = file.layout.fields[static_cast<std::size_t>(field)];
  const unsigned char* p = file.FieldAt(record, field);
  switch (info.type) {
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoIncrement:
    case FieldType::Date:
    case FieldType::Time:
      return codec::DecodeInt(p, static_cast<std::size_t>(info.size)).value_or(0);
    case FieldType::Number:
    case FieldType::Money:
    case FieldType::Timestamp:
      return codec::DecodeDouble(p).value_or(0.0);
    case FieldType::Bcd: {
      auto text = codec::DecodeBcd(p, file.layout.decimals[static_cast<std::size_t>(field)]);
      if (!text || text->find('?') != std::string::npos) return 0.0;
      return std::strtod(text->c_str(), nullptr);
    }
    default:
      return 0.0;
  }
}

bool FieldIsBlank(const TableFile& file, std::uint32_t record, int field) {
  const Field& info = file.layout.fields[static_cast<std::size_t>(field)];
  const unsigned char* p = file.FieldAt(record, field);
  if (IsBlob(info.type)) return ReadBlobPointer(p, info.size).length == 0;
  switch (info.type) {
    case FieldType::Alpha:
    case FieldType::Logical:
      return p[0] == 0;
    case FieldType::Bcd:
      return (p[0] & 0x40) == 0;
    default:
      return codec::AllZero(p, static_cast<std::size_t>(info.size));
  }
}

// ---- blobs ----------------------------------------------------------------------

BlobPointer ReadBlobPointer(const unsigned char* slot, int fieldSize) {
  const unsigned char* p = slot + fieldSize - kBlobPointerSize;
  BlobPointer pointer;
  const std::uint32_t where = U32(p);
  pointer.offset = where & 0xFFFFFF00u;
  pointer.index = static_cast<int>(where & 0xFF);
  pointer.length = U32(p + 4);
  pointer.modification = U16(p + 8);
  return pointer;
}

std::pair<std::size_t, std::size_t> BlobBlockExtent(const TableFile& table, const BlobPointer& pointer) {
  const MappedFile& memo = table.memo;
  const std::size_t offset = pointer.offset;
  if (offset < kMemoBlockUnit || offset % kMemoBlockUnit != 0 || !memo.Contains(offset, 3)) {
    throw TableError(table.memoPath, "blob pointer " + std::to_string(offset) + " lies outside the memo file");
  }
  const std::size_t length = U16(memo.Data() + offset + 1) * kMemoBlockUnit;
  if (length == 0) {
    throw TableError(table.memoPath, "memo block at " + std::to_string(offset) + " has a size of 0");
  }
  if (!memo.Contains(offset, length)) {
    throw TableError(table.memoPath, "memo block at " + std::to_string(offset) + " runs past the end of the file");
  }
  return {offset, length};
}

std::string ReadBlob(const TableFile& table, int field, const unsigned char* slot) {
  const Field& info = table.layout.fields[static_cast<std::size_t>(field)];
  const auto leader = static_cast<std::uint32_t>(info.size - kBlobPointerSize);
  const BlobPointer pointer = ReadBlobPointer(slot, info.size);
  if (pointer.length == 0) return {};
  if (pointer.length <= leader) return std::string(reinterpret_cast<const char*>(slot), pointer.length);
  if (!table.hasMemoFile) {
    throw MissingMemoFile(table.memoPath, "missing (field " + info.name + " keeps its text there)",
                          TableErrorKind::Missing);
  }
  const auto [offset, blockLength] = BlobBlockExtent(table, pointer);
  const unsigned char* block = table.memo.Data() + offset;
  const unsigned char* data = nullptr;
  if (pointer.index == 0xFF) {
    // A blob in a block of its own: type 2, its length, then the data.
    constexpr std::size_t kSingleHeader = 9;
    if (block[0] != 2) throw TableError(table.memoPath, "blob at " + std::to_string(offset) + " is not a blob block");
    if (U32(block + 3) != pointer.length) {
      throw TableError(table.memoPath, "blob at " + std::to_string(offset) + " has another length than its record");
    }
    if (pointer.length > blockLength - kSingleHeader) {
      throw TableError(table.memoPath, "blob at " + std::to_string(offset) + " runs past its block");
    }
    data = block + kSingleHeader;
  } else {
    // One of up to 64 small blobs sharing a block: a 5-byte slot gives its
    // place and length in 16-byte chunks.
    constexpr std::size_t kSlotTable = 12;
    constexpr std::size_t kSlotTableEnd = kSlotTable + 5 * 64;
    if (block[0] != 3 || pointer.index >= 64) {
      throw TableError(table.memoPath, "blob at " + std::to_string(offset) + " is not in a shared blob block");
    }
    const unsigned char* entry = block + kSlotTable + 5 * static_cast<std::size_t>(pointer.index);
    const std::size_t start = entry[0] * std::size_t{16};
    const std::size_t chunks = entry[1];
    const std::size_t lastBytes = entry[4];
    if (start == 0 || chunks == 0 || lastBytes == 0 || lastBytes > 16) {
      throw TableError(table.memoPath, "blob at " + std::to_string(offset) + " has been deleted");
    }
    // The data of the shared blobs follows the slot table; a slot pointing
    // into the table would hand out the table's own bytes as text.
    if (start < kSlotTableEnd) {
      throw TableError(table.memoPath, "blob at " + std::to_string(offset) + " points into its block's slot table");
    }
    const std::size_t length = (chunks - 1) * 16 + lastBytes;
    if (length != pointer.length || start + length > blockLength) {
      throw TableError(table.memoPath, "blob at " + std::to_string(offset) + " does not match its record");
    }
    data = block + start;
  }
  std::string blob(reinterpret_cast<const char*>(data), pointer.length);
  // A graphic carries 8 bytes of its own in front of the picture.
  if (info.type == FieldType::Graphic) blob.erase(0, std::min<std::size_t>(8, blob.size()));
  return blob;
}

}  // namespace platform::paradox::detail
