#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/paradox_table.h"
#include "platform/text.h"
#include "tools/sample_data/sample_tables.h"

namespace sample_data {
namespace {

namespace fs = std::filesystem;
using platform::paradox::Table;
using platform::paradox::Value;

constexpr std::uint64_t kSeed = 5;

class SampleFolder : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(testing::TempDir()) / ("sample_folder_" + std::to_string(getpid()));
    fs::remove_all(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  static const Population& Sample() {
    static const Population population = GeneratePopulation({.horses = 4000, .seed = kSeed});
    return population;
  }

  fs::path folder_;
};

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// What a row says in a column, read the way the table hands it back.
std::string Expected(const Value& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  return "";
}

TEST_F(SampleFolder, TablesReadBackWithTheirColumnsAndRows) {
  WriteSampleFolder(folder_, Sample(), kSeed);

  const TableContent expected[] = {ParentTable(Sample()), DataTable(Sample(), kSeed), NewDataTable(Sample(), kSeed),
                                   {"PAR2.db", ParentFields(), 1, {}}, {"QPDATA2.db", DataFields(), 1, {}}};
  for (const TableContent& content : expected) {
    const auto table = Table::Open(folder_, content.fileName);
    ASSERT_EQ(table->Fields().size(), content.fields.size()) << content.fileName;
    for (std::size_t f = 0; f < content.fields.size(); ++f) {
      EXPECT_EQ(table->Fields()[f].name, content.fields[f].name);
      EXPECT_EQ(table->Fields()[f].type, content.fields[f].type);
      EXPECT_EQ(table->Fields()[f].size, content.fields[f].size);
    }
    ASSERT_EQ(table->RowCount(), content.rows.size()) << content.fileName;
    // Every row, in key order, field by field; numbers as doubles.
    for (std::size_t r = 0; r < content.rows.size(); ++r) {
      const platform::paradox::Row row = table->RowAt(r);
      for (std::size_t f = 0; f < content.fields.size(); ++f) {
        const Value& value = content.rows[r][f];
        if (const auto* number = std::get_if<double>(&value)) {
          ASSERT_EQ(row.Number(static_cast<int>(f)), *number);
        } else {
          ASSERT_EQ(row.Text(static_cast<int>(f)), Expected(value))
              << content.fileName << " row " << r << " " << content.fields[f].name;
        }
      }
    }
  }

  // Found by key like the program finds horses.
  const auto parents = Table::Open(folder_, "PAR.db");
  for (int founderId : {4, 2087}) {
    const auto row = parents->Find(platform::IdText(founderId));
    ASSERT_TRUE(row.has_value()) << founderId;
  }
  EXPECT_EQ(FileText(folder_ / "SD_Data.csv"), ChefDeRaceCsv(Sample()));
}

TEST_F(SampleFolder, WritingAgainReplacesTheFolderWholeAndLeavesNothingAside) {
  WriteSampleFolder(folder_, Sample(), kSeed);
  const Population other = GeneratePopulation({.horses = 5000, .seed = kSeed + 1});
  WriteSampleFolder(folder_, other, kSeed + 1);
  EXPECT_EQ(Table::Open(folder_, "PAR.db")->RowCount(), 5000u);
  EXPECT_EQ(FileText(folder_ / "SD_Data.csv"), ChefDeRaceCsv(other));
  for (const auto& entry : fs::directory_iterator(folder_)) {
    const std::string name = entry.path().filename().string();
    const std::string extension = platform::FoldCase(entry.path().extension().string());
    EXPECT_TRUE(extension == ".DB" || extension == ".PX" || extension == ".MB" || name == "SD_Data.csv") << name;
  }
}

TEST_F(SampleFolder, OutputThatIsAFileIsAnError) {
  std::ofstream(folder_) << "not a folder";
  EXPECT_ANY_THROW(WriteSampleFolder(folder_, Sample(), kSeed));
  EXPECT_EQ(FileText(folder_), "not a folder");
}

}  // namespace
}  // namespace sample_data
