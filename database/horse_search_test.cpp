// The horse search over a small four-table database: the twelve match
// modes, the Shift-JIS traps, sex and ranges, slot 5 and narrowing.
#include "database/horse_search.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "platform/text.h"

namespace database {
namespace {

using platform::Sjis;
namespace px = platform::paradox;

struct Horse {
  int id;
  const char* name;  // UTF-8 in the source, stored as CP932
  const char* year;
  const char* sex;
  int sire;
  int dam;
};

struct DataRow {
  int id;
  const char* winDate;
  const char* trainer;
  const char* owner;
  const char* breeder;
};

std::vector<px::Field> ParentFields() {
  return {{"ID", px::FieldType::Alpha, 6},           {"NAME", px::FieldType::Alpha, 40},
          {"SEINEN", px::FieldType::Alpha, 4},       {"SEIBETSU", px::FieldType::Alpha, 2},
          {"CROSSMARK_FILE", px::FieldType::Alpha, 6}, {"CODE_DATA", px::FieldType::Alpha, 6},
          {"CODE_FATHER1", px::FieldType::Alpha, 6}, {"CODE_MOTHER1", px::FieldType::Alpha, 6}};
}

std::vector<px::Field> DataFields() {
  return {{"ID", px::FieldType::Alpha, 6},        {"NAME_SPECIAL", px::FieldType::Alpha, 40},
          {"BUNNRUI", px::FieldType::Alpha, 1},   {"KACHIAGARI", px::FieldType::Alpha, 8},
          {"SYOZOKU", px::FieldType::Alpha, 1},   {"CYOUKYOUSHI_1", px::FieldType::Alpha, 32},
          {"CYOUKYOUSHI_2", px::FieldType::Alpha, 32}, {"BANUSHI_1", px::FieldType::Alpha, 40},
          {"BANUSHI_2", px::FieldType::Alpha, 40}, {"SEISANNSYA_1", px::FieldType::Alpha, 40}};
}

void WriteParents(const std::filesystem::path& folder, std::string_view file, const std::vector<Horse>& horses) {
  std::vector<std::vector<px::Value>> rows;
  for (const Horse& h : horses) {
    rows.push_back({platform::IdText(h.id), Sjis(h.name), Sjis(h.year), Sjis(h.sex), px::Value{}, px::Value{},
                    platform::IdText(h.sire), platform::IdText(h.dam)});
  }
  px::Table::Create(folder, file, ParentFields(), 1, rows);
}

void WriteData(const std::filesystem::path& folder, std::string_view file, const std::vector<DataRow>& data) {
  std::vector<std::vector<px::Value>> rows;
  for (const DataRow& d : data) {
    rows.push_back({platform::IdText(d.id), px::Value{}, px::Value{}, Sjis(d.winDate), px::Value{}, Sjis(d.trainer),
                    px::Value{}, Sjis(d.owner), px::Value{}, Sjis(d.breeder)});
  }
  px::Table::Create(folder, file, DataFields(), 1, rows);
}

class HorseSearch : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char pattern[] = "/tmp/marebook-search-XXXXXX";
    folder_ = new std::filesystem::path(::mkdtemp(pattern));
    WriteParents(*folder_, "PAR.db",
                 {
                     {100001, "サンデーサイレンス", "1986", "牡", 999999, 999999},
                     {100002, "ルーラー", "1990", "牡", 999999, 999999},
                     {100003, "セイウンスカイ", "1995", "牡", 999999, 999999},
                     {100004, "ＡＢＣスター", "2001", "牝", 100001, 0},
                     {100005, "ダンス インザダーク　", "", "牝", 100001, 100004},
                     {100006, "スペシャル", "1999", "セ", 100001, 100007},
                     {100007, "キャンペーンガール", "1987", "牝", 100002, 0},
                     {100008, "マイルチャンピオン", "abcd", "牡", 100002, 100007},
                 });
    WriteData(*folder_, "QPDATA.db",
              {
                  {100001, "19880101", "藤沢", "社台", "ノーザン"},
                  {100004, "20030615", "藤沢和雄", "", ""},
                  {100005, "", "", "", ""},
                  {100006, "2001/01", "", "", ""},
                  {100009, "19990101", "藤沢", "", ""},  // no row in "PAR.db"
              });
    WriteParents(*folder_, "PAR2.db",
                 {
                     {900100, "マイホース", "2010", "牝", 100001, 100007},
                     {900101, "ＡＢＣジュニア", "2015", "牡", 100003, 900100},
                 });
    WriteData(*folder_, "QPDATA2.db", {{900100, "20121010", "自分", "", ""}, {900101, "", "", "", ""}});
    parent_ = px::Table::Open(*folder_, "PAR.db").release();
    data_ = px::Table::Open(*folder_, "QPDATA.db").release();
    parent2_ = px::Table::Open(*folder_, "PAR2.db").release();
    data2_ = px::Table::Open(*folder_, "QPDATA2.db").release();
  }
  static void TearDownTestSuite() {
    delete parent_;
    delete data_;
    delete parent2_;
    delete data2_;
    std::filesystem::remove_all(*folder_);
    delete folder_;
  }

