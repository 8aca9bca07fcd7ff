/*
 * Checks the generated sample tables against what the program reads from them. It covers the
 * column layouts, the fit of every value to its column, key order, parent links, and the variety
 * of the data rows. It also parses the chef-de-race CSV line by line, checks how a failed mark
 * write on a full disk is reported, and checks the numbers in the extra table. Every test uses one
 * population built on first use, and the data and new-data tables are made with the same seed the
 * population got, so keys gathered in one place match rows built in another.
 */
#include "sample/data/sample_tables.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <system_error>

#include "platform/small_file_system_test_support.h"
#include "platform/text.h"
#include "sample/data/sample_marks.h"

namespace sample_data {
namespace {

using platform::Sjis;
using platform::paradox::Field;
using platform::paradox::FieldType;
using platform::paradox::Value;

// One seed for both the population and the DataTable/NewDataTable calls, so every table is derived
// from the same inputs.
constexpr std::uint64_t kSeed = 99;

// Function-local static: the 8000-horse population is built once, on the first call, and every
// later call returns the same object.
const Population& Sample() {
  static const Population population = GeneratePopulation({.horses = 8000, .seed = kSeed});
  return population;
}

// Null when the value is not text (a number or a blank); callers that dereference directly rely on
// that column always holding text.
const std::string* TextOf(const Value& value) { return std::get_if<std::string>(&value); }

// Gathers column 0 of every parent row, the keys that parent links and data rows must match.
std::set<std::string> ParentIds(const TableContent& parents) {
  std::set<std::string> ids;
  for (const auto& row : parents.rows) ids.insert(*TextOf(row[0]));
  return ids;
}

TEST(SampleTables, ColumnsAreTheOnesTheProgramOpens) {
  std::vector<std::string> parentNames;
  for (const Field& field : ParentFields()) parentNames.push_back(field.name);
  EXPECT_EQ(parentNames, (std::vector<std::string>{"ID", "NAME", "SEINEN", "SEIBETSU", "CROSSMARK_FILE", "CODE_DATA",
                                                   "CODE_FATHER1", "CODE_MOTHER1"}));
  // The name column is 40 bytes, the same width as kNameBytes, which NameMaker::Claim holds every
  // horse name to.
  EXPECT_EQ(ParentFields()[1].size, 40);

  const std::vector<Field> data = DataFields();
  // Only some of the 57 columns are checked; each position is a zero-based index into
  // DataFields().
  ASSERT_EQ(data.size(), 57u);
  struct Column {
    int position;
    const char* name;
    FieldType type;
    int size;
  };
  const Column columns[] = {
      {0, "ID", FieldType::Alpha, 6},         {2, "BUNNRUI", FieldType::Alpha, 1},
      {3, "KACHIAGARI", FieldType::Alpha, 8}, {5, "CYOUKYOUSHI_1", FieldType::Alpha, 32},
      {9, "SEISANNSYA_1", FieldType::Alpha, 40}, {11, "COMMENT_3GYOU", FieldType::Memo, 50},
      {12, "COMMENT_SYOUSAI", FieldType::Memo, 20}, {13, "HYOUKA", FieldType::Alpha, 1},
      {23, "EIKYOUDO_BALANCE1", FieldType::Alpha, 2}, {27, "EIKYOUDO_TANPYOU", FieldType::Alpha, 100},
      {29, "SYURUI_CODE", FieldType::Alpha, 3}, {38, "SEICYOU_TANPYOU", FieldType::Alpha, 100},
      {39, "SHIBA_5F", FieldType::Alpha, 1}, {40, "SHIBA_67F", FieldType::Alpha, 1},
      {48, "DIRT_5F", FieldType::Alpha, 1},   {56, "DIRT_16F", FieldType::Alpha, 1},
  };
  // Each failure carries the position or name, so a shifted column shows where it went wrong.
  for (const Column& column : columns) {
    EXPECT_EQ(data[column.position].name, column.name) << column.position;
    EXPECT_EQ(data[column.position].type, column.type) << column.name;
    EXPECT_EQ(data[column.position].size, column.size) << column.name;
  }

  const std::vector<Field> extra = NewDataFields();
  ASSERT_EQ(extra.size(), 5u);
  EXPECT_EQ(extra[1].name, std::string("\x94\x6E\x96\xBC"));  // 馬名 in CP932
  // Sjis gives the CP932 bytes that field names are stored in, so the comparison is byte for byte.
  EXPECT_EQ(extra[2].name, Sjis("能力レベル"));
  EXPECT_EQ(extra[3].name, Sjis("タイプ"));
  EXPECT_EQ(extra[4].name, Sjis("生年"));
  EXPECT_EQ(extra[4].type, FieldType::Number);
}

// Every value suits its column: texts fit in bytes without a split
// character, blanks are blank rather than empty texts, numbers go to number
// columns, and keys are six digits in ascending order.
TEST(SampleTables, EveryValueFitsItsColumnAndRowsComeInKeyOrder) {
  // All three tables are held to the same rules.
  const TableContent tables[] = {ParentTable(Sample()), DataTable(Sample(), kSeed), NewDataTable(Sample(), kSeed)};
  for (const TableContent& table : tables) {
    ASSERT_FALSE(table.rows.empty()) << table.fileName;
    // Starts empty, so the first key, being six bytes, always compares greater.
    std::string previousKey;
    for (const auto& row : table.rows) {
      ASSERT_EQ(row.size(), table.fields.size()) << table.fileName;
      const std::string* key = TextOf(row[0]);
      ASSERT_NE(key, nullptr);
      ASSERT_EQ(key->size(), 6u);
      // The key must come back unchanged after parsing and formatting, e.g. "000123" gives 123 and
      // then "000123" again; a key with other characters does not survive the trip.
      ASSERT_EQ(platform::IdText(platform::ParseIntOr(*key, -1)), *key);
      // For digit strings of equal length, string order is numeric order, and strict less-than
      // also refuses a repeated key.
      ASSERT_LT(previousKey, *key) << table.fileName;
      previousKey = *key;
      for (std::size_t f = 0; f < row.size(); ++f) {
        const Field& field = table.fields[f];
        if (const std::string* text = TextOf(row[f])) {
          ASSERT_FALSE(text->empty()) << table.fileName << " " << field.name;
          if (field.type == FieldType::Alpha) {
            // A text that passes is at most field.size bytes long; Memo texts get no width check
            // here.
            ASSERT_EQ(platform::CutToBytes(*text, field.size), *text) << table.fileName << " " << field.name;
          } else {
            // Text anywhere other than an Alpha column must be in a Memo column, so text in a
            // Number column fails.
            ASSERT_EQ(field.type, FieldType::Memo) << field.name;
          }
        } else if (std::holds_alternative<double>(row[f])) {
          ASSERT_EQ(field.type, FieldType::Number) << field.name;
        }
      }
    }
  }
}

TEST(SampleTables, ParentsReferToHorsesOfTheTableOrToTheUnknownAncestor) {
  const TableContent parents = ParentTable(Sample());
  const std::set<std::string> ids = ParentIds(parents);
  std::set<std::string> sexes;
  std::set<std::string> oddYears;
  int unknownParents = 0;
  for (const auto& row : parents.rows) {
    // Columns 6 and 7 are CODE_FATHER1 and CODE_MOTHER1 in ParentFields order.
    for (int column : {6, 7}) {
      const std::string& parent = *TextOf(row[column]);
      if (parent == "999999") {
        ++unknownParents;
      } else {
        ASSERT_TRUE(ids.count(parent)) << *TextOf(row[0]) << " names " << parent;
      }
    }
    sexes.insert(*TextOf(row[3]));
    // SEINEN may be blank (recorded as ""), "0000" or four characters; both odd forms must occur
    // at least once.
    const std::string* year = TextOf(row[2]);
    if (!year) {
      oddYears.insert("");
    } else if (*year == "0000") {
      oddYears.insert(*year);
    } else {
      ASSERT_EQ(year->size(), 4u);
    }
  }
  EXPECT_GT(unknownParents, 0);
  EXPECT_EQ(sexes, (std::set<std::string>{Sjis("牡"), Sjis("牝"), Sjis("セ")}));
  EXPECT_EQ(oddYears, (std::set<std::string>{"", "0000"}));
}

// The data rows hold what the grids, the search and the evaluation pages read.
TEST(SampleTables, DataRowsHoldWhatThePagesShow) {
  const TableContent data = DataTable(Sample(), kSeed);
  const std::set<std::string> ids = ParentIds(ParentTable(Sample()));
  std::set<std::string> classCodes;
  std::set<std::string> affiliations;
  int firstWins = 0;
  int evaluated = 0;
  int longComments = 0;
  int multiLine = 0;
  int aptitudes = 0;
  // Blank cells read as "", which is why a blank affiliation shows up as "" in the set.
  auto text = [](const std::vector<Value>& row, int column) {
    const std::string* value = TextOf(row[column]);
    return value ? *value : std::string();
  };
  for (const auto& row : data.rows) {
    ASSERT_TRUE(ids.count(text(row, 0)));
    if (TextOf(row[2])) classCodes.insert(text(row, 2));
    affiliations.insert(text(row, 4));
    if (const std::string* date = TextOf(row[3])) {
      ++firstWins;
      ASSERT_EQ(date->size(), 8u);
      const int value = platform::ParseIntOr(*date, -1);
      ASSERT_GE(value, 19770101);
      ASSERT_LE(value, 20241231);
      // value / 100 % 100 takes the two digits before the last two, the month.
      ASSERT_GE(value / 100 % 100, 1);
      ASSERT_LE(value / 100 % 100, 12);
    }
    if (TextOf(row[13])) {
      ++evaluated;
      const int grade = platform::ParseIntOr(text(row, 13), 0);
      ASSERT_TRUE(grade >= 1 && grade <= 7) << grade;
      // Marks sit at column 13 + slot, so slot 1 is column 14 and slot 24 is column 37; a blank
      // parses to 0 and fails the range.
      for (int slot : {1, 3, 5, 7, 9, 15, 18, 20, 22, 24}) {
        const int mark = platform::ParseIntOr(text(row, 13 + slot), 0);
        ASSERT_TRUE(mark >= 1 && mark <= 5) << slot;
      }
      // Columns 23 to 26 must hold non-negative numbers; the -1 fallback makes a blank or a
      // non-number fail.
      for (int slot = 10; slot <= 13; ++slot) ASSERT_GE(platform::ParseIntOr(text(row, 13 + slot), -1), 0);
    }
    // The aptitude columns SHIBA_5F to DIRT_16F may be blank, but any code present must be 2, 3 or
    // 4.
    for (int column = 39; column <= 56; ++column) {
      if (const std::string* code = TextOf(row[column])) {
        ++aptitudes;
        ASSERT_TRUE(*code == "2" || *code == "3" || *code == "4") << *code;
      }
    }
    if (text(row, 12).size() > 10) ++longComments;
    // ShortComment joins its lines with CR LF, so a row whose comment has more than one line shows
    // it here.
    if (text(row, 11).find("\r\n") != std::string::npos) ++multiLine;
  }
  EXPECT_EQ(classCodes, (std::set<std::string>{"0", "1", "2", "3", "4", "5"}));
  EXPECT_EQ(affiliations, (std::set<std::string>{"", "0", "1"}));
  EXPECT_GT(firstWins, 100);
  EXPECT_GT(evaluated, static_cast<int>(data.rows.size()) / 2);
  EXPECT_GT(aptitudes, 100);
  EXPECT_GT(longComments, 100);  // longer than the memo's leader: they go to the memo file
  EXPECT_GT(multiLine, 100);
  EXPECT_LT(data.rows.size(), Sample().horses.size());  // old horses have no data row
}

// Read the way the program reads it: the number at the start of a line, a
// line kept only with a second comma and a non-zero number, the category
// text after the second comma.
TEST(SampleTables, ChefDeRaceListReadsAsTheProgramReadsIt) {
  const std::string csv = ChefDeRaceCsv(Sample());
  // Each line must find its CR LF, so a final line without one would fail the assertion inside the
  // loop.
  ASSERT_TRUE(csv.ends_with("\r\n"));
  const std::set<std::string> ids = ParentIds(ParentTable(Sample()));
  std::set<int> listed;
  int duals = 0;
  int skipped = 0;
  for (std::size_t start = 0; start < csv.size();) {
    const std::size_t end = csv.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    const std::string line = csv.substr(start, end - start);
    // Skips the two bytes of CR LF.
    start = end + 2;
    const int key = platform::LeadingInt(line);
    const std::size_t first = line.find(',');
    // The second comma is searched for only after the first; with no first comma, it stays npos.
    const std::size_t second = first == std::string::npos ? first : line.find(',', first + 1);
    if (key == 0 || second == std::string::npos) {
      ++skipped;
      continue;
    }
    EXPECT_TRUE(ids.count(platform::IdText(key))) << key;
    // The second member of insert's result is false when the key is already in the set.
    EXPECT_TRUE(listed.insert(key).second) << "listed twice: " << key;
    const std::string category = line.substr(second + 1);
    int tags = 0;
    // Each bool adds 0 or 1, counting which of the five tags appear.
    for (const char* tag : {"sp", "ml", "md", "cl", "lo"}) tags += category.find(tag) != std::string::npos;
    // Two tags must be written with a slash at index 2, e.g. "sp/ml".
    EXPECT_TRUE(tags == 1 || (tags == 2 && category.find('/') == 2)) << category;
    duals += tags == 2;
  }
  EXPECT_EQ(skipped, 1);  // the heading
  EXPECT_GE(listed.size(), 40u);
  EXPECT_GT(duals, 0);
}

// A mark bitmap that does not fit on the disk ends the lay with the mark's
// file and the system's reason, as every other failure of the lay is said.
TEST(SampleTables, AMarkThatCannotBeWrittenIsNamedWithTheReason) {
  platform::testing::SmallFileSystem disk;
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
  // The folder is made before the disk is filled, so the failing step is the bitmap write and not
  // the directory.
  std::filesystem::create_directory(disk.Path() / "Mark");
  disk.FillLeaving(0);
  try {
    WriteMarkFolder(disk.Path(), Sample());
    ADD_FAILURE() << "the marks were written on a full disk";
  } catch (const std::system_error& error) {
    // ENOSPC is the system's "no space left on device" error.
    EXPECT_EQ(error.code().value(), ENOSPC);
    const std::string text = error.what();
    // rfind(prefix, 0) == 0 is a starts-with test: the message opens with the mark folder's path
    // and a slash.
    EXPECT_EQ(text.rfind((disk.Path() / "Mark").string() + "/", 0), 0u) << text;
    EXPECT_NE(text.find(".bmp: cannot write: " + std::string(std::strerror(ENOSPC))), std::string::npos) << text;
  }
  // Counts the entries in Mark; the failed write must leave none behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(disk.Path() / "Mark"), {}), 0) << "nothing half-written";
}

TEST(SampleTables, ExtraDataHoldsNumbersTheRulesCanRead) {
  const TableContent extra = NewDataTable(Sample(), kSeed);
  for (const auto& row : extra.rows) {
    // Column 2 must start with a positive number and column 3 must parse to a positive integer.
    ASSERT_GT(platform::LeadingNumber(*TextOf(row[2])), 0.0);
    ASSERT_GT(platform::ParseIntOr(*TextOf(row[3]), 0), 0);
    // std::get throws if the birth year is not a number, which ends the test with an error.
    ASSERT_GE(std::get<double>(row[4]), 2005.0);
  }
}

}  // namespace
}  // namespace sample_data
