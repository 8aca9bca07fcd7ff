// Reading the official evaluation by column position from the data rows of
// a program folder: which column fills which slot, the user's table, a
// horse without a row, and a memo whose file is damaged.
#include "views/eval_data/official_data.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "database/db_form.h"
#include "platform/text.h"
#include "sample/data/sample_tables.h"

namespace views {
namespace {

namespace fs = std::filesystem;
using platform::paradox::Field;
using platform::paradox::FieldType;
using platform::paradox::Table;
using platform::paradox::Value;

constexpr int kDataColumns = 57;
constexpr int kDamagedColumn = 27;  // `EIKYOUDO_TANPYOU`, item ⑤'s comment

// Column c of a data row holds one character of its own.
std::string ColumnText(int c) {
  static const std::string characters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqr";
  return std::string(1, characters[static_cast<std::size_t>(c - kOfficialFirstColumn)]);
}

std::vector<Value> DataRow(int id) {
  std::vector<Value> row(kDataColumns);
  row[0] = platform::IdText(id);
  for (int c = kOfficialFirstColumn; c < kDataColumns; ++c) row[c] = ColumnText(c);
  return row;
}

class ProgramFolder : public database::DbNotifier {
 public:
  // A shipped horse 100 and a user horse 900100, each with a data row;
  // horse 200 has none. With damagedMemo, item ⑤'s comment of the shipped
  // table is a memo whose file is gone.
  explicit ProgramFolder(bool damagedMemo = false) {
    std::string pattern = (fs::temp_directory_path() / "marebook-official-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
    const auto parents = sample_data::ParentFields();
    Table::Create(path_, "PAR.db", parents, 1,
                  {{platform::IdText(100), "H100"}, {platform::IdText(200), "H200"}});
    Table::Create(path_, "PAR2.db", parents, 1, {{platform::IdText(900100), "U900100"}});
    std::vector<Field> fields = sample_data::DataFields();
    std::vector<Value> shipped = DataRow(100);
    if (damagedMemo) {
      fields[kDamagedColumn] = {fields[kDamagedColumn].name, FieldType::Memo, 11};
      shipped[kDamagedColumn] = std::string(40, 'm');  // longer than the record keeps
    }
    Table::Create(path_, "QPDATA.db", fields, 1, {shipped});
    Table::Create(path_, "QPDATA2.db", sample_data::DataFields(), 1, {DataRow(900100)});
    Table::Create(path_, "NewData.db", sample_data::NewDataFields(), 1, {});
    if (damagedMemo) {
      for (const auto& entry : fs::directory_iterator(path_)) {
        if (entry.path().extension() == ".MB" && entry.path().stem() == "QPDATA") fs::remove(entry.path());
      }
    }
    db_ = std::make_unique<database::TDbF>(path_, *this);
  }
  ~ProgramFolder() override {
    db_.reset();
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

  void ShowMessage(const std::string&) override {}
  database::TDbF& Db() { return *db_; }

 private:
  fs::path path_;
  std::unique_ptr<database::TDbF> db_;
};

void ExpectEveryColumnInItsSlot(const OfficialData& data) {
  for (int k = 0; k < kOfficialColumnCount; ++k) EXPECT_EQ(data.Official[k], ColumnText(13 + k)) << "slot " << k;
  for (int k = kOfficialColumnCount; k < 30; ++k) EXPECT_EQ(data.Official[k], "") << "slot " << k;
  for (int k = 0; k < kDistanceColumnCount; ++k) {
    EXPECT_EQ(data.Turf[k], ColumnText(39 + k)) << "turf " << k;
    EXPECT_EQ(data.Dirt[k], ColumnText(48 + k)) << "dirt " << k;
  }
}

TEST(OfficialData, EachColumnFillsItsSlotInTheShippedAndTheUsersTable) {
  ProgramFolder folder;
  for (int id : {100, 900100}) {
    SCOPED_TRACE(id);
    const OfficialData data = ReadOfficialData(folder.Db(), id);
    ExpectEveryColumnInItsSlot(data);
    // The influence circles, item ⑤'s and item ⑩'s comments, the ends of
    // the two distance rows.
    EXPECT_EQ(data.Official[10], ColumnText(23));
    EXPECT_EQ(data.Official[14], ColumnText(27));
    EXPECT_EQ(data.Official[25], ColumnText(38));
    EXPECT_EQ(data.Turf[0], ColumnText(39));
    EXPECT_EQ(data.Dirt[8], ColumnText(56));
  }
}

TEST(OfficialData, AHorseWithoutADataRowHasEmptyTexts) {
  ProgramFolder folder;
  for (int id : {200, 1000000, 0}) {
    const OfficialData data = ReadOfficialData(folder.Db(), id);
    EXPECT_EQ(data.Official, engine::ResultSlots{}) << id;
    EXPECT_EQ(data.Turf, DistanceCodes{}) << id;
    EXPECT_EQ(data.Dirt, DistanceCodes{}) << id;
  }
}

TEST(OfficialData, ADamagedMemoLeavesOnlyItsFieldEmpty) {
  ProgramFolder folder(true);
  const OfficialData data = ReadOfficialData(folder.Db(), 100);
  EXPECT_EQ(data.Official[14], "");
  EXPECT_EQ(data.Official[13], ColumnText(26));
  EXPECT_EQ(data.Official[15], ColumnText(28));
  EXPECT_EQ(data.Dirt[8], ColumnText(56));
}

// A table of fewer columns than the program expects reads as empty beyond
// its last column.
TEST(OfficialData, MissingColumnsReadEmpty) {
  std::string pattern = (fs::temp_directory_path() / "marebook-official-XXXXXX").string();
  const fs::path path = ::mkdtemp(pattern.data());
  std::vector<Field> fields = sample_data::DataFields();
  fields.resize(30);
  std::vector<Value> row = DataRow(100);
  row.resize(30);
  Table::Create(path, "QPDATA.db", fields, 1, {row});
  {
    const auto table = Table::Open(path, "QPDATA.db");
    const OfficialData data = ReadOfficialData(table->Find("000100"));
    EXPECT_EQ(data.Official[16], ColumnText(29));
    EXPECT_EQ(data.Official[17], "");
    EXPECT_EQ(data.Turf, DistanceCodes{});
  }
  fs::remove_all(path);
}

}  // namespace
}  // namespace views
