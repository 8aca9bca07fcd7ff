// Damaged tables give a TableError naming the damaged file: never a crash,
// a hang, a read outside the file or a wrong row. A table of hand-made
// damages covers each check of the reader; a run of seeded random mutations
// of real and written tables (the fuzz target's work in small) guards the
// rest.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <random>

#include "platform/paradox_codec.h"
#include "platform/paradox_file.h"
#include "platform/paradox_table.h"
#include "platform/paradox_test_support.h"

namespace platform::paradox {
namespace {

namespace fs = std::filesystem;
using testing::DataFields;
using testing::ReadBytes;
using testing::ScratchFolder;
using testing::WriteBytes;

// The table every damage starts from: 100 horses with a short memo in the
// .MB's shared blocks for each, and one long memo in a block of its own.
// Records are 110 bytes, so 18 fill a 2 KB block and there are 6 blocks.
constexpr std::size_t kHeader = 2048;
constexpr std::size_t kBlock = 2048;
constexpr std::size_t kRecord = 110;
constexpr std::size_t kMemoPointer = 6 + 40 + 32 + 11;  // record offset of COMMENT_3GYOU's .MB pointer

std::size_t RecordOffset(std::size_t row) { return kHeader + (row / 18) * kBlock + 6 + (row % 18) * kRecord; }

void MakeBaseTable(const fs::path& folder) {
  std::vector<std::vector<Value>> rows;
  for (int i = 1; i <= 100; ++i) {
    rows.push_back({IdText(i), "Horse" + std::to_string(i), "T", std::string(20 + i, 'a'), Value{}});
  }
  std::get<std::string>(rows[0][3]) = std::string(9000, 'L');  // the one in a block of its own
  Table::Create(folder, "QPDATA2.db", DataFields(), 1, rows);
}

void PutU16(std::string& bytes, std::size_t at, std::uint32_t value) {
  codec::PutU16(reinterpret_cast<unsigned char*>(bytes.data() + at), value);
}
void PutU32(std::string& bytes, std::size_t at, std::uint32_t value) {
  codec::PutU32(reinterpret_cast<unsigned char*>(bytes.data() + at), value);
}
std::uint32_t GetU32(const std::string& bytes, std::size_t at) {
  return codec::U32(reinterpret_cast<const unsigned char*>(bytes.data() + at));
}

struct Damage {
  const char* what;
  std::function<void(std::string& db, std::string& mb)> apply;
  const char* file;  // the file the error must name
  bool atOpen;       // else when reading the memo of the first two rows
  const char* reason = nullptr;  // what the error must say, where that matters
  TableErrorKind kind = TableErrorKind::Damaged;
};

void PutKey(std::string& db, std::size_t row, const std::string& key) { db.replace(RecordOffset(row), 6, key); }
std::string KeyOf(const std::string& db, std::size_t row) { return db.substr(RecordOffset(row), 6); }

// Damages inside data blocks that leave every block header as it was: only
// the keys tell them. Row r holds key r + 1 and name "Horse<r + 1>"; rows
// 18, 36, 54 and 72 start blocks 2 to 5.
std::vector<Damage> InBlockDamages() {
  return {
      {"a key overwritten", [](std::string& db, std::string&) { PutKey(db, 40, "ZZZZZZ"); }, "QPDATA2.db", true,
       "keys fall out of order in block 3"},
      {"two keys swapped",
       [](std::string& db, std::string&) {
         const std::string first = KeyOf(db, 60);
         PutKey(db, 60, KeyOf(db, 61));
         PutKey(db, 61, first);
       },
       "QPDATA2.db", true, "keys fall out of order in block 4"},
      {"a block's first key below the last key of the block before",
       [](std::string& db, std::string&) { PutKey(db, 72, "000071"); }, "QPDATA2.db", true,
       "keys fall out of order in block 5"},
      {"a block's first key changed under its index entry",
       [](std::string& db, std::string&) { PutKey(db, 18, "000030"); }, "QPDATA2.db", true,
       "keys fall out of order in block 2"},
      {"a block that does not link back to the block before",
       [](std::string& db, std::string&) { PutU16(db, kHeader + 2 * kBlock + 2, 1); }, "QPDATA2.db", true,
       "block 3 does not link back to block 2"},
  };
}

std::vector<Damage> Damages() {
  std::vector<Damage> damages = InBlockDamages();
  std::vector<Damage> others = {
      {"empty .DB", [](std::string& db, std::string&) { db.clear(); }, "QPDATA2.db", true},
      {"cut inside the header", [](std::string& db, std::string&) { db.resize(60); }, "QPDATA2.db", true},
      {"cut before the field names end", [](std::string& db, std::string&) { db.resize(0x78 + 10); }, "QPDATA2.db", true},
      {"cut inside a block", [](std::string& db, std::string&) { db.resize(kHeader + 3 * kBlock + 100); }, "QPDATA2.db", true},
      {"header size past the end", [](std::string& db, std::string&) { PutU16(db, 0x02, 0xF000); }, "QPDATA2.db", true},
      {"header size too small", [](std::string& db, std::string&) { PutU16(db, 0x02, 0x40); }, "QPDATA2.db", true},
      {"record size not the fields' sum", [](std::string& db, std::string&) { PutU16(db, 0x00, kRecord + 1); }, "QPDATA2.db", true},
      {"record size zero", [](std::string& db, std::string&) { PutU16(db, 0x00, 0); }, "QPDATA2.db", true},
      {"no fields", [](std::string& db, std::string&) { PutU16(db, 0x21, 0); }, "QPDATA2.db", true},
      {"too many fields", [](std::string& db, std::string&) { PutU16(db, 0x21, 0x7FFF); }, "QPDATA2.db", true},
      {"more key fields than fields", [](std::string& db, std::string&) { PutU16(db, 0x23, 9); }, "QPDATA2.db", true},
      {"block size code 0", [](std::string& db, std::string&) { db[0x05] = 0; }, "QPDATA2.db", true},
      {"block size code 64", [](std::string& db, std::string&) { db[0x05] = 64; }, "QPDATA2.db", true},
      {"unknown version", [](std::string& db, std::string&) { db[0x39] = 0x30; }, "QPDATA2.db", true, nullptr, TableErrorKind::Unsupported},
      {"an index, not a table", [](std::string& db, std::string&) { db[0x04] = 1; }, "QPDATA2.db", true, nullptr, TableErrorKind::Unsupported},
      {"alpha field of width 0", [](std::string& db, std::string&) { db[0x79] = 0; }, "QPDATA2.db", true},
      {"memo field too small for its pointer", [](std::string& db, std::string&) { db[0x78 + 7] = 9; }, "QPDATA2.db", true},
      {"encrypted", [](std::string& db, std::string&) { PutU32(db, 0x5C, 0x12345678); }, "QPDATA2.db", true, nullptr, TableErrorKind::Encrypted},
      {"field names run to the end of the header",
       [](std::string& db, std::string&) { std::fill(db.begin() + 0x78 + 10 + 4 + 20 + 261, db.begin() + kHeader, 'x'); },
       "QPDATA2.db", true},
      {"first block past the end", [](std::string& db, std::string&) { PutU16(db, 0x0E, 7); }, "QPDATA2.db", true},
      {"chain loops back", [](std::string& db, std::string&) { PutU16(db, kHeader + 2 * kBlock, 1); }, "QPDATA2.db", true},
      {"chain loops on itself", [](std::string& db, std::string&) { PutU16(db, kHeader, 1); }, "QPDATA2.db", true},
      {"next block past the end", [](std::string& db, std::string&) { PutU16(db, kHeader, 0xFFFF); }, "QPDATA2.db", true},
      {"chain ends early", [](std::string& db, std::string&) { PutU16(db, kHeader + kBlock, 0); }, "QPDATA2.db", true},
      {"record count of a block not whole",
       [](std::string& db, std::string&) { PutU16(db, kHeader + 4, kRecord * 3 + 1); }, "QPDATA2.db", true},
      {"record count of a block past its end",
       [](std::string& db, std::string&) { PutU16(db, kHeader + 4, kRecord * 18); }, "QPDATA2.db", true},
      {"negative record count of a block", [](std::string& db, std::string&) { PutU16(db, kHeader + 4, 0xFF00); }, "QPDATA2.db", true},
      {"header counts more records", [](std::string& db, std::string&) { PutU32(db, 0x06, 101); }, "QPDATA2.db", true},
      {"header counts fewer records", [](std::string& db, std::string&) { PutU32(db, 0x06, 99); }, "QPDATA2.db", true},
      {"header counts a huge number", [](std::string& db, std::string&) { PutU32(db, 0x06, 0x7FFFFFFF); }, "QPDATA2.db", true},
      {"negative record count", [](std::string& db, std::string&) { PutU32(db, 0x06, 0xFFFFFFFF); }, "QPDATA2.db", true},
      {"memo file without its header block", [](std::string&, std::string& mb) { mb.resize(100); }, "QPDATA2.MB", true},
      {"memo pointer past the .MB",
       [](std::string& db, std::string&) { PutU32(db, RecordOffset(1) + kMemoPointer, 0x00F00000 | 63); }, "QPDATA2.MB", false},
      {"memo pointer into the header block",
       [](std::string& db, std::string&) { PutU32(db, RecordOffset(1) + kMemoPointer, 63); }, "QPDATA2.MB", false},
      {"memo pointer off a block boundary",
       [](std::string& db, std::string&) { PutU32(db, RecordOffset(1) + kMemoPointer, 0x1100 | 63); }, "QPDATA2.MB", false},
      {"memo slot number past 63",
       [](std::string& db, std::string&) {
         const std::uint32_t where = GetU32(db, RecordOffset(1) + kMemoPointer);
         PutU32(db, RecordOffset(1) + kMemoPointer, (where & 0xFFFFFF00u) | 64);
       },
       "QPDATA2.MB", false},
      {"memo longer than its slot",
       [](std::string& db, std::string&) { PutU32(db, RecordOffset(1) + kMemoPointer + 4, 200); }, "QPDATA2.MB", false},
      {"single blob whose length differs",
       [](std::string& db, std::string&) { PutU32(db, RecordOffset(0) + kMemoPointer + 4, 9001); }, "QPDATA2.MB", false},
      {"single blob cut off by the end of the .MB",
       [](std::string& db, std::string& mb) {
         const std::uint32_t where = GetU32(db, RecordOffset(0) + kMemoPointer) & 0xFFFFFF00u;
         mb.resize(where + 4096);
       },
       "QPDATA2.MB", false},
      {"single blob pointer at a shared block",
       [](std::string& db, std::string&) {
         const std::uint32_t shared = GetU32(db, RecordOffset(1) + kMemoPointer) & 0xFFFFFF00u;
         PutU32(db, RecordOffset(0) + kMemoPointer, shared | 0xFF);
       },
       "QPDATA2.MB", false},
      {"shared blob deleted from its slot",
       [](std::string& db, std::string& mb) {
         const std::uint32_t where = GetU32(db, RecordOffset(1) + kMemoPointer);
         mb[(where & 0xFFFFFF00u) + 12 + 5 * (where & 0xFF) + 4] = 0;
       },
       "QPDATA2.MB", false},
      {"shared blob slot past its block",
       [](std::string& db, std::string& mb) {
         const std::uint32_t where = GetU32(db, RecordOffset(1) + kMemoPointer);
         mb[(where & 0xFFFFFF00u) + 12 + 5 * (where & 0xFF)] = static_cast<char>(0xFF);
       },
       "QPDATA2.MB", false},
      {"memo block size running past the file",
       [](std::string& db, std::string& mb) {
         const std::uint32_t where = GetU32(db, RecordOffset(1) + kMemoPointer) & 0xFFFFFF00u;
         PutU16(mb, where + 1, 0x7FFF);
       },
       "QPDATA2.MB", false, "runs past the end of the file"},
      {"memo block of size 0",
       [](std::string& db, std::string& mb) {
         const std::uint32_t where = GetU32(db, RecordOffset(1) + kMemoPointer) & 0xFFFFFF00u;
         PutU16(mb, where + 1, 0);
       },
       "QPDATA2.MB", false, "has a size of 0"},
      {"shared blob slot pointing into the slot table",
       [](std::string& db, std::string& mb) {
         const std::uint32_t where = GetU32(db, RecordOffset(1) + kMemoPointer);
         mb[(where & 0xFFFFFF00u) + 12 + 5 * (where & 0xFF)] = 1;  // data at byte 16 of the block
       },
       "QPDATA2.MB", false, "slot table"},
  };
  damages.insert(damages.end(), others.begin(), others.end());
  return damages;
}

// The base table's .DB, .MB and .PX.
std::array<std::string, 3> BaseFiles() {
  ScratchFolder base;
  MakeBaseTable(base.Path());
  return {ReadBytes(base.Path() / "QPDATA2.db"), ReadBytes(base.Path() / "QPDATA2.MB"),
          ReadBytes(base.Path() / "QPDATA2.PX")};
}

// The base table's .DB and .MB with the damage applied, in folder.
void WriteDamaged(const fs::path& folder, std::string db, std::string mb, const Damage& damage) {
  damage.apply(db, mb);
  WriteBytes(folder / "QPDATA2.db", db);
  WriteBytes(folder / "QPDATA2.MB", mb);
}

TEST(ParadoxDamage, EachDamageGivesAnErrorNamingTheFile) {
  const std::vector<Damage> damages = Damages();
  ScratchFolder base;
  MakeBaseTable(base.Path());
  const std::string db = ReadBytes(base.Path() / "QPDATA2.db");
  const std::string mb = ReadBytes(base.Path() / "QPDATA2.MB");
  {
    // The undamaged table reads, or the damages below prove nothing.
    auto table = Table::Open(base.Path(), "QPDATA2.db");
    ASSERT_EQ(table->RowAt(0).Text(3), std::string(9000, 'L'));
    ASSERT_EQ(table->RowAt(1).Text(3), std::string(22, 'a'));
    ASSERT_EQ(GetU32(db, RecordOffset(1)), GetU32("000002", 0));
  }
  for (const auto& damage : damages) {
    SCOPED_TRACE(damage.what);
    ScratchFolder folder;
    WriteDamaged(folder.Path(), db, mb, damage);
    try {
      auto table = Table::Open(folder.Path(), "QPDATA2.db");
      ASSERT_FALSE(damage.atOpen) << "opened";
      (void)table->RowAt(0).Text(3);
      (void)table->RowAt(1).Text(3);
      ADD_FAILURE() << "read the memos";
    } catch (const TableError& error) {
      EXPECT_EQ(error.File(), folder.Path() / damage.file) << error.what();
      EXPECT_EQ(error.Kind(), damage.kind) << error.what();
      if (damage.reason != nullptr) {
        EXPECT_NE(error.Reason().find(damage.reason), std::string::npos) << error.what();
      }
    }
  }
}

// Reads the whole table as the program may: every row, then the memos of
// the first two; the first error, or none.
std::optional<TableError> FirstError(const fs::path& folder, bool* atOpen) {
  std::unique_ptr<Table> table;
  try {
    table = Table::Open(folder, "QPDATA2.db");
  } catch (const TableError& error) {
    *atOpen = true;
    return error;
  }
  *atOpen = false;
  try {
    for (std::size_t i = 0; i < table->RowCount(); ++i) (void)table->RowAt(i);
    (void)table->RowAt(0).Text(3);
    (void)table->RowAt(1).Text(3);
  } catch (const TableError& error) {
    return error;
  }
  return std::nullopt;
}

// With its primary index beside it, a table's data blocks are read when
// their rows are, not at opening: each damage of the chain then shows when
// the damaged block is first read, with the error a walk at opening gives
// (the same file, kind and reason), and the undamaged blocks before it
// read as they are.
TEST(ParadoxDamage, ThroughTheIndexEachDamageGivesTheSameErrorWhenItsBlockIsRead) {
  const auto [db, mb, px] = BaseFiles();
  int late = 0;
  for (const auto& damage : Damages()) {
    SCOPED_TRACE(damage.what);
    ScratchFolder folder;
    WriteDamaged(folder.Path(), db, mb, damage);
    bool walkedAtOpen = false;
    const std::optional<TableError> walked = FirstError(folder.Path(), &walkedAtOpen);
    WriteBytes(folder.Path() / "QPDATA2.PX", px);
    bool indexedAtOpen = false;
    const std::optional<TableError> indexed = FirstError(folder.Path(), &indexedAtOpen);
    ASSERT_TRUE(walked && indexed);
    EXPECT_EQ(indexed->File(), walked->File());
    EXPECT_EQ(indexed->Kind(), walked->Kind());
    EXPECT_EQ(indexed->Reason(), walked->Reason());
    if (walkedAtOpen && !indexedAtOpen) ++late;
  }
  // The damages of the blocks themselves (links, record counts) come late.
  EXPECT_GE(late, 6);
}

// A damaged block whose header is sound is found out by its keys and
// links wherever it is read: at opening when the table has no index, and
// through the index when one of its rows is first read or searched, or
// when the whole table is checked at once. None of its rows is handed out.
TEST(ParadoxDamage, KeysOutOfOrderAreDamageWhereverTheirBlockIsRead) {
  const auto [db, mb, px] = BaseFiles();
  enum Reading { WithoutIndex, IndexRowByRow, IndexCheckedWhole };
  for (const auto& damage : InBlockDamages()) {
    for (Reading reading : {WithoutIndex, IndexRowByRow, IndexCheckedWhole}) {
      SCOPED_TRACE(std::string(damage.what) + ", reading " + std::to_string(reading));
      ScratchFolder folder;
      WriteDamaged(folder.Path(), db, mb, damage);
      if (reading != WithoutIndex) WriteBytes(folder.Path() / "QPDATA2.PX", px);
      std::optional<TableError> error;
      // Every row handed out is the horse of its place in key order.
      auto expectRightHorse = [](const Row& row, int id) {
        EXPECT_EQ(row.Text(0), IdText(id));
        EXPECT_EQ(row.Text(1), "Horse" + std::to_string(id));
      };
      try {
        auto table = Table::Open(folder.Path(), "QPDATA2.db");
        EXPECT_NE(reading, WithoutIndex) << "opened";
        if (reading == IndexCheckedWhole) table->CheckAllRows();
        for (int id = 1; id <= 100; ++id) {
          try {
            expectRightHorse(table->RowAt(static_cast<std::size_t>(id - 1)), id);
          } catch (const TableError& late) {
            error = late;
          }
          try {
            if (auto found = table->Find(IdText(id))) expectRightHorse(*found, id);
          } catch (const TableError& late) {
            error = late;
          }
        }
        try {
          EXPECT_FALSE(table->Find("ZZZZZZ"));
        } catch (const TableError& late) {
          error = late;
        }
      } catch (const TableError& atOpen) {
        EXPECT_NE(reading, IndexRowByRow) << "refused at opening";
        error = atOpen;
      }
      ASSERT_TRUE(error);
      EXPECT_EQ(error->File(), folder.Path() / "QPDATA2.db");
      EXPECT_EQ(error->Kind(), TableErrorKind::Damaged);
      EXPECT_EQ(error->Reason(), damage.reason);
    }
  }
}

// Keys rise in the table's sort order. Under "ascii" that is the order of
// their bytes; under a language driver's collation (such as "intl", which
// puts "a1" before "B2") only what every collation agrees on is held
// against them: digits among themselves and before letters, a text before
// its continuations, no key twice.
TEST(ParadoxDamage, KeysAreHeldToWhatTheTablesSortOrderSays) {
  constexpr unsigned char kAscii = 0x00;
  constexpr unsigned char kIntl = 0xB7;
  const struct {
    const char* what;
    std::vector<std::string> keys;  // in the order the block holds them
    unsigned char sortOrder;
    bool damaged;
  } cases[] = {
      {"letters in byte order, ascii", {"B2", "a1", "c3"}, kAscii, false},
      {"letters in case-blind order, ascii", {"a1", "B2", "c3"}, kAscii, true},
      {"letters in case-blind order, intl", {"a1", "B2", "c3"}, kIntl, false},
      {"accented letters, intl", {"e1", "\x82" "1", "f1"}, kIntl, false},
      {"digits out of order, intl", {"000002", "000001", "000003"}, kIntl, true},
      {"a digit after a letter, intl", {"A", "1"}, kIntl, true},
      {"a text after its continuation, intl", {"AB", "A"}, kIntl, true},
      {"the same key twice, intl", {"x1", "x1"}, kIntl, true},
  };
  const std::vector<Field> fields = {{"ID", FieldType::Alpha, 6}, {"NAME", FieldType::Alpha, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    std::vector<std::vector<Value>> rows;
    for (std::size_t i = 0; i < c.keys.size(); ++i) rows.push_back({"k" + std::to_string(i), "N" + std::to_string(i)});
    Table::Create(folder.Path(), "T.DB", fields, 1, rows);
    fs::remove(folder.Path() / "T.PX");
    std::string db = ReadBytes(folder.Path() / "T.DB");
    const std::size_t first = codec::U16(reinterpret_cast<const unsigned char*>(db.data()) + 2) + 6;
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      std::string key = c.keys[i];
      key.resize(6, '\0');
      db.replace(first + i * 16, 6, key);
    }
    db[0x29] = static_cast<char>(c.sortOrder);
    WriteBytes(folder.Path() / "T.DB", db);
    try {
      auto table = Table::Open(folder.Path(), "T.DB");
      EXPECT_FALSE(c.damaged) << "opened";
      for (std::size_t i = 0; i < c.keys.size(); ++i) {
        EXPECT_EQ(table->RowAt(i).Text(1), "N" + std::to_string(i));
        ASSERT_TRUE(table->Find(c.keys[i]));
        EXPECT_EQ(table->Find(c.keys[i])->Index(), i);
      }
    } catch (const TableError& error) {
      EXPECT_TRUE(c.damaged) << error.what();
      EXPECT_EQ(error.Reason(), "keys fall out of order in block 1");
    }
  }
}

TEST(ParadoxDamage, ADamagedBlockLeavesTheBlocksBeforeItReadableAndFailsEveryLaterSearch) {
  ScratchFolder folder;
  MakeBaseTable(folder.Path());
  std::string db = ReadBytes(folder.Path() / "QPDATA2.db");
  PutU16(db, kHeader + 3 * kBlock + 4, kRecord * 3 + 1);  // the fourth block's record count
  WriteBytes(folder.Path() / "QPDATA2.db", db);
  auto table = Table::Open(folder.Path(), "QPDATA2.db");
  EXPECT_EQ(table->RowCount(), 100u);
  EXPECT_EQ(table->RowAt(0).Text(1), "Horse1");
  EXPECT_EQ(table->Find("000030")->Text(1), "Horse30");
  const Row kept = table->RowAt(17);
  for (const char* key : {"000060", "000001"}) {
    try {
      (void)table->Find(key);
      ADD_FAILURE() << key << " searched";
    } catch (const TableError& error) {
      EXPECT_EQ(error.Reason(), "block 4 has a bad record count");
    }
  }
  EXPECT_THROW((void)table->RowAt(1), TableError);
  EXPECT_EQ(kept.Text(1), "Horse18");  // a row found before stays readable
  EXPECT_THROW(table->CheckAllRows(), TableError);
}

// An index left from an earlier table of the same size beside a sound
// table (as a failure between the renames of a write could leave it) is
// found out at the first block it misplaces; the rows and searches are
// the table's own, as a walk of its blocks gives them.
TEST(ParadoxDamage, AStaleIndexNeverGivesAWrongRow) {
  ScratchFolder folder;
  auto rows = [](int first) {
    std::vector<std::vector<Value>> made;
    for (int id = first; id < first + 100; ++id) made.push_back({IdText(id), "Horse" + std::to_string(id)});
    return made;
  };
  const std::vector<Field> fields = {{"ID", FieldType::Alpha, 6}, {"NAME", FieldType::Alpha, 40}};
  Table::Create(folder.Path(), "T.DB", fields, 1, rows(1));
  const std::string oldIndex = ReadBytes(folder.Path() / "T.PX");
  Table::Create(folder.Path(), "T.DB", fields, 1, rows(101));
  WriteBytes(folder.Path() / "T.PX", oldIndex);
  auto table = Table::Open(folder.Path(), "T.DB");
  EXPECT_FALSE(table->Find("000050"));
  ASSERT_TRUE(table->Find("000150"));
  EXPECT_EQ(table->Find("000150")->Text(1), "Horse150");
  EXPECT_EQ(table->RowAt(0).Text(1), "Horse101");
  EXPECT_EQ(table->RowAt(99).Text(1), "Horse200");
  testing::CompareRecordSources(folder.Path(), "T.DB");
}

// An index entry whose key was changed while the entries stay in order (a
// .PX that no longer matches a sound .DB) never hides a row: every key
// finds its row, however the table was read before, and nothing is said to
// be damaged. Raised, an entry's key lies above its block's first rows, so
// their search lands in the block before; lowered, it lies among the rows
// of the block before. A damaged .DB is still said to be damaged.
TEST(ParadoxDamage, AnIndexKeyThatDisagreesWithItsBlockNeverHidesARow) {
  const auto [db, mb, px] = BaseFiles();
  const std::vector<std::size_t> entries = testing::LeafKeyOffsets(px);
  ASSERT_EQ(entries.size(), 6u);
  ASSERT_EQ(px.substr(entries[1], 6), "000019");
  const struct {
    const char* what;
    std::size_t entry;
    const char* key;
  } cases[] = {
      {"the second block's key raised into its rows", 1, "000029"},
      {"the second block's key raised to just below the third's", 1, "000036"},
      {"the second block's key raised by a byte", 1, "00001:"},
      {"the first block's key raised", 0, "000005"},
      {"the last block's key raised", 5, "000099"},
      {"the third block's key lowered into the block before", 2, "000030"},
      {"the third block's key lowered to just above the block before's", 2, "000020"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string stale = px;
    stale.replace(entries[c.entry], 6, c.key);
    ScratchFolder folder;
    WriteBytes(folder.Path() / "QPDATA2.db", db);
    WriteBytes(folder.Path() / "QPDATA2.MB", mb);
    WriteBytes(folder.Path() / "QPDATA2.PX", stale);
    // Each horse searched first in a table just opened, then all of them in one.
    for (int id = 1; id <= 100; ++id) {
      auto table = Table::Open(folder.Path(), "QPDATA2.db");
      auto row = table->Find(IdText(id));
      ASSERT_TRUE(row) << id;
      EXPECT_EQ(row->Text(1), "Horse" + std::to_string(id));
      EXPECT_EQ(row->Index(), static_cast<std::size_t>(id - 1));
    }
    auto table = Table::Open(folder.Path(), "QPDATA2.db");
    for (const char* absent : {"000000", "000101", "00001", "00001:", "000019 "}) EXPECT_FALSE(table->Find(absent)) << absent;
    for (int id = 1; id <= 100; ++id) EXPECT_TRUE(table->Find(IdText(id))) << id;
    EXPECT_NO_THROW(table->CheckAllRows());
    testing::CompareRecordSources(folder.Path(), "QPDATA2.db");

    // The same stale entry beside a damaged block: the search that the
    // entry would have answered "not found" says the table is damaged.
    std::string damagedDb = db;
    PutU16(damagedDb, kHeader + 4 * kBlock + 4, kRecord * 3 + 1);  // the fifth block's record count
    WriteBytes(folder.Path() / "QPDATA2.db", damagedDb);
    auto damaged = Table::Open(folder.Path(), "QPDATA2.db");
    try {
      for (int id = 1; id <= 100; ++id) {
        if (!damaged->Find(IdText(id))) ADD_FAILURE() << id << " said to be missing";
      }
      ADD_FAILURE() << "the damage was not found";
    } catch (const TableError& error) {
      EXPECT_EQ(error.Reason(), "block 5 has a bad record count");
    }
  }
}

// Paradox keys a table on its leading fields, never on a memo or other
// blob: a header that says so is refused when the table is opened.
TEST(ParadoxDamage, ATableKeyedOnAMemoIsRefusedAtOpening) {
  ScratchFolder folder;
  Table::Create(folder.Path(), "MEMOKEY.DB", {{"ID", FieldType::Alpha, 6}, {"NOTE", FieldType::Memo, 21}}, 1,
                {{"000001", std::string(40, 'n')}});
  std::string db = ReadBytes(folder.Path() / "MEMOKEY.DB");
  PutU16(db, 0x23, 2);  // both fields form the key
  WriteBytes(folder.Path() / "MEMOKEY.DB", db);
  for (bool walk : {false, true}) {
    try {
      walk ? Table::OpenWalkingChain(folder.Path(), "MEMOKEY.DB") : Table::Open(folder.Path(), "MEMOKEY.DB");
      ADD_FAILURE() << "opened";
    } catch (const TableError& error) {
      EXPECT_EQ(error.File(), folder.Path() / "MEMOKEY.DB");
      EXPECT_EQ(error.Kind(), TableErrorKind::Damaged);
      EXPECT_EQ(error.Reason(), "is keyed on the blob field NOTE");
    }
  }
}

// A table file cut short in place under the open table (by another
// program; the program's own writes replace files by renaming): a read of
// a page past the new end sees zeros instead of ending the program, and
// from that read on the table is damaged: no row or search is handed out,
// the blocks checked before the cut included. What is left of the file
// reads as it is until then; a row handed out before stays readable.
TEST(ParadoxDamage, AFileCutShortUnderTheOpenTableIsDamagedFromTheFirstLostRead) {
  ScratchFolder folder;
  MakeBaseTable(folder.Path());
  for (bool walk : {false, true}) {
    SCOPED_TRACE(walk ? "walked" : "by index");
    auto table = walk ? Table::OpenWalkingChain(folder.Path(), "QPDATA2.db") : Table::Open(folder.Path(), "QPDATA2.db");
    table->CheckAllRows();
    const Row last = table->RowAt(99);
    ASSERT_EQ(last.Text(1), "Horse100");
    fs::resize_file(folder.Path() / "QPDATA2.db", kHeader + kBlock);  // the first block is left
    EXPECT_EQ(table->RowAt(0).Text(1), "Horse1");
    // (A walked table's search goes through keys all over the file.)
    if (!walk) {
      EXPECT_EQ(table->Find("000002")->Text(1), "Horse2");
    }
    try {
      (void)table->RowAt(99);
      ADD_FAILURE() << "a row past the end was handed out";
    } catch (const TableError& error) {
      EXPECT_EQ(error.File(), folder.Path() / "QPDATA2.db");
      EXPECT_EQ(error.Kind(), TableErrorKind::Damaged);
      EXPECT_EQ(error.Reason(), "was cut short while it was open");
    }
    EXPECT_THROW((void)table->RowAt(0), TableError);
    EXPECT_THROW((void)table->Find("000002"), TableError);
    EXPECT_THROW((void)table->Find("000090"), TableError);
    EXPECT_THROW(table->CheckAllRows(), TableError);
    EXPECT_EQ(last.Text(1), "");  // its page now reads as zeros
    table.reset();
    MakeBaseTable(folder.Path());
  }
}

// A search that meets the lost page is found out at once, not only by the
// next read.
TEST(ParadoxDamage, ASearchIntoACutFileSaysSo) {
  ScratchFolder folder;
  MakeBaseTable(folder.Path());
  auto table = Table::Open(folder.Path(), "QPDATA2.db");
  ASSERT_EQ(table->Find("000090")->Text(1), "Horse90");
  fs::resize_file(folder.Path() / "QPDATA2.db", kHeader + kBlock);
  EXPECT_THROW((void)table->Find("000090"), TableError);
}

TEST(ParadoxDamage, MissingMemoFileIsNamedWhenAMemoNeedsIt) {
  ScratchFolder folder;
  MakeBaseTable(folder.Path());
  fs::remove(folder.Path() / "QPDATA2.MB");
  auto table = Table::Open(folder.Path(), "QPDATA2.db");
  EXPECT_EQ(table->RowAt(1).Text(0), "000002");
  try {
    (void)table->RowAt(1).Text(3);
    ADD_FAILURE() << "read a memo without its .MB";
  } catch (const TableError& error) {
    EXPECT_EQ(error.File(), folder.Path() / "QPDATA2.MB");
    EXPECT_EQ(error.Kind(), TableErrorKind::Missing);
  }
  EXPECT_TRUE(table->RowAt(1).IsBlank(4));  // a blank memo needs no .MB
}

TEST(ParadoxDamage, AMissingTableOrANameThatIsNoFileSaysSo) {
  ScratchFolder folder;
  fs::create_directory(folder.Path() / "DIR.DB");
  const struct {
    const char* name;
    TableErrorKind kind;
  } cases[] = {{"NONE.DB", TableErrorKind::Missing}, {"DIR.DB", TableErrorKind::Unreadable}};
  for (const auto& c : cases) {
    try {
      Table::Open(folder.Path(), c.name);
      ADD_FAILURE() << c.name << " opened";
    } catch (const TableError& error) {
      EXPECT_EQ(error.Kind(), c.kind) << error.what();
    }
  }
}

// Random byte changes and cuts of every fixture table and of a written one,
// each read through every path; the program must see rows or a TableError.
TEST(ParadoxDamage, RandomMutationsNeverCrash) {
  const fs::path fixtures = fs::path(MAREBOOK_SHARED_DIR) / "fixtures" / "paradox";
  ScratchFolder written;
  MakeBaseTable(written.Path());
  std::vector<fs::path> tables = {written.Path() / "QPDATA2.db"};
  for (const char* path : {"paradoxdriver/db/CUSTOMER.DB", "paradoxdriver/fields/memo.db", "paradoxdriver/fields/bcd.db",
                           "paradoxdriver/fields/graphic240.db", "paradoxdriver/mtdemo/KRENTAL.DB",
                           "paradoxdriver/geog/tblsttes.DB", "paradoxreader/PCLDATA/PCL.DB"}) {
    tables.push_back(fixtures / path);
  }
  std::mt19937 random(20240601);
  for (const auto& table : tables) {
    SCOPED_TRACE(table.string());
    const std::string name = table.filename().string();
    auto companion = [&](const char* extension) {
      auto found = detail::FindIgnoringCase(table.parent_path(), detail::CompanionName(name, extension));
      return found ? ReadBytes(*found) : std::string();
    };
    const std::string db = ReadBytes(table);
    const std::string mb = companion(".MB");
    const std::string px = companion(".PX");
    ScratchFolder folder;
    for (int round = 0; round < 150; ++round) {
      std::string damagedDb = db;
      std::string damagedMb = mb;
      std::string* target = (round % 3 == 2 && !mb.empty()) ? &damagedMb : &damagedDb;
      const int changes = 1 + static_cast<int>(random() % 8);
      for (int i = 0; i < changes && !target->empty(); ++i) {
        // Header bytes matter most: aim half the changes at the first 0x100.
        std::size_t limit = (random() % 2 == 0) ? std::min<std::size_t>(target->size(), 0x100) : target->size();
        (*target)[random() % limit] = static_cast<char>(random());
      }
      if (round % 10 == 9) target->resize(random() % (target->size() + 1));
      WriteBytes(folder.Path() / "T.DB", damagedDb);
      WriteBytes(folder.Path() / "T.MB", damagedMb);
      WriteBytes(folder.Path() / "T.PX", px);
      testing::ExerciseTable(folder.Path(), "T.DB");
    }
  }
}

}  // namespace
}  // namespace platform::paradox