  static std::vector<int> Find(int mode, const std::string& utf8Text, int sexMask = 7, int slot = 0,
                               const char* yearFrom = "", const char* yearTo = "", const char* dateFrom = "",
                               const char* dateTo = "") {
    SearchConditions conditions{mode, sexMask, yearFrom, yearTo, dateFrom, dateTo};
    std::vector<int> results{123};  // replaced, not added to
    SearchHorses(SearchTables{parent_, data_, parent2_, data2_}, false, slot, Sjis(utf8Text), conditions, results);
    return results;
  }

  static std::filesystem::path* folder_;
  static px::Table* parent_;
  static px::Table* data_;
  static px::Table* parent2_;
  static px::Table* data2_;
};

std::filesystem::path* HorseSearch::folder_ = nullptr;
px::Table* HorseSearch::parent_ = nullptr;
px::Table* HorseSearch::data_ = nullptr;
px::Table* HorseSearch::parent2_ = nullptr;
px::Table* HorseSearch::data2_ = nullptr;

using Ids = std::vector<int>;
const Ids kEveryHorse = {100001, 100002, 100003, 100004, 100005, 100006, 100007, 100008, 900100, 900101};

TEST_F(HorseSearch, NameModesWithTheShiftJisTraps) {
  struct Case {
    int mode;
    const char* text;
    Ids expected;
  };
  const Case cases[] = {
      {0, "", kEveryHorse},
      {0, "ー", {100001, 100002, 100004, 100005, 100007, 900100}},
      {0, "ルー", {100002}},
      {0, "求", {}},                     // 8B 81 sits across "ルー", never on a boundary
      {0, "z", {}},                      // folds to 'Z' = the trail byte of "セ"
      {0, "ａｂｃ", {100004, 900101}},   // full-width letters fold too
      {0, "abc", {}},                    // half-width letters never meet a full-width name
      {1, "ダンス　インザダーク", {100005}},  // blanks normalised for the exact test
      {1, "ダンス", {}},
      {2, "ＡＢＣ", {100004, 900101}},
      {2, "スター", {}},
      {3, "ダーク", {100005}},           // the trailing full-width blank does not count
      {3, "スター", {100004}},
      {3, "ダンス", {}},
      {4, "サンデーサイレンス", {100004, 100005, 100006, 900100}},
      {4, "サンデー", {}},               // a parent is named in full
      {6, "ルーラー", {100006, 100008, 900100}},
      {5, "ルー", {100006, 100008, 900100}},
      {7, "ルー", {100006, 100008, 900100}},
      {8, "ラー", {100006, 100008, 900100}},
      {9, "藤沢", {100001, 100004, 100009}},  // the data pass alone; 100009 has no parent row
      {10, "社台", {100001}},
      {11, "ノーザン", {100001}},
      {9, "", kEveryHorse},  // no text and no range: the name pass lists everything
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Find(c.mode, c.text), c.expected) << "mode " << c.mode << " text " << c.text;
  }
}

