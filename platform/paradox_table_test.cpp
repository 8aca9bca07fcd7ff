// Tables our writer makes read back exactly: create, append, update, delete,
// key search and key order, memos in the leader and in the .MB, texts cut on
// a character boundary, and companions found whatever their letter case.
#include "platform/paradox_table.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "platform/paradox_index_check.h"
#include "platform/paradox_test_support.h"
#include "platform/text.h"

namespace platform::paradox {
namespace {

using testing::DataFields;
using testing::HorseFields;
using testing::ScratchFolder;

// A row in HorseFields order: ID, name and year as given, the fourth column always the same
// two-byte mark, CROSSMARK_FILE and CODE_DATA blank, then the two parent codes, which default to
// empty text.
std::vector<Value> Horse(const std::string& id, const std::string& name, const std::string& year,
                         const std::string& father = "", const std::string& mother = "") {
  return {id, name, year, Sjis("牡"), Value{}, Value{}, father, mother};
}

// The rows go to Create out of key order (000300 first), so the RowAt checks below show that
// Create sorts by the single key field instead of keeping the order it was given.
TEST(ParadoxTable, CreatedTableReadsBackInKeyOrder) {
  ScratchFolder folder;
  const std::string ruler = Sjis("ルーラーシップ");
  Table::Create(folder.Path(), "PAR.db", HorseFields(), 1,
                {Horse("000300", ruler, "2007", "000100", "000200"), Horse("000100", "Sire", "1990"),
                 Horse("000200", Sjis("セ"), "")});
  auto table = Table::Open(folder.Path(), "PAR.db");
  ASSERT_EQ(table->RowCount(), 3u);
  EXPECT_EQ(table->KeyFieldCount(), 1);
  EXPECT_EQ(table->CodePage(), 932);
  ASSERT_EQ(table->Fields().size(), 8u);
  EXPECT_EQ(table->Fields()[1].name, "NAME");
  EXPECT_EQ(table->Fields()[1].size, 40);
  // FieldIndex matches names exactly: the lower-case spelling of an existing column gives -1, not
  // a case-folded match.
  EXPECT_EQ(table->FieldIndex("CODE_FATHER1"), 6);
  EXPECT_EQ(table->FieldIndex("code_father1"), -1);

  EXPECT_EQ(table->RowAt(0).Text(0), "000100");
  EXPECT_EQ(table->RowAt(1).Text(0), "000200");
  EXPECT_EQ(table->RowAt(2).Text(0), "000300");

  auto found = table->Find("000300");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->Index(), 2u);
  EXPECT_EQ(found->Text("NAME"), ruler);
  EXPECT_EQ(found->Text("CODE_MOTHER1"), "000200");
  // Column 4 (CROSSMARK_FILE) was given a blank Value; IsBlank reports it and Text turns it into
  // an empty string.
  EXPECT_TRUE(found->IsBlank(4));
  EXPECT_EQ(found->Text(4), "");
  EXPECT_EQ(found->Raw(0), "000300");
  EXPECT_EQ(found->Raw(2).size(), 4u);

  // A second look-up leaves the first row where it was.
  auto other = table->Find("000100");
  ASSERT_TRUE(other.has_value());
  EXPECT_EQ(found->Text("NAME"), ruler);

