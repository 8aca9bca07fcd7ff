// Helpers shared by the Paradox table tests: a scratch folder removed at the
// end of each test, the shapes of the program's tables, and file byte access.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/paradox_dump.h"
#include "platform/paradox_index_check.h"
#include "platform/paradox_table.h"
#include "platform/text.h"

namespace platform::paradox::testing {

class ScratchFolder {
 public:
  ScratchFolder() {
    static int counter = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("paradox-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The columns of the horse table the user keeps (the same as the shipped one).
inline std::vector<Field> HorseFields() {
  return {{"ID", FieldType::Alpha, 6},           {"NAME", FieldType::Alpha, 40},
          {"SEINEN", FieldType::Alpha, 4},       {"SEIBETSU", FieldType::Alpha, 2},
          {"CROSSMARK_FILE", FieldType::Alpha, 6}, {"CODE_DATA", FieldType::Alpha, 6},
          {"CODE_FATHER1", FieldType::Alpha, 6}, {"CODE_MOTHER1", FieldType::Alpha, 6}};
}

// A few columns of the horse data table, with its two memos.
inline std::vector<Field> DataFields() {
  return {{"ID", FieldType::Alpha, 6},
          {"NAME_SPECIAL", FieldType::Alpha, 40},
          {"CYOUKYOUSHI_1", FieldType::Alpha, 32},
          {"COMMENT_3GYOU", FieldType::Memo, 11 + 10},
          {"COMMENT_SYOUSAI", FieldType::Memo, 1 + 10}};
}

// Whether the keys of a table's rows must rise as bytes: a keyed table
// whose header gives the sort order "ascii" (byte 0x29 zero).
inline bool KeysRiseAsBytes(const std::filesystem::path& file, const Table& table) {
  std::ifstream in(file, std::ios::binary);
  char header[0x2A] = {};
  return table.KeyFieldCount() > 0 && in.read(header, sizeof header) && header[0x29] == 0;
}

// The key fields' bytes of a row.
inline std::string KeyBytes(const Table& table, const Row& row) {
  std::string key;
  for (int field = 0; field < table.KeyFieldCount(); ++field) key += row.Raw(field);
  return key;
}

// Where the keys of a primary index's lowest level lie in the .PX's bytes,
// in key order: the tree is followed from its root, as a reader does. The
// index must be sound (one the table layer wrote).
inline std::vector<std::size_t> LeafKeyOffsets(const std::string& px) {
  const auto* h = reinterpret_cast<const unsigned char*>(px.data());
  auto u16 = [&](std::size_t at) { return static_cast<std::size_t>(h[at] | (h[at + 1] << 8)); };
  // Child block numbers are stored big-endian with the top bit flipped.
  auto child = [&](std::size_t at) { return static_cast<std::size_t>(((h[at] << 8) | h[at + 1]) ^ 0x8000); };
  const std::size_t entrySize = u16(0);
  const std::size_t headerSize = u16(2);
  const std::size_t blockSize = static_cast<std::size_t>(h[5]) * 1024;
  const std::size_t keySize = entrySize - 6;
  std::vector<std::size_t> offsets;
  auto visit = [&](auto&& self, std::size_t block, int level) -> void {
    const std::size_t base = headerSize + (block - 1) * blockSize;
    const std::size_t entries = u16(base + 4) / entrySize + 1;
    for (std::size_t i = 0; i < entries; ++i) {
      const std::size_t entry = base + 6 + i * entrySize;
      if (level > 1) {
        self(self, child(entry + keySize), level - 1);
      } else {
        offsets.push_back(entry);
      }
    }
  };
  if (h[0x20] > 0) visit(visit, u16(0x1E), h[0x20]);
  return offsets;
}

// Searches, in a table just opened through its index, the key of every
// row the walk gives and a key just above it, before any row is read, and
// requires the walk's answer: a search then meets each block first through
// the index, so an entry that disagrees with its block must not change
// what is found. Keys are searched in key order, the order in which a
// block is most often reached only through the entries before it.
inline void CompareKeySearchesBeforeAnyRead(const std::filesystem::path& folder, const std::string& name,
                                            const Table& walked) {
  if (walked.Fields().front().type != FieldType::Alpha) return;
  const std::unique_ptr<Table> searched = Table::Open(folder, name);
  for (std::size_t index = 0; index < walked.RowCount(); ++index) {
    const std::string raw(walked.RowAt(index).Raw(0));
    const std::string key = raw.substr(0, raw.find('\0'));
    std::string above = key;
    if (!above.empty() && static_cast<unsigned char>(above.back()) < 0xFF) above.back() = static_cast<char>(above.back() + 1);
    for (const std::string& probe : {key, above}) {
      std::optional<Row> mine;
      try {
        mine = searched->Find(probe);
      } catch (const TableError&) {
        throw std::logic_error("the index refused a key search of a table the walk reads");
      }
      const std::optional<Row> theirs = walked.Find(probe);
      if (mine.has_value() != theirs.has_value() || (mine && mine->Index() != theirs->Index()) ||
          (mine && mine->Raw(0) != theirs->Raw(0))) {
        throw std::logic_error("a key search through the index differs from the walk's");
      }
    }
  }
}

// Reads every row of a table through both ways of finding its records,
// the primary index and the walk of the whole block chain, and requires the
// same answer: where the walk opens the table, the index gives the same
// records at the same places and finds the same rows by key; where the walk
// refuses it, the index refuses it too, at opening or at the latest when
// every row has been read. Neither hands out a row from keys out of order:
// in a table sorted as bytes, each row's key is above the one before.
// Tables of more rows than limit are left alone.
inline void CompareRecordSources(const std::filesystem::path& folder, const std::string& name,
                                 std::size_t limit = 2000) {
  std::unique_ptr<Table> walked;
  std::unique_ptr<Table> indexed;
  try {
    walked = Table::OpenWalkingChain(folder, name);
  } catch (const TableError&) {
  }
  try {
    indexed = Table::Open(folder, name);
  } catch (const TableError&) {
    if (walked) throw std::logic_error("the index refused a table the walk opened");
    return;
  }
  if (walked && walked->RowCount() != indexed->RowCount()) throw std::logic_error("row counts differ");
  if (indexed->RowCount() > limit) return;
  if (walked) CompareKeySearchesBeforeAnyRead(folder, name, *walked);
  const int fields = static_cast<int>(indexed->Fields().size());
  const bool ordered = KeysRiseAsBytes(folder / name, *indexed);
  auto expectAbove = [&](std::string& previous, const Table& table, const Row& row) {
    if (!ordered) return;
    std::string key = KeyBytes(table, row);
    if (row.Index() > 0 && !(previous < key)) throw std::logic_error("a row was handed out from keys out of order");
    previous = std::move(key);
  };
  std::string indexedKey;
  std::string walkedKey;
  if (walked) {
    for (std::size_t i = 0; i < walked->RowCount(); ++i) expectAbove(walkedKey, *walked, walked->RowAt(i));
  }
  std::size_t index = 0;
  try {
    for (; index < indexed->RowCount(); ++index) {
      Row row = indexed->RowAt(index);
      expectAbove(indexedKey, *indexed, row);
      if (!walked) continue;
      Row expected = walked->RowAt(index);
      for (int field = 0; field < fields; ++field) {
        if (row.Raw(field) != expected.Raw(field)) throw std::logic_error("a row differs from the walk's");
      }
    }
  } catch (const TableError&) {
    if (walked) throw std::logic_error("the index refused a row of a table the walk reads");
    return;
  }
  if (!walked) throw std::logic_error("the index read every row of a table the walk refuses");
  for (index = 0; index < indexed->RowCount(); ++index) {
    const std::string key(indexed->RowAt(index).Raw(0).substr(0, indexed->RowAt(index).Raw(0).find('\0')));
    if (indexed->Fields().front().type != FieldType::Alpha) break;
    auto mine = indexed->Find(key);
    auto theirs = walked->Find(key);
    if (mine.has_value() != theirs.has_value() || (mine && mine->Raw(0) != theirs->Raw(0)) ||
        (mine && mine->Index() != theirs->Index())) {
      throw std::logic_error("a key search differs from the walk's");
    }
  }
}

// Opens a table that may be damaged and reads everything it offers: every
// field of every row in every form, key searches, the dump and the index
// check. A damaged table may throw TableError anywhere; nothing else may
// happen (the fuzz target and the damage tests rely on this).
inline void ExerciseTable(const std::filesystem::path& folder, const std::string& name) {
  CompareRecordSources(folder, name);
  std::unique_ptr<Table> table;
  try {
    table = Table::Open(folder, name);
  } catch (const TableError&) {
    return;
  }
  const int fields = static_cast<int>(table->Fields().size());
  const std::size_t rows = std::min<std::size_t>(table->RowCount(), 2000);
  for (std::size_t index = 0; index < rows; ++index) {
    std::optional<Row> row;
    try {
      row = table->RowAt(index);
    } catch (const TableError&) {
      continue;
    }
    for (int field = 0; field < fields; ++field) {
      try {
        (void)row->IsBlank(field);
        (void)row->Number(field);
        (void)row->Raw(field);
        (void)row->Text(field);
      } catch (const TableError&) {
      }
    }
    try {
      auto found = table->Find(row->Text(0));
      if (!found) throw std::logic_error("a row's own key was not found");
    } catch (const TableError&) {
    }
  }
  try {
    (void)table->Find("000001");
  } catch (const TableError&) {
  }
  try {
    (void)DumpCsv(*table);
  } catch (const TableError&) {
  }
  try {
    (void)CheckPrimaryIndex(folder, name);
  } catch (const TableError&) {
  }
}

}  // namespace platform::paradox::testing
