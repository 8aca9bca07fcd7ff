// A write that fails half-way (the disk full after any number of bytes, a
// rename refused) leaves the table on disk whole and the same as before,
// leaves no stray files, and leaves the Table object usable.
#include <gtest/gtest.h>

#include <map>

#include "platform/change_record.h"
#include "platform/paradox_file.h"
#include "platform/paradox_table.h"
#include "platform/paradox_test_support.h"

namespace platform::paradox {
namespace {

namespace fs = std::filesystem;
using testing::DataFields;
using testing::ReadBytes;
using testing::ScratchFolder;

// Every file of folder but the change lock file, which the first change
// of several tables makes and which then stays.
std::map<std::string, std::string> FolderContents(const fs::path& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename() == kChangeLockName) continue;
    contents[entry.path().filename().string()] = ReadBytes(entry.path());
  }
  return contents;
}

class ParadoxWriteFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::vector<Value>> rows;
    for (int i = 1; i <= 40; ++i) rows.push_back({IdText(i * 2), "H", "T", std::string(100 + i, 'c'), Value{}});
    std::get<std::string>(rows[3][3]) = std::string(6000, 'B');
    Table::Create(folder_.Path(), "QPDATA2.db", DataFields(), 1, rows);
    table_ = Table::Open(folder_.Path(), "QPDATA2.db");
    before_ = FolderContents(folder_.Path());
  }
  void TearDown() override {
    detail::FailWritesAfterBytesForTesting(std::nullopt);
    detail::FailRenameForTesting(std::nullopt);
  }

  // The table on disk and in the object is the one SetUp made.
  void ExpectUnchanged() {
    EXPECT_EQ(FolderContents(folder_.Path()), before_);  // no stray temporary files either
    ASSERT_EQ(table_->RowCount(), 40u);
    EXPECT_EQ(table_->Find("000008")->Text(3), std::string(6000, 'B'));
    auto reopened = Table::Open(folder_.Path(), "QPDATA2.db");
    ASSERT_EQ(reopened->RowCount(), 40u);
    for (std::size_t i = 0; i < 40; ++i) {
      EXPECT_EQ(reopened->RowAt(i).Text(3), table_->RowAt(i).Text(3));
    }
  }

  void ExpectUsable() {
    table_->Append({{"ID", std::string("000999")}, {"COMMENT_3GYOU", std::string(3000, 'n')}});
    EXPECT_EQ(table_->RowCount(), 41u);
    EXPECT_EQ(Table::Open(folder_.Path(), "QPDATA2.db")->Find("000999")->Text(3), std::string(3000, 'n'));
  }

  ScratchFolder folder_;
  std::unique_ptr<Table> table_;
  std::map<std::string, std::string> before_;
};

TEST_F(ParadoxWriteFailure, DiskFullAtAnyPointLeavesTheOldTable) {
  // Fail after every 1999th byte until the write needs no more than that:
  // the points fall inside and at the ends of each of the three new files.
  std::size_t failures = 0;
  for (std::size_t bytes = 0;; bytes += 1999) {
    SCOPED_TRACE(bytes);
    detail::FailWritesAfterBytesForTesting(bytes);
    try {
      table_->Append({{"ID", std::string("000001")}, {"COMMENT_3GYOU", std::string(4000, 'x')}});
    } catch (const TableError&) {
      detail::FailWritesAfterBytesForTesting(std::nullopt);
      ExpectUnchanged();
      ++failures;
      continue;
    }
    break;  // the whole write fitted
  }
  detail::FailWritesAfterBytesForTesting(std::nullopt);
  EXPECT_GT(failures, 15u);  // the new files are well over 30 KB
  ASSERT_EQ(table_->RowCount(), 41u);
  table_->Delete(*table_->Find("000001"));
  before_ = FolderContents(folder_.Path());

  const std::string id = "000004";
  detail::FailWritesAfterBytesForTesting(5000);
  EXPECT_THROW(table_->Delete(*table_->Find(id)), TableError);
  detail::FailWritesAfterBytesForTesting(std::nullopt);
  ExpectUnchanged();
  ExpectUsable();
}