  // The misses lie below the first key, between keys, above the last, and include an empty key and
  // keys one character short or long, so a prefix or partial match would fail here.
  for (const char* missing : {"000000", "000101", "000301", "", "00010", "0001000"}) {
    EXPECT_FALSE(table->Find(missing).has_value()) << missing;
  }
  // Row 1 is 000200, whose year was given as empty text; it reads back as blank.
  EXPECT_TRUE(table->RowAt(1).IsBlank(2));
}

TEST(ParadoxTable, TextsAreCutToTheColumnOnACharacterBoundary) {
  ScratchFolder folder;
  // 21 double-byte characters are 42 bytes; the 40-byte column keeps 20.
  std::string longName;
  for (int i = 0; i < 21; ++i) longName += Sjis("ア");
  // "1セ" in a 2-byte column: the lead byte of "セ" alone would split it.
  Table::Create(folder.Path(), "PAR2.db", HorseFields(), 1,
                {{"000001", longName, "19999", "1" + Sjis("セ")}});
  auto table = Table::Open(folder.Path(), "PAR2.db");
  auto row = table->RowAt(0);
  // Each character is two bytes, so the first 40 bytes are exactly 20 whole characters.
  EXPECT_EQ(row.Text("NAME"), longName.substr(0, 40));
  // The five-character year in the 4-byte SEINEN column is cut to its first four bytes.
  EXPECT_EQ(row.Text("SEINEN"), "1999");
  // SEIBETSU holds 2 bytes; "1" plus a two-byte character needs 3, and keeping the lead byte would
  // split the character, so only "1" remains.
  EXPECT_EQ(row.Text("SEIBETSU"), "1");
}

TEST(ParadoxTable, MemosLiveInTheLeaderOrTheMemoFile) {
  ScratchFolder folder;
  const std::string shortText = Sjis("短評");                 // fits the 11-byte leader
  const std::string exact(11, 'x');                            // exactly the leader
  const std::string medium = Sjis("調教師のコメント") + std::string(300, 'm');  // shared .MB block
  const std::string huge(70000, 'h');                          // a block of its own
  std::vector<std::vector<Value>> rows;
  rows.push_back({"000001", "A", "T", shortText, medium});
  rows.push_back({"000002", "B", "T", exact, huge});
  // A blank Value and an empty string are both given here; both read back as blank.
  rows.push_back({"000003", "C", "T", Value{}, std::string()});
  // Rows 4 to 139 carry short memos of 34 to 169 bytes (30 + i), all longer than the 11-byte
  // leader, with the letter changing from row to row so a mixed-up slot would show.
  for (int i = 4; i < 140; ++i) {  // more small blobs than one shared block has slots
    rows.push_back({IdText(i), "N", "T", std::string(30 + i, 'a' + i % 26), Value{}});
  }
  Table::Create(folder.Path(), "QPDATA2.db", DataFields(), 1, rows);
  // With memo columns and a key field, Create writes the memo file and the primary index beside
  // the .db under the same base name.
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "QPDATA2.MB"));
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "QPDATA2.PX"));

  auto table = Table::Open(folder.Path(), "QPDATA2.db");
  ASSERT_EQ(table->RowCount(), rows.size());
  EXPECT_EQ(table->RowAt(0).Text("COMMENT_3GYOU"), shortText);
  EXPECT_EQ(table->RowAt(0).Text("COMMENT_SYOUSAI"), medium);
  EXPECT_EQ(table->RowAt(1).Text("COMMENT_3GYOU"), exact);
  EXPECT_EQ(table->RowAt(1).Text("COMMENT_SYOUSAI"), huge);
  EXPECT_TRUE(table->RowAt(2).IsBlank(3));
  EXPECT_TRUE(table->RowAt(2).IsBlank(4));
  EXPECT_EQ(table->RowAt(2).Text(4), "");
  for (std::size_t i = 3; i < rows.size(); ++i) {
    EXPECT_EQ(table->RowAt(i).Text(3), std::get<std::string>(rows[i][3])) << i;
  }
}