TEST_F(HorseSearch, SexAndRanges) {
  EXPECT_EQ(Find(0, "", 4), (Ids{100006}));
  EXPECT_EQ(Find(0, "", 1), (Ids{100001, 100002, 100003, 100008, 900101}));
  EXPECT_EQ(Find(0, "", 0), Ids{});  // never sent by the window, lets nothing pass
  // An empty or non-numeric SEINEN counts as 0 and passes a range from 0.
  EXPECT_EQ(Find(0, "", 7, 0, "", "1990"), (Ids{100001, 100002, 100005, 100007, 100008}));
  EXPECT_EQ(Find(0, "", 7, 0, "1995", "2001"), (Ids{100003, 100004, 100006}));
  EXPECT_EQ(Find(0, "", 7, 0, "2010x", ""), (Ids{900100, 900101}));  // the leading integer
  // Empty and "2001/01" first-win dates never pass; the data table's own
  // horses come through even without a parent row.
  EXPECT_EQ(Find(0, "", 7, 0, "", "", "19900101", ""), (Ids{100004, 100009, 900100}));
  EXPECT_EQ(Find(0, "", 7, 0, "", "", "", "19991231"), (Ids{100001, 100009}));
  // With a sex or a name the data list is intersected with the name list.
  EXPECT_EQ(Find(0, "", 2, 0, "", "", "19900101", ""), (Ids{100004, 900100}));
  EXPECT_EQ(Find(9, "藤沢", 1), (Ids{100001}));
  EXPECT_EQ(Find(9, "", 7, 0, "", "", "19900101", ""), Ids{});  // the contains test needs a text
  // For the parent modes sex and year apply to the horses found, not the named one.
  EXPECT_EQ(Find(6, "ルーラー", 2), (Ids{900100}));
  EXPECT_EQ(Find(6, "ルーラー", 7, 0, "2000", ""), (Ids{900100}));
  EXPECT_EQ(Find(4, "サンデーサイレンス", 2, 0, "2000", ""), (Ids{100004, 900100}));
}

TEST_F(HorseSearch, SlotFiveLooksOnlyAtUserHorsesButParentsMayBeAnyHorse) {
  EXPECT_EQ(Find(0, "", 7, 5), (Ids{900100, 900101}));
  EXPECT_EQ(Find(0, "ＡＢＣ", 7, 5), (Ids{900101}));
  EXPECT_EQ(Find(4, "サンデーサイレンス", 7, 5), (Ids{900100}));
  EXPECT_EQ(Find(4, "セイウンスカイ", 7, 5), (Ids{900101}));
  EXPECT_EQ(Find(6, "ルーラー", 7, 5), (Ids{900100}));
  EXPECT_EQ(Find(9, "藤沢", 7, 5), Ids{});
  EXPECT_EQ(Find(9, "自分", 7, 5), (Ids{900100}));
}

TEST_F(HorseSearch, NarrowingKeepsCurrentResultsThatStillPassInAscendingOrder) {
  const SearchTables tables{parent_, data_, parent2_, data2_};
  std::vector<int> results{-900100, 100006, -100004, 100002};  // grid order, some rows loaded
  SearchHorses(tables, true, 0, "", SearchConditions{}, results);
  EXPECT_EQ(results, (Ids{100002, 100004, 100006, 900100}));
  SearchHorses(tables, true, 0, "", SearchConditions{0, 2, "", "", "", ""}, results);
  EXPECT_EQ(results, (Ids{100004, 900100}));
}

TEST(IntersectAscending, KeepsTheFirstListsDuplicatesAndStopsAtTheEndOfTheSecond) {
  EXPECT_EQ(IntersectAscending({1, 1, 2, 5, 9}, {1, 3, 5}), (Ids{1, 1, 5}));
  EXPECT_EQ(IntersectAscending({4, 5}, {}), Ids{});
  EXPECT_EQ(IntersectAscending({}, {1}), Ids{});
  EXPECT_EQ(IntersectAscending({7, 8}, {1, 2, 8}), (Ids{8}));
}

}  // namespace
}  // namespace database