TEST_F(ParadoxWriteFailure, FailedCreateLeavesTheOldTable) {
  detail::FailWritesAfterBytesForTesting(3000);
  EXPECT_THROW(Table::Create(folder_.Path(), "QPDATA2.db", DataFields(), 1, {{"000001"}}), TableError);
  detail::FailWritesAfterBytesForTesting(std::nullopt);
  ExpectUnchanged();
}

TEST_F(ParadoxWriteFailure, RefusedFirstRenameLeavesTheOldTable) {
  detail::FailRenameForTesting(0);  // the .MB
  EXPECT_THROW(table_->Update(*table_->Find("000008"), {{"COMMENT_3GYOU", std::string(7000, 'u')}}), TableError);
  ExpectUnchanged();
  ExpectUsable();
}

TEST_F(ParadoxWriteFailure, NewMemoFileBesideTheOldDataFileReadsTheOldTable) {
  // A crash between the renames leaves the new .MB beside the old .DB:
  // every memo of the old table must still read the same.
  detail::FailRenameForTesting(1);  // the .DB, after the .MB is in place
  EXPECT_THROW(table_->Update(*table_->Find("000008"), {{"COMMENT_3GYOU", std::string(7000, 'u')}}), TableError);
  EXPECT_NE(ReadBytes(folder_.Path() / "QPDATA2.MB"), before_["QPDATA2.MB"]);
  EXPECT_EQ(ReadBytes(folder_.Path() / "QPDATA2.db"), before_["QPDATA2.db"]);
  auto reopened = Table::Open(folder_.Path(), "QPDATA2.db");
  ASSERT_EQ(reopened->RowCount(), 40u);
  for (std::size_t i = 0; i < 40; ++i) {
    EXPECT_EQ(reopened->RowAt(i).Text(3), table_->RowAt(i).Text(3)) << i;
  }
  ExpectUsable();
}

// Two tables written as one change: a full disk anywhere in their new
// files, or a first rename refused, leaves both as they were; a rename
// refused once the change counts as made is finished by its record.
TEST_F(ParadoxWriteFailure, AChangeOfTwoTablesLandsWholeOrNotAtAll) {
  Table::Create(folder_.Path(), "PAR2.db", testing::HorseFields(), 1, {{IdText(2)}});
  auto parents = Table::Open(folder_.Path(), "PAR2.db");
  before_ = FolderContents(folder_.Path());
  auto write = [&](const std::string& key) {
    TableChange change;
    change.Append(*parents, {{"ID", key}});
    change.Append(*table_, {{"ID", key}, {"COMMENT_3GYOU", std::string(4000, 'x')}});
    change.Commit();
  };
  detail::FailRenameForTesting(0);
  EXPECT_THROW(write("000001"), TableError);
  ExpectUnchanged();

  std::size_t failures = 0;
  for (std::size_t bytes = 0;; bytes += 4999) {
    SCOPED_TRACE(bytes);
    detail::FailWritesAfterBytesForTesting(bytes);
    try {
      write("000001");
    } catch (const TableError&) {
      detail::FailWritesAfterBytesForTesting(std::nullopt);
      ExpectUnchanged();
      EXPECT_EQ(Table::Open(folder_.Path(), "PAR2.db")->RowCount(), 1u);
      ++failures;
      continue;
    }
    break;  // the whole change fitted
  }
  detail::FailWritesAfterBytesForTesting(std::nullopt);
  EXPECT_GT(failures, 5u);

  detail::FailRenameForTesting(3);
  write("000003");
  EXPECT_EQ(Table::Open(folder_.Path(), "PAR2.db")->RowCount(), 3u);
  EXPECT_EQ(Table::Open(folder_.Path(), "QPDATA2.db")->Find("000003")->Text(3), std::string(4000, 'x'));
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() / ".marebook-change"));
}

}  // namespace
}  // namespace platform::paradox