TEST(ParadoxTable, AppendUpdateDeleteRewriteTheTable) {
  ScratchFolder folder;
  // An empty row list still makes a valid table; Find on it returns nothing instead of throwing.
  Table::Create(folder.Path(), "QPDATA2.db", DataFields(), 1, {});
  auto table = Table::Open(folder.Path(), "QPDATA2.db");
  EXPECT_EQ(table->RowCount(), 0u);
  EXPECT_FALSE(table->Find("000001").has_value());

  const std::string comment(500, 'c');
  // Append takes column names with values; columns not named are blank, as the IsBlank check on
  // NAME_SPECIAL below shows.
  table->Append({{"ID", std::string("000002")}, {"COMMENT_3GYOU", comment}});
  table->Append({{"ID", std::string("000001")}, {"NAME_SPECIAL", Sjis("ルーラー")}});
  ASSERT_EQ(table->RowCount(), 2u);
  // 000002 was appended first, yet RowAt(0) is 000001: Append keeps the rows in key order.
  EXPECT_EQ(table->RowAt(0).Text(0), "000001");
  EXPECT_EQ(table->RowAt(1).Text("COMMENT_3GYOU"), comment);
  EXPECT_TRUE(table->RowAt(0).IsBlank(2));

  // A duplicate key is refused and leaves the table as it was.
  EXPECT_THROW(table->Append({{"ID", std::string("000001")}}), TableError);
  EXPECT_EQ(table->RowCount(), 2u);
  // A column name that the table lacks is refused with TableError.
  EXPECT_THROW(table->Append({{"NO_SUCH_FIELD", std::string("x")}}), TableError);

  auto row = table->Find("000002");
  ASSERT_TRUE(row.has_value());
  // Update may name the key column with its unchanged value; the other columns it names replace
  // the row's values.
  table->Update(*row, {{"ID", std::string("000002")}, {"CYOUKYOUSHI_1", Sjis("調教師")}});
  // Rows found before a write are refused after it.
  EXPECT_THROW(row->Text(0), TableError);
  EXPECT_THROW(table->Delete(*row), TableError);

  auto updated = table->Find("000002");
  ASSERT_TRUE(updated.has_value());
  EXPECT_EQ(updated->Text("CYOUKYOUSHI_1"), Sjis("調教師"));
  EXPECT_EQ(updated->Text("COMMENT_3GYOU"), comment);  // columns not named stay

  // The short memo grows from 500 to 3000 bytes in place of the old one.
  table->Update(*updated, {{"COMMENT_3GYOU", std::string(3000, 'd')}});
  EXPECT_EQ(table->Find("000002")->Text("COMMENT_3GYOU"), std::string(3000, 'd'));

  // Each write invalidates earlier rows, so Delete is given a row found anew after the last
  // Update.
  table->Delete(*table->Find("000001"));
  ASSERT_EQ(table->RowCount(), 1u);
  EXPECT_FALSE(table->Find("000001").has_value());

  // What is on disk is what the object shows.
  auto reopened = Table::Open(folder.Path(), "QPDATA2.db");
  ASSERT_EQ(reopened->RowCount(), 1u);
  EXPECT_EQ(reopened->RowAt(0).Text("COMMENT_3GYOU"), std::string(3000, 'd'));
}

TEST(ParadoxTable, RepeatedWritesKeepTheMemoFileBounded) {
  ScratchFolder folder;
  Table::Create(folder.Path(), "QPDATA2.db", DataFields(), 1, {});
  auto table = Table::Open(folder.Path(), "QPDATA2.db");
  table->Append({{"ID", std::string("000001")}, {"COMMENT_3GYOU", std::string(5000, 'a')}});
  for (int i = 0; i < 20; ++i) {
    // Each pass finds the row again because the previous Update invalidated it; pass i writes 5000
    // copies of 'b' + i, so the last pass writes 'u'.
    table->Update(*table->Find("000001"), {{"COMMENT_3GYOU", std::string(5000, static_cast<char>('b' + i))}});
  }
  EXPECT_EQ(table->Find("000001")->Text(3), std::string(5000, 'b' + 19));
  // Only the blocks of the last two versions need to stay.
  EXPECT_LE(std::filesystem::file_size(folder.Path() / "QPDATA2.MB"), 6u * 4096);
}

