// Checking a primary index against its table (see paradox_index_check.h).
#include "platform/paradox_index_check.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/paradox_codec.h"
#include "platform/paradox_reader.h"

namespace platform::paradox {

namespace fs = std::filesystem;
using detail::kBlockHeaderSize;
using detail::MappedFile;

namespace {

// Walks the .PX tree depth-first from the root and matches each leaf entry against the table's
// records. nextRecord_ is a cursor shared by all leaves, so each leaf's data block must be the
// next block of the table's chain in key order.
class IndexWalk {
 public:
  IndexWalk(const detail::TableFile& table, const MappedFile& index, fs::path indexPath)
      : table_(table), index_(index), indexPath_(std::move(indexPath)) {
    const unsigned char* h = index.Data();
    // A primary index has 1 at byte 0x04; the 0x58 minimum keeps every header field read here
    // inside the mapping.
    if (index.Size() < 0x58 || h[0x04] != 1) throw Fail("not a primary index");
    headerSize_ = codec::U16(h + 0x02);
    blockSize_ = static_cast<std::size_t>(h[0x05]) * 1024;
    entrySize_ = codec::U16(h);
    keySize_ = table.layout.keySize;
    if (codec::I16(h + 0x21) != table.layout.keyFieldCount) throw Fail("key field count differs from the table's");
    // Each entry is the key followed by six bytes; only the first four are read, as the child
    // block and the record count. For example, a 6-byte key gives 12-byte entries.
    if (entrySize_ != keySize_ + 6) throw Fail("entry size does not fit the key");
    // A zero block size is refused here, before the division that sizes visited_.
    if (headerSize_ > index.Size() || blockSize_ == 0 || entrySize_ + kBlockHeaderSize > blockSize_) {
      throw Fail("bad header");
    }
    // Holds one flag per block number plus an unused slot 0, since blocks are numbered from 1. For
    // example, a 2048-byte header and 6144 bytes of 2048-byte blocks give 4 flags.
    visited_.assign((index.Size() - headerSize_) / blockSize_ + 1, false);
    tableHeader_ = static_cast<std::size_t>(table.layout.headerSize);
    tableBlock_ = static_cast<std::size_t>(table.layout.blockSize);
  }

  IndexSummary Run() {
    const unsigned char* h = index_.Data();
    IndexSummary summary;
    summary.levels = h[0x20];
    // The header's own entry count; it is compared only after the whole tree has been walked.
    const std::size_t declared = static_cast<std::size_t>(codec::I32(h + 0x06));
    if (summary.levels == 0) {
      if (table_.RowCount() != 0 || declared != 0) throw Fail("empty index for a table with records");
      return summary;
    }
    // The root has no parent key to match and no count to report, hence the two nulls.
    Visit(codec::U16(h + 0x1E), summary.levels, nullptr, nullptr);
    // Records that no leaf reached mean the tree is shorter than the chain.
    if (nextRecord_ != table_.RowCount()) throw Fail("index covers fewer records than the table holds");
    summary.entries = entries_;
    summary.dataBlocks = dataBlocks_;
    if (entries_ != declared) throw Fail("header counts " + std::to_string(declared) + " entries, the tree holds " + std::to_string(entries_));
    return summary;
  }

 private:
  TableError Fail(const std::string& why) const { return TableError(indexPath_, why); }

