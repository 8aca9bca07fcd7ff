// Real tables written by other software read exactly as expected: every
// decoded CSV beside the fixtures equals our dump of its table, the
// two-level primary index checks out, encrypted tables are refused and a
// blob whose .MB is missing names it. A small table built byte by byte from
// the format description adds the case no fixture has: code page 932.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <cstring>
#include <sstream>

#include "platform/paradox_codec.h"
#include "platform/paradox_dump.h"
#include "platform/paradox_index_check.h"
#include "platform/paradox_table.h"
#include "platform/paradox_test_support.h"
#include "platform/text.h"

namespace platform::paradox {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;

const fs::path kFixtures = fs::path(MAREBOOK_SHARED_DIR) / "fixtures" / "paradox";

struct FixtureCase {
  fs::path table;     // the .DB
  fs::path expected;  // its decoded CSV
};

// Every decoded/<path>.csv names the table <source>/<path>.
std::vector<FixtureCase> FixtureCases() {
  std::vector<FixtureCase> cases;
  for (const auto& source : fs::directory_iterator(kFixtures)) {
    const fs::path decoded = source.path() / "decoded";
    if (!fs::is_directory(decoded)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(decoded)) {
      if (entry.path().extension() != ".csv") continue;
      fs::path relative = fs::relative(entry.path(), decoded);
      relative.replace_extension();  // "db/CUSTOMER.DB.csv" -> "db/CUSTOMER.DB"
      cases.push_back({source.path() / relative, entry.path()});
    }
  }
  std::sort(cases.begin(), cases.end(), [](const auto& a, const auto& b) { return a.table < b.table; });
  return cases;
}

TEST(ParadoxFixtures, EveryDecodedTableDumpsToItsExpectedCsv) {
  const auto cases = FixtureCases();
  ASSERT_GE(cases.size(), 60u) << "fixtures missing under " << kFixtures;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table.string());
    // This table's header names code page 936, but its text is Windows-1251.
    const std::string encoding = c.table.filename() == "note1251.db" ? "CP1251" : "";
    std::string dump;
    ASSERT_NO_THROW(dump = DumpCsv(*Table::Open(c.table.parent_path(), c.table.filename().string()), encoding));
    EXPECT_EQ(dump, ReadBytes(c.expected));
  }
}

TEST(ParadoxFixtures, LargeTableWithTwoLevelIndex) {
  const fs::path folder = kFixtures / "paradoxdriver" / "areas";
  auto table = Table::Open(folder, "ZIPCODES.DB");
  ASSERT_EQ(table->RowCount(), 43185u);
  // First and last rows as the expected summary lists them.
  std::istringstream summary(ReadBytes(kFixtures / "paradoxdriver" / "decoded" / "areas" / "ZIPCODES.DB.summary.txt"));
  std::vector<std::string> listed;
  for (std::string line; std::getline(summary, line);) {
    if (line.starts_with("\"") && !line.starts_with("\"Zip\"")) listed.push_back(line);
  }
  ASSERT_EQ(listed.size(), 10u);
  auto csvLine = [&](std::size_t index) {
    Row row = table->RowAt(index);
    return "\"" + row.Text(0) + "\",\"" + row.Text(1) + "\",\"" + row.Text(2) + "\"";
  };
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(csvLine(i), listed[i]);
    EXPECT_EQ(csvLine(table->RowCount() - 5 + i), listed[5 + i]);
  }
  auto found = table->Find("99950");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->Text("City"), "Ketchikan");
  EXPECT_FALSE(table->Find("99951").has_value());

  IndexSummary index = CheckPrimaryIndex(folder, "ZIPCODES.DB");
  EXPECT_EQ(index.levels, 2);
  EXPECT_EQ(index.dataBlocks, 686u);
  EXPECT_EQ(index.entries, 690u);
}

TEST(ParadoxFixtures, PrimaryIndexesOfKeyedTablesCheckOut) {
  for (const char* path : {"db/CUSTOMER.DB", "db/AREACODES.DB", "db/SERVER.DB", "db/ORDERS.DB", "geog/County.DB",
                           "fields/memo.db", "joins/primary.db", "mtdemo/KRENTAL.DB", "db-history/note1251.db"}) {
    SCOPED_TRACE(path);
    const fs::path table = kFixtures / "paradoxdriver" / path;
    EXPECT_NO_THROW(CheckPrimaryIndex(table.parent_path(), table.filename().string()));
  }
}

TEST(ParadoxFixtures, FindUsesTheFirstKeyFieldAsText) {
  const fs::path folder = kFixtures / "paradoxdriver";
  auto customers = Table::Open(folder / "db", "customer.db");  // letter case of the name does not matter
  auto found = customers->Find("4");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->Text("Comments").size(), 56864u);
  EXPECT_EQ(customers->Find("1")->Text("Comments"), "Small comment (less 100 symbols)");
  EXPECT_FALSE(customers->Find("04").has_value());

  auto decimals = Table::Open(folder / "db", "DECIMAL.DB");
  EXPECT_EQ(decimals->RowAt(0).Number(0), -200.0);
  EXPECT_EQ(decimals->RowAt(8).Number(0), -1.387);
  EXPECT_EQ(decimals->RowAt(8).Text(0), "-1.387");
  auto orders = Table::Open(folder / "db", "ORDERS.DB");
  EXPECT_TRUE(orders->Find(orders->RowAt(7).Text(0)).has_value());
}