// A long run of random appends, updates and deletes, with memos of every
// size, checked after each write against a plain map of what the table
// must hold: blocks of the .MB freed by one write and reused by a later one
// must never carry another row's text.
TEST(ParadoxTable, RandomWritesMatchAModel) {
  ScratchFolder folder;
  Table::Create(folder.Path(), "QPDATA2.db", DataFields(), 1, {});
  auto table = Table::Open(folder.Path(), "QPDATA2.db");
  // An ordered map, so iterating it yields IDs in the same ascending order as RowAt.
  std::map<std::string, std::pair<std::string, std::string>> model;  // ID -> short and long memo
  // A fixed seed makes every run, and any failing step, repeat exactly.
  std::mt19937 random(7);
  auto memo = [&] {
    // Besides zero, the sizes include 11 and 12, one at the 11-byte leader and one past it.
    static const std::size_t sizes[] = {0, 1, 11, 12, 200, 2048, 2049, 4087, 4088, 9000};
    const std::size_t size = sizes[random() % std::size(sizes)];
    std::string text;
    while (text.size() + 2 <= size) text += Sjis("馬");
    text.resize(size, static_cast<char>('a' + random() % 26));
    return text;
  };
  for (int step = 0; step < 120; ++step) {
    // Only 40 IDs are drawn, so later steps often meet IDs already in the table.
    const std::string id = IdText(static_cast<int>(random() % 40));
    const int action = static_cast<int>(random() % 3);
    // Action 0 on a present ID falls through to the delete branch, and any non-append action on an
    // absent ID only checks that Find misses it.
    if (action == 0 && !model.count(id)) {
      auto texts = std::make_pair(memo(), memo());
      table->Append({{"ID", id}, {"COMMENT_3GYOU", texts.first}, {"COMMENT_SYOUSAI", texts.second}});
      model[id] = texts;
    } else if (action == 1 && model.count(id)) {
      std::string text = memo();
      // Only the long memo changes, so the unchanged short memo must read back as before.
      table->Update(*table->Find(id), {{"COMMENT_SYOUSAI", text}});
      model[id].second = text;
    } else if (model.count(id)) {
      table->Delete(*table->Find(id));
      model.erase(id);
    } else {
      EXPECT_FALSE(table->Find(id).has_value());
      // Nothing was written, so the reopen and checks below are skipped.
      continue;
    }
    // Reopening reads the files afresh, so the checks cover what is on disk, not the live object's
    // state.
    auto reopened = Table::Open(folder.Path(), "QPDATA2.db");
    ASSERT_EQ(reopened->RowCount(), model.size()) << step;
    std::size_t index = 0;
    for (const auto& [key, texts] : model) {
      Row row = reopened->RowAt(index++);
      ASSERT_EQ(row.Text(0), key) << step;
      ASSERT_EQ(row.Text(3), texts.first) << step << " " << key;
      ASSERT_EQ(row.Text(4), texts.second) << step << " " << key;
    }
    // The primary index is checked after every write as well as the rows.
    ASSERT_NO_THROW(CheckPrimaryIndex(folder.Path(), "QPDATA2.db")) << step;
  }
  // Live memos are at most 80 x 9 KB; kept old blocks at most as much again.
  EXPECT_LT(std::filesystem::file_size(folder.Path() / "QPDATA2.MB"), 2u * 80 * 12 * 1024);
}

TEST(ParadoxTable, NumbersWithJapaneseFieldNames) {
  ScratchFolder folder;
  const std::vector<Field> fields = {{"QPID", FieldType::Alpha, 6},
                                     {Sjis("馬名"), FieldType::Alpha, 255},
                                     {Sjis("生年"), FieldType::Number, 8}};
  Table::Create(folder.Path(), "NewData.db", fields, 1,
                {{"000001", Sjis("ホ"), 2001.0}, {"000002", Value{}, -1.387}, {"000003", Value{}, Value{}},
                 {"000004", Value{}, 1e20}, {"000005", Value{}, 0.0}});
  auto table = Table::Open(folder.Path(), "NewData.db");
  // FieldIndex finds a column by a non-ASCII name as well.
  const int year = table->FieldIndex(Sjis("生年"));
  ASSERT_EQ(year, 2);
  // A whole number is shown as text without a decimal point.
  EXPECT_EQ(table->RowAt(0).Text(year), "2001");
  EXPECT_EQ(table->RowAt(0).Number(year), 2001.0);
  EXPECT_EQ(table->RowAt(1).Number(year), -1.387);
  EXPECT_TRUE(table->RowAt(2).IsBlank(year));
  EXPECT_EQ(table->RowAt(2).Text(year), "");
  // A blank number reads as 0.0, so only IsBlank tells it from the stored zero of row 4.
  EXPECT_EQ(table->RowAt(2).Number(year), 0.0);
  EXPECT_EQ(table->RowAt(3).Number(year), 1e20);
  EXPECT_FALSE(table->RowAt(4).IsBlank(year));  // zero is a value, not a blank
  EXPECT_EQ(table->RowAt(4).Text(year), "0");
}

