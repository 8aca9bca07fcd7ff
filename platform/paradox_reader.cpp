// Reading Paradox tables: header, block chain and blobs (see paradox_reader.h).
#include "platform/paradox_reader.h"

#include <fcntl.h>
#include <unistd.h>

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
  return layout;
}

namespace {

// Reads the block headers the walk follows. Through the mapping, each
// header touched would pull its neighbouring pages into the program's
// memory as well, so that opening a large table would hold all of it for a
// moment; a plain read of the few header bytes leaves the mapping untouched
// until a record is really read. The mapping stays the fallback.
class BlockHeaders {
 public:
  BlockHeaders(const unsigned char* data, const fs::path& path) : data_(data) {
#if !defined(MAREBOOK_FUZZING)
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
#else
    (void)path;
#endif
  }
  ~BlockHeaders() {
    if (fd_ >= 0) ::close(fd_);
  }
  BlockHeaders(const BlockHeaders&) = delete;
  BlockHeaders& operator=(const BlockHeaders&) = delete;

  // The caller has checked that the header lies inside the file.
  void Read(std::size_t offset, unsigned char (&out)[kBlockHeaderSize]) const {
    if (fd_ >= 0 &&
        ::pread(fd_, out, kBlockHeaderSize, static_cast<off_t>(offset)) == static_cast<ssize_t>(kBlockHeaderSize)) {
      return;
    }
    std::memcpy(out, data_ + offset, kBlockHeaderSize);
  }

 private:
  const unsigned char* data_;
  int fd_ = -1;
};

}  // namespace

std::vector<std::uint32_t> WalkRecords(const unsigned char* d, std::size_t size, const Layout& layout,
                                       const fs::path& path) {
  const BlockHeaders headers(d, path);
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
    unsigned char blockHeader[kBlockHeaderSize];
    headers.Read(base, blockHeader);
    const std::size_t next = U16(blockHeader);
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
    for (std::size_t i = 0; i < inBlock; ++i) {
      records.push_back(static_cast<std::uint32_t>(base + kBlockHeaderSize + i * recordSize));
    }
    block = next;
  }
  if (records.size() != expected) {
    throw TableError(path, "header says " + std::to_string(expected) + " records, blocks hold " +
                               std::to_string(records.size()));
  }
  return records;
}

std::unique_ptr<TableFile> OpenTableFile(const fs::path& folder, std::string_view fileName) {
  auto found = FindIgnoringCase(folder, fileName);
  if (!found) throw TableError(folder / std::string(fileName), "no such table", TableErrorKind::Missing);
  auto table = std::make_unique<TableFile>();
  table->path = *found;
  table->data = MappedFile(table->path);
  table->layout = ParseLayout(table->data.Data(), table->data.Size(), table->path);
  table->records = WalkRecords(table->data.Data(), table->data.Size(), table->layout, table->path);

  const std::string memoName = CompanionName(table->path.filename().string(), ".MB");
  auto memo = FindIgnoringCase(folder, memoName);
  table->memoPath = memo ? *memo : folder / memoName;
  bool hasBlobs = false;
  for (const auto& field : table->layout.fields) hasBlobs = hasBlobs || IsBlob(field.type);
  if (hasBlobs && memo) {
    table->memo = MappedFile(*memo);
    const unsigned char* m = table->memo.Data();
    if (table->memo.Size() < kMemoBlockUnit || m[0] != 0) {
      throw TableError(table->memoPath, "not a memo file (bad header block)");
    }
    table->hasMemoFile = true;
  }
  return table;
}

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