TEST(ParadoxFixtures, EncryptedTablesAreRefused) {
  for (const char* name : {"encrypted.db", "encrypted35.db"}) {
    const fs::path folder = kFixtures / "paradoxdriver" / "encrypt";
    try {
      Table::Open(folder, name);
      ADD_FAILURE() << name << " opened";
    } catch (const TableError& error) {
      EXPECT_EQ(error.File(), folder / name);
      EXPECT_NE(error.Reason().find("encrypted"), std::string::npos) << error.Reason();
    }
  }
}

TEST(ParadoxFixtures, BlobWithoutItsMemoFileNamesTheMissingFile) {
  const fs::path folder = kFixtures / "paradoxreader";
  auto table = Table::Open(folder, "MEMBRE.DB");
  const int photo = table->FieldIndex("Photo");
  ASSERT_GE(photo, 0);
  try {
    table->RowAt(0).Text(photo);
    ADD_FAILURE() << "read a blob without its .MB";
  } catch (const TableError& error) {
    EXPECT_EQ(error.File().filename(), "MEMBRE.MB");
  }
  EXPECT_EQ(table->RowAt(0).Text("Nom"), "LEMAITRE");  // the rest of the row still reads
}

// A keyed Paradox 7 table with code page 932, an alpha key, a Japanese field
// name and a memo that lives in a suballocated .MB block, laid out byte by
// byte as the format description gives it (not by our writer).
TEST(ParadoxFixtures, HandBuiltJapaneseMemoTable) {
  testing::ScratchFolder folder;
  const std::string fieldName = Sjis("馬名");
  const std::string memo = Sjis("ルーラーシップの全弟。セン馬。") + std::string(40, '*');
  std::string db(2048 + 2048, '\0');
  auto* d = reinterpret_cast<unsigned char*>(db.data());
  const int recordSize = 6 + 20;  // ID A6, 馬名 M10 (leader 10 + 10)
  codec::PutU16(d + 0x00, recordSize);
  codec::PutU16(d + 0x02, 2048);
  d[0x04] = 0;  // keyed
  d[0x05] = 2;  // 2 KB blocks
  codec::PutU32(d + 0x06, 2);
  codec::PutU16(d + 0x0A, 1);
  codec::PutU16(d + 0x0C, 1);
  codec::PutU16(d + 0x0E, 1);
  codec::PutU16(d + 0x10, 1);
  codec::PutU16(d + 0x21, 2);
  codec::PutU16(d + 0x23, 1);
  codec::PutU32(d + 0x25, 0xFF00FF00);
  d[0x39] = 0x0C;
  codec::PutU16(d + 0x6A, 932);
  std::size_t pos = 0x78;
  d[pos++] = 0x01;
  d[pos++] = 6;
  d[pos++] = 0x0C;
  d[pos++] = 20;
  pos += 4 + 2 * 4 + 261;
  for (const std::string& name : {std::string("ID"), fieldName}) {
    std::memcpy(d + pos, name.data(), name.size());
    pos += name.size() + 1;
  }
  // One block: next 0, previous 0, last record at 1 * recordSize.
  unsigned char* block = d + 2048;
  codec::PutU16(block + 4, recordSize);
  unsigned char* first = block + 6;
  std::memcpy(first, "000007", 6);
  std::memcpy(first + 6, memo.data(), 10);
  codec::PutU32(first + 16, 0x1000 | 63);  // .MB block at 4096, slot 63
  codec::PutU32(first + 20, static_cast<std::uint32_t>(memo.size()));
  unsigned char* second = first + recordSize;
  std::memcpy(second, "000012", 6);
  std::memcpy(second + 6, "\x83\x5A", 2);  // "セ", short enough for the leader
  codec::PutU32(second + 20, 2);
  testing::WriteBytes(folder.Path() / "JP.DB", db);

  std::string mb(2 * 4096, '\0');
  auto* m = reinterpret_cast<unsigned char*>(mb.data());
  codec::PutU16(m + 1, 1);  // header block, 4 KB
  unsigned char* shared = m + 4096;
  shared[0] = 3;
  codec::PutU16(shared + 1, 1);
  unsigned char* slot = shared + 12 + 5 * 63;
  const std::size_t chunks = (memo.size() + 15) / 16;
  slot[0] = 0x150 / 16;
  slot[1] = static_cast<unsigned char>(chunks);
  slot[4] = static_cast<unsigned char>(memo.size() - (chunks - 1) * 16);
  std::memcpy(shared + 0x150, memo.data(), memo.size());
  testing::WriteBytes(folder.Path() / "jp.mb", mb);

  auto table = Table::Open(folder.Path(), "JP.DB");
  EXPECT_EQ(table->CodePage(), 932);
  EXPECT_EQ(table->FieldIndex(fieldName), 1);
  ASSERT_EQ(table->RowCount(), 2u);
  EXPECT_EQ(table->Find("000007")->Text(fieldName), memo);
  EXPECT_EQ(table->Find("000012")->Text(1), Sjis("セ"));
  EXPECT_EQ(DumpCsv(*table), "\"ID\",\"馬名\"\n\"000007\",\"ルーラーシップの全弟。セン馬。" + std::string(40, '*') +
                                 "\"\n\"000012\",\"セ\"\n");
}

}  // namespace
}  // namespace platform::paradox