TEST(ParadoxTable, OpensTablesWhateverTheLetterCaseOfTheirFiles) {
  ScratchFolder folder;
  // The table's name mixes cases, and its memo file is then renamed to yet another case.
  Table::Create(folder.Path(), "qpdata2.DB", DataFields(), 1, {{"000001", "", "", std::string(200, 'z')}});
  std::filesystem::rename(folder.Path() / "qpdata2.MB", folder.Path() / "Qpdata2.mb");
  auto table = Table::Open(folder.Path(), "QPDATA2.db");
  // Path gives the name the file has on disk, not the spelling passed to Open.
  EXPECT_EQ(table->Path().filename(), "qpdata2.DB");
  EXPECT_EQ(table->RowAt(0).Text(3), std::string(200, 'z'));
  // A write goes to the files that are there, not to new names beside them.
  table->Append({{"ID", std::string("000002")}, {"COMMENT_3GYOU", std::string(100, 'y')}});
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "Qpdata2.mb"));
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "qpdata2.MB"));
  EXPECT_EQ(Table::Open(folder.Path(), "qpdata2.db")->Find("000002")->Text(3), std::string(100, 'y'));
  // A table whose files are absent is refused with TableError.
  EXPECT_THROW(Table::Open(folder.Path(), "PAR.db"), TableError);
}

TEST(ParadoxTable, WrittenPrimaryIndexesMatchTheRecords) {
  // 26 horses fill a 2 KB block; 170 blocks fill a 2 KB index block.
  const struct {
    int horses;
    int levels;
  } cases[] = {{0, 0}, {1, 1}, {26, 1}, {27, 1}, {26 * 170, 1}, {26 * 170 + 1, 2}, {12000, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.horses);
    ScratchFolder folder;
    std::vector<std::vector<Value>> rows;
    // Rows are given in descending order, and IDs are i × 3 so there are gaps between keys.
    for (int i = c.horses; i > 0; --i) rows.push_back(Horse(IdText(i * 3), "N" + std::to_string(i), "2000"));
    Table::Create(folder.Path(), "PAR.db", HorseFields(), 1, rows);
    IndexSummary index = CheckPrimaryIndex(folder.Path(), "PAR.db");
    EXPECT_EQ(index.levels, c.levels);
    auto table = Table::Open(folder.Path(), "PAR.db");
    ASSERT_EQ(table->RowCount(), static_cast<std::size_t>(c.horses));
    // Every 97th horse is sampled; horse i sits at index i − 1 because IDs i × 3 rise with i.
    for (int i = 1; i <= c.horses; i += 97) {
      auto row = table->Find(IdText(i * 3));
      ASSERT_TRUE(row.has_value()) << i;
      EXPECT_EQ(row->Index(), static_cast<std::size_t>(i - 1));
      EXPECT_EQ(row->Text(1), "N" + std::to_string(i));
    }
  }
}

TEST(ParadoxTable, CreateRefusesWhatItCannotWrite) {
  ScratchFolder folder;
  const struct {
    std::vector<Field> fields;
    int keys;
  } cases[] = {
      {{}, 0},
      {{{"A", FieldType::Alpha, 0}}, 1},
      {{{"A", FieldType::Alpha, 256}}, 1},
      {{{"N", FieldType::Number, 4}}, 1},
      {{{"M", FieldType::Memo, 10}}, 0},
      {{{"M", FieldType::Memo, 20}}, 1},
      {{{"T", FieldType::Time, 4}}, 0},
      {{{"A", FieldType::Alpha, 6}}, 2},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(Table::Create(folder.Path(), "BAD.db", c.fields, c.keys, {}), TableError);
  }
  // Text given for a Number column is refused.
  EXPECT_THROW(Table::Create(folder.Path(), "BAD.db", {{"N", FieldType::Number, 8}}, 1, {{std::string("abc")}}),
               TableError);
  // Two rows with the same key are refused by Create, as Append refuses them.
  EXPECT_THROW(Table::Create(folder.Path(), "BAD.db", {{"A", FieldType::Alpha, 6}}, 1, {{"1"}, {"1"}}), TableError);
  // None of the refusals above leaves a .db behind.
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "BAD.db"));
}

}  // namespace
}  // namespace platform::paradox