  // Visits index block `block` at `level` (1 = entries name data blocks);
  // its first key must equal firstKey and its records add up to *count.
  void Visit(std::size_t block, int level, const unsigned char* firstKey, std::size_t* count) {
    // Refusing a repeated block also stops a cyclic tree from recursing forever.
    if (block == 0 || block >= visited_.size() || visited_[block]) throw Fail("bad or repeated index block " + std::to_string(block));
    visited_[block] = true;
    // Block 1 starts right after the header.
    const unsigned char* base = index_.Data() + headerSize_ + (block - 1) * blockSize_;
    // The header holds the offset of the last entry, not a count. An offset of 0 is one entry; an
    // offset of 24 with 12-byte entries is three.
    const int lastOffset = codec::I16(base + 4);
    if (lastOffset < 0 || static_cast<std::size_t>(lastOffset) % entrySize_ != 0 ||
        static_cast<std::size_t>(lastOffset) + entrySize_ + kBlockHeaderSize > blockSize_) {
      throw Fail("index block " + std::to_string(block) + " has a bad entry count");
    }
    const std::size_t entries = static_cast<std::size_t>(lastOffset) / entrySize_ + 1;
    std::size_t total = 0;
    for (std::size_t i = 0; i < entries; ++i) {
      const unsigned char* entry = base + kBlockHeaderSize + i * entrySize_;
      if (i == 0 && firstKey != nullptr && std::memcmp(entry, firstKey, keySize_) != 0) {
        throw Fail("index block " + std::to_string(block) + " does not start with its parent's key");
      }
      // A count that cannot be decoded becomes 0. Block 0 is refused by Visit and CheckDataBlock.
      const auto child = static_cast<std::size_t>(codec::DecodeInt(entry + keySize_, 2).value_or(0));
      const auto statistic = static_cast<std::size_t>(codec::DecodeInt(entry + keySize_ + 2, 2).value_or(0));
      std::size_t below = 0;
      if (level > 1) {
        Visit(child, level - 1, entry, &below);
      } else {
        below = CheckDataBlock(child, entry);
      }
      if (statistic != below) throw Fail("entry of block " + std::to_string(block) + " counts " + std::to_string(statistic) + " records, not " + std::to_string(below));
      total += below;
    }
    // Counts the entries of every level, not just the leaves.
    entries_ += entries;
    if (count != nullptr) *count = total;
  }

  // The data block must be the next one of the table's chain, starting with key.
  std::size_t CheckDataBlock(std::size_t block, const unsigned char* key) {
    ++dataBlocks_;
    // The same 1-based layout as the index, in the .DB.
    const std::size_t base = tableHeader_ + (block - 1) * tableBlock_;
    const std::vector<std::uint32_t>& records = table_.AllRecords();
    // The chain's next record must sit right after this block's header. This error names the .DB,
    // not the .PX.
    if (block == 0 || nextRecord_ >= records.size() || records[nextRecord_] != base + kBlockHeaderSize) {
      throw TableError(table_.path, "index entry names block " + std::to_string(block) + " out of the chain's order");
    }
    if (std::memcmp(table_.At(records[nextRecord_]), key, keySize_) != 0) {
      throw Fail("key of the entry for data block " + std::to_string(block) + " is not its first record's");
    }
    const std::size_t recordSize = static_cast<std::size_t>(table_.layout.recordSize);
    // Uses the last-record offset, as in the index. For example, an offset of 26 with 26-byte
    // records gives 2 records.
    const std::size_t count = static_cast<std::size_t>(codec::I16(table_.data.Data() + base + 4)) / recordSize + 1;
    nextRecord_ += count;
    return count;
  }

  // Both files are held by reference, so they must outlive the walk.
  const detail::TableFile& table_;
  const MappedFile& index_;
  fs::path indexPath_;
  std::size_t headerSize_ = 0;
  std::size_t blockSize_ = 0;
  std::size_t entrySize_ = 0;
  std::size_t keySize_ = 0;
  std::size_t tableHeader_ = 0;
  std::size_t tableBlock_ = 0;
  std::vector<bool> visited_;
  std::size_t nextRecord_ = 0;
  std::size_t entries_ = 0;
  std::size_t dataBlocks_ = 0;
};

}  // namespace

IndexSummary CheckPrimaryIndex(const fs::path& folder, std::string_view fileName) {
  // The records as the block chain gives them, whatever the index says.
  auto table = detail::OpenTableFile(folder, fileName, detail::RecordSource::WholeChain);
  if (table->layout.keyFieldCount == 0) throw TableError(table->path, "has no primary key");
  const std::string indexName = detail::CompanionName(table->path.filename().string(), ".PX");
  auto indexPath = detail::FindIgnoringCase(folder, indexName);
  // A missing index reports the expected name with the Missing kind.
  if (!indexPath) throw TableError(folder / indexName, "missing", TableErrorKind::Missing);
  // The mapping lives in this scope because IndexWalk keeps only a reference to it.
  MappedFile index(*indexPath);
  return IndexWalk(*table, index, *indexPath).Run();
}

}  // namespace platform::paradox
