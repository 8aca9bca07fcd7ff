// Horse records, names, data items, sort keys, planned matings, offspring
// and the opening of the database form.
#include "database/db_form.h"

#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "database/horse_search.h"
#include "database/testdata/fixture_folder.h"
#include "platform/message_text.h"
#include "platform/paradox_codec.h"
#include "platform/paradox_test_support.h"
#include "platform/text.h"
#include "sample/data/sample_tables.h"

namespace database {
namespace {

using platform::Sjis;
using testing::FixtureFolder;
using testing::FixtureHorse;
using testing::RecordingNotifier;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Sire 10 "父馬"; dam 11 "母　馬　　" (inner and trailing full-width blanks),
// whose sire 20 is "母父 ホース" (inner half-width blank); 100 a shipped colt
// with a data row, 101 and 102 shipped horses born "0000" and "", 900100 a
// user gelding, 555 not in any table.
class HorseRecordTest : public ::testing::Test {
 protected:
  HorseRecordTest() {
    folder.AddPedigree(R"(
      100: 10 11
      101: 10 11
      102: 10 0
      11: 20 21
      900100: 10 11
    )");
    folder.AddHorse({10, "父馬", "1990", "牡", "000000", "000000"});
    folder.AddHorse({11, "母　馬　　", "1991", "牝", "000020", "000021"});
    folder.AddHorse({20, "母父 ホース", "1980", "牡", "000000", "000000"});
    folder.AddHorse({100, "ホース　", "1112", "牡", "000010", "000011"});
    folder.AddHorse({101, "", "0000", "牝", "000010", "000011"});
    folder.AddHorse({102, "", "", "牡", "000010", "000000"});
    folder.AddHorse({900100, "ユーザー", "1111", "セ", "000010", "000011"});
    folder.AddData(100, {{"CYOUKYOUSHI_1", "調教師"},
                         {"SYOZOKU", "0"},
                         {"BANUSHI_1", "馬主"},
                         {"SEISANNSYA_1", "生産者"},
                         {"KACHIAGARI", "20010203"},
                         {"COMMENT_3GYOU", "短評"},
                         {"COMMENT_SYOUSAI", "詳細な評価"},
                         {"BUNNRUI", "A"},
                         {"HYOUKA", "3"}});
    folder.AddData(900100, {{"SYOZOKU", "1"}, {"CYOUKYOUSHI_1", "自分"}, {"KACHIAGARI", "20020304"}});
    folder.AddNewData(100, {{"タイプ", "12.5kg"}}, 1998.0);
    folder.Write();
    db = std::make_unique<TDbF>(folder.Path(), notifier);
  }

  std::string Name(const char* utf8) { return Sjis(utf8); }

  FixtureFolder folder;
  RecordingNotifier notifier;
  std::unique_ptr<TDbF> db;
};

TEST_F(HorseRecordTest, ShippedHorseFillsEverySlotFromBothTables) {
  HorseRecord rec;
  db->GetHorseRecord(100, rec);
  EXPECT_EQ(rec[0], Sjis("ホース　"));  // as stored
  EXPECT_EQ(rec[1], "");
  EXPECT_EQ(rec[2], "1112");
  EXPECT_EQ(rec[3], Sjis("牡"));
  EXPECT_EQ(rec[4], Sjis("父馬"));
  EXPECT_EQ(rec[5], Sjis("母　馬"));
  EXPECT_EQ(rec[6], Sjis("母父　ホース"));
  EXPECT_EQ(rec[7], Sjis("調教師"));
  EXPECT_EQ(rec[8], Sjis("関東"));
  EXPECT_EQ(rec[9], Sjis("馬主"));
  EXPECT_EQ(rec[10], Sjis("生産者"));
  EXPECT_EQ(rec[11], "20010203");
  EXPECT_EQ(rec[12], Sjis("短評"));
  EXPECT_EQ(rec[13], Sjis("詳細な評価"));
  EXPECT_EQ(rec[14], "A");
  EXPECT_TRUE(notifier.messages.empty());
}

TEST_F(HorseRecordTest, UserGeldingShowsMarkSexAndAffiliationButNoOldYear) {
  HorseRecord rec;
  db->GetHorseRecord(900100, rec);
  EXPECT_EQ(rec[1], Sjis("＊"));
  EXPECT_EQ(rec[2], "");
  EXPECT_EQ(rec[3], Sjis("ｾﾝ"));
  EXPECT_EQ(rec[4], Sjis("父馬"));
  EXPECT_EQ(rec[5], Sjis("母　馬"));
  EXPECT_EQ(rec[6], Sjis("母父　ホース"));
  EXPECT_EQ(rec[7], Sjis("自分"));
  EXPECT_EQ(rec[8], Sjis("関西"));
}

TEST_F(HorseRecordTest, BirthYearIsShownOnlyAbove1111) {
  HorseRecord rec;
  db->GetHorseRecord(101, rec);
  EXPECT_EQ(rec[2], "");  // "0000"
  db->GetHorseRecord(102, rec);
  EXPECT_EQ(rec[2], "");  // empty
  EXPECT_EQ(rec[5], "");  // dam 0
  db->GetHorseRecord(100, rec);
  EXPECT_EQ(rec[2], "1112");
}

TEST_F(HorseRecordTest, UnknownIdsClearAllTwentySlots) {
  db->VirtualIdForPair(10, 11);
  // 0, the unknown ancestor, a missing horse, an odd planned-mating offset
  // and one beyond the list are all found nowhere.
  for (int id : {0, 999999, 555, 1000001, 1000002, 1000006, -5}) {
    HorseRecord rec;
    rec.fill("stale");
    db->GetHorseRecord(id, rec);
    for (int slot = 0; slot < HorseRecordSize; ++slot) EXPECT_EQ(rec[slot], "") << id << " slot " << slot;
    EXPECT_EQ(db->GetNameById(id), "") << id;
    EXPECT_EQ(db->GetPickUpName(id), "") << id;
  }
}

TEST_F(HorseRecordTest, PlannedMatingsAreStablePerOrderedPair) {
  EXPECT_EQ(db->VirtualIdForPair(10, 11), 1000000);
  EXPECT_EQ(db->VirtualIdForPair(20, 11), 1000002);
  EXPECT_EQ(db->VirtualIdForPair(10, 11), 1000000);
  EXPECT_EQ(db->VirtualIdForPair(11, 10), 1000004);
  EXPECT_THAT(db->VirtualMatings(), ElementsAre(10, 11, 20, 11, 11, 10));
  EXPECT_TRUE(db->IsVirtualId(1000004));
  EXPECT_FALSE(db->IsVirtualId(1000005));
  EXPECT_FALSE(db->IsVirtualId(1000006));

  EXPECT_EQ(db->GetNameById(1000002), Sjis("母父　ホース × 母　馬"));
  EXPECT_EQ(db->GetNameByIdString("1000000"), Sjis("父馬 × 母　馬"));
  EXPECT_EQ(db->GetPickUpName(1000000), Sjis("母母　馬"));
  HorseRecord rec;
  rec.fill("stale");
  db->GetHorseRecord(1000000, rec);
  EXPECT_EQ(rec[0], Sjis("父馬 × 母　馬"));
  for (int slot = 1; slot < HorseRecordSize; ++slot) EXPECT_EQ(rec[slot], "");
}

TEST_F(HorseRecordTest, PlannedMatingOfPlannedMatingsDoesNotRecurse) {
  int first = db->VirtualIdForPair(10, 11);
  int self = db->VirtualIdForPair(first, 1000002);  // names itself as dam
  EXPECT_EQ(self, 1000002);
  EXPECT_EQ(db->GetNameById(self), Sjis(" × "));
}

TEST_F(HorseRecordTest, NameLookUpsFormatTheirIdTextDifferently) {
  EXPECT_EQ(db->GetNameByIdString("11"), Sjis("母　馬"));
  EXPECT_EQ(db->GetNameByIdString("000011"), Sjis("母　馬"));
  EXPECT_EQ(db->GetNameByIdString("abc"), "");
  EXPECT_EQ(db->GetSireName("000011"), Sjis("母父　ホース"));
  EXPECT_EQ(db->GetSireName("11"), "");  // looked up unchanged
  EXPECT_EQ(db->GetPickUpName(11), Sjis("母　馬"));
  EXPECT_EQ(db->GetPickUpName(900100), Sjis("ユーザー"));
  EXPECT_TRUE(db->ExistsInPar("000100").has_value());
  EXPECT_FALSE(db->ExistsInPar("900100").has_value());
  EXPECT_TRUE(db->ExistsInPar2("900100").has_value());
}

TEST_F(HorseRecordTest, FindDataRowTriesShippedThenUserTable) {
  auto shipped = db->FindDataRow(100);
  ASSERT_TRUE(shipped);
  EXPECT_EQ(shipped->Text(TDbF::DataColumnKachiagari), "20010203");
  auto user = db->FindDataRow(900100);
  ASSERT_TRUE(user);
  EXPECT_EQ(user->Text(TDbF::DataColumnKachiagari), "20020304");
  EXPECT_FALSE(db->FindDataRow(101));
}

// A comment whose memo file is gone or cut short reads as empty; the rest
// of the record, and the other memo kept whole in the row, still read.
TEST(HorseRecordMemoTest, ADamagedMemoLeavesOnlyItsSlotEmpty) {
  const std::string longComment(120, 'c');  // far beyond what the row keeps
  for (const bool removed : {true, false}) {
    FixtureFolder folder;
    folder.AddPedigree("100: 10 11");
    folder.AddData(100, {{"CYOUKYOUSHI_1", "調教師"}, {"COMMENT_3GYOU", longComment}, {"COMMENT_SYOUSAI", "短"}});
    folder.Write();
    const auto memo = folder.Path() / "QPDATA.MB";
    ASSERT_TRUE(std::filesystem::exists(memo));
    if (removed) {
      std::filesystem::remove(memo);
    } else {
      std::filesystem::resize_file(memo, 4096);  // its header block alone
    }
    RecordingNotifier notifier;
    TDbF db(folder.Path(), notifier);
    HorseRecord rec;
    EXPECT_NO_THROW(db.GetHorseRecord(100, rec)) << removed;
    EXPECT_EQ(rec[0], "H100") << removed;
    EXPECT_EQ(rec[7], Sjis("調教師")) << removed;
    EXPECT_EQ(rec[12], "") << removed;
    EXPECT_EQ(rec[13], Sjis("短")) << removed;
  }
}

TEST(NormalizeSpacesTest, BlanksBecomeFullWidthAndTrailingOnesGo) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {Sjis("ア　イ　　"), Sjis("ア　イ")},
      {Sjis("ア イ"), Sjis("ア　イ")},
      {Sjis(" ア"), Sjis("　ア")},
      {Sjis("ア\t \r\n"), Sjis("ア")},
      {Sjis("普@"), Sjis("普@")},               // 95 81 40 holds no blank
      {Sjis("ア") + "\x81", Sjis("ア") + "\x81"},  // a lone lead byte at the end
      {Sjis("　　"), ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    std::string once = TDbF::NormalizeSpaces(c.in);
    EXPECT_EQ(once, c.out) << platform::Cp932ToUtf8(c.in);
    EXPECT_EQ(TDbF::NormalizeSpaces(once), once);
  }
}

TEST_F(HorseRecordTest, DataItemNamesIgnoreLetterCase) {
  EXPECT_EQ(db->DataItemIndex("id(db0)"), 0);
  EXPECT_EQ(db->DataItemIndex("KACHIAGARI(DB0)"), 3);
  EXPECT_EQ(db->DataItemIndex("DIRT_16F(DB0)"), 56);
  EXPECT_EQ(db->DataItemIndex("KACHIAGARI(DB1)"), -1);
  EXPECT_EQ(db->DataItemIndex("qpid(db1)"), 1000);
  EXPECT_EQ(db->DataItemIndex(Sjis("生年(DB1)")), 1004);
  EXPECT_EQ(db->DataItemIndex("KACHIAGARI"), -1);
  EXPECT_EQ(db->DataItemNames.size(), 57u);
}

TEST_F(HorseRecordTest, DataItemValues) {
  struct Case {
    int item;
    int id;
    double value;
  };
  const Case cases[] = {
      {0, 100, 100.0},        {0, 555, 555.0},   // the ID itself, no table read
      {3, 100, 20010203.0},   {13, 100, 3.0},    // "QPDATA.db" columns
      {3, 900100, 0.0},                          // user horses have no shipped row
      {1, 100, 0.0},                             // non-numeric text
      {1004, 100, 1998.0},    {1003, 100, 12.5},  // "NewData.db": number and leading number
      {1004, 101, 0.0},                          // no NewData row
      {57, 100, 0.0},         {1005, 100, 0.0},   // beyond the columns
      {-1, 100, 0.0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(db->DataItemValue(c.item, c.id), c.value) << c.item;
}

TEST_F(HorseRecordTest, OffspringComeShippedThenUserThenPlanned) {
  db->VirtualIdForPair(20, 21);
  int mating = db->VirtualIdForPair(10, 11);
  std::vector<int> children;
  db->CollectOffspring(11, children);
  EXPECT_THAT(children, ElementsAre(100, 101, 900100, mating));
  children.clear();
  db->CollectOffspring(20, children);
  EXPECT_THAT(children, ElementsAre(11, 1000000));
}

TEST_F(HorseRecordTest, AllIdsInKeyOrder) {
  std::vector<int> ids;
  db->GetAllIds(ids, false);
  EXPECT_THAT(ids, ElementsAre(10, 11, 20, 21, 100, 101, 102));
  ids.clear();
  db->GetAllIds(ids, true);
  EXPECT_THAT(ids, ElementsAre(900100));
}

TEST_F(HorseRecordTest, SortKeysGiveOneKeyPerIdInIdOrder) {
  // 555 has no row: it keeps an empty key and every later horse still gets
  // its own.
  const std::vector<int> ids = {900100, 102, 555, 100};
  struct Case {
    int item;
    std::vector<std::string> texts;  // for 100, 102, 555, 900100
  };
  const Case cases[] = {
      {0, {Sjis("ホース　"), "H102", "", Sjis("ユーザー")}},
      {1, {"", "", "", Sjis("＊")}},
      {2, {"1112", "", "", "1111"}},
      {3, {Sjis("牡"), Sjis("牡"), "", Sjis("セ")}},
      {4, {Sjis("父馬"), Sjis("父馬"), "", Sjis("父馬")}},
      {5, {Sjis("母　馬"), "", "", Sjis("母　馬")}},
      {6, {Sjis("母父　ホース"), "", "", Sjis("母父　ホース")}},
      {7, {Sjis("調教師"), "", "", Sjis("自分")}},
      {8, {Sjis("関東"), "", "", Sjis("関西")}},
      {11, {"20010203", "", "", "20020304"}},
  };
  for (const auto& c : cases) {
    std::vector<SortKey> keys;
    db->CollectSortKeys(ids, keys, c.item);
    ASSERT_EQ(keys.size(), 4u) << c.item;
    const int expectedIds[] = {100, 102, 555, 900100};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(keys[i].Id, expectedIds[i]);
      EXPECT_EQ(keys[i].Text, c.texts[i]) << "item " << c.item << " id " << expectedIds[i];
    }
  }
  std::vector<SortKey> none;
  db->CollectSortKeys({}, none, 0);
  EXPECT_TRUE(none.empty());
}

TEST(DbFormOpenTest, MissingTableIsFatalAndNamesTheFile) {
  FixtureFolder folder;
  folder.AddPedigree("100: 10 11");
  folder.Write();
  std::filesystem::remove(folder.Path() / "QPDATA2.db");
  RecordingNotifier notifier;
  EXPECT_THROW(TDbF(folder.Path(), notifier), DatabaseOpenError);
  ASSERT_EQ(notifier.messages.size(), 1u);
  EXPECT_EQ(notifier.messages[0], platform::Sjis("データベースのテーブルを開けませんでした。\n") +
                                      platform::PathInText(folder.Path() / "QPDATA2.db") +
                                      platform::Sjis("\nファイルがありません。"));
  EXPECT_EQ(notifier.errors, notifier.messages);  // shown as an error
}

// The form does not open on the folder: one message naming the damaged
// file, with the reason in Japanese; the English detail goes with the
// error, for the developer tools.
void ExpectDamagedAtOpening(const FixtureFolder& folder, const std::string& file, const std::string& detail) {
  RecordingNotifier notifier;
  try {
    TDbF db(folder.Path(), notifier);
    ADD_FAILURE() << "opened";
  } catch (const DatabaseOpenError& error) {
    EXPECT_THAT(error.what(), HasSubstr(detail));
  }
  ASSERT_EQ(notifier.messages.size(), 1u);
  EXPECT_THAT(notifier.messages[0], HasSubstr(file));
  EXPECT_THAT(notifier.messages[0], ::testing::EndsWith(platform::Sjis("\nファイルが壊れています。")));
  EXPECT_THAT(notifier.messages[0], ::testing::Not(HasSubstr(detail)));
}

TEST(DbFormOpenTest, ADamagedTableIsSaidToBeDamagedInJapanese) {
  FixtureFolder folder;
  folder.AddPedigree("100: 10 11");
  folder.Write();
  std::filesystem::resize_file(folder.Path() / "PAR.db", 40);
  ExpectDamagedAtOpening(folder, "PAR.db", "too short for a table header");
}

TEST(DbFormOpenTest, MissingParentColumnIsFatal) {
  FixtureFolder folder;
  folder.Write();
  auto fields = FixtureFolder::ParentFields();
  fields.pop_back();  // CODE_MOTHER1
  platform::paradox::Table::Create(folder.Path(), "PAR2.db", fields, 1, {});
  RecordingNotifier notifier;
  EXPECT_THROW(TDbF(folder.Path(), notifier), DatabaseOpenError);
  ASSERT_EQ(notifier.messages.size(), 1u);
  EXPECT_THAT(notifier.messages[0], HasSubstr("PAR2"));
  EXPECT_THAT(notifier.messages[0], ::testing::EndsWith(platform::Sjis("必要な列がありません: ") + "CODE_MOTHER1"));
}

// Makes the record count of the data block holding row of a table's
// .DB unsound; the table's .PX stays as it was.
void DamageBlockOfRow(const std::filesystem::path& table, std::size_t row) {
  std::string bytes = platform::paradox::testing::ReadBytes(table);
  auto* d = reinterpret_cast<unsigned char*>(bytes.data());
  const std::size_t recordSize = platform::paradox::codec::U16(d);
  const std::size_t headerSize = platform::paradox::codec::U16(d + 2);
  const std::size_t blockSize = d[5] * std::size_t{1024};
  const std::size_t block = row / ((blockSize - 6) / recordSize);
  platform::paradox::codec::PutU16(d + headerSize + block * blockSize + 4, 1);
  platform::paradox::testing::WriteBytes(table, bytes);
}

// Horses 100 to 179, each with a data row.
void AddEightyHorses(FixtureFolder& folder) {
  for (int id = 100; id < 180; ++id) {
    folder.AddHorse({id, "", "2000", "牡", "000010", "000011"});
    folder.AddData(id, {{"CYOUKYOUSHI_1", "調教師"}, {"KACHIAGARI", "20030405"}});
  }
  folder.AddPedigree("11: 0 0\n10: 0 0");
}

// The parent tables are read whole at opening: a damaged block of theirs
// stops the opening with the message of a damaged table, as a damaged
// header does.
TEST(DbFormOpenTest, ADamagedParentBlockIsFatalAtOpening) {
  for (const char* table : {"PAR.db", "QPDATA2.db"}) {
    SCOPED_TRACE(table);
    FixtureFolder folder;
    AddEightyHorses(folder);
    for (int id = 900100; id < 900180; ++id) folder.AddData(id, {{"CYOUKYOUSHI_1", "T"}});
    folder.Write();
    DamageBlockOfRow(folder.Path() / table, 60);
    ExpectDamagedAtOpening(folder, table, "has a bad record count");
  }
}

// The data table's blocks are read as its horses are shown: a damaged
// block shows then, with the message a damaged table gives at opening, once;
// from then on the table's rows count as missing, and the rest of each
// horse's record still reads.
TEST(DbFormOpenTest, ADamagedDataBlockIsReportedOnceWhenFirstRead) {
  FixtureFolder folder;
  AddEightyHorses(folder);
  folder.Write();
  DamageBlockOfRow(folder.Path() / "QPDATA.db", 70);
  RecordingNotifier notifier;
  TDbF db(folder.Path(), notifier);
  EXPECT_TRUE(notifier.messages.empty());
  HorseRecord rec;
  db.GetHorseRecord(100, rec);
  EXPECT_EQ(rec[7], Sjis("調教師"));
  db.GetHorseRecord(170, rec);
  EXPECT_EQ(rec[0], "H170");
  EXPECT_EQ(rec[7], "");
  ASSERT_EQ(notifier.messages.size(), 1u);
  EXPECT_EQ(notifier.messages[0], Sjis("データベースのテーブルを開けませんでした。\n") +
                                      platform::PathInText(folder.Path() / "QPDATA.db") + Sjis("\nファイルが壊れています。"));
  db.GetHorseRecord(100, rec);
  EXPECT_EQ(rec[7], "");
  EXPECT_FALSE(db.FindDataRow(101));
  EXPECT_EQ(db.DataItemValue(3, 101), 0.0);
  std::vector<int> results = {100};
  SearchHorses(db, false, 0, "", SearchConditions{0, 7, "", "", "20000101", ""}, results);
  EXPECT_TRUE(results.empty());
  std::vector<SortKey> keys;
  db.CollectSortKeys({100, 101}, keys, 7);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].Text, "");
  EXPECT_EQ(notifier.messages.size(), 1u);
}

// A table cut short in place under the open form (by another program)
// after some of its rows were read: the next read that meets a page it
// lost says so once, with the message of a damaged table; from then on its
// rows count as missing, those of the part left included, and a row
// handed out before stays readable.
TEST(DbFormOpenTest, ATableCutShortAfterItsRowsWereReadIsReportedOnce) {
  const struct {
    const char* table;
    std::size_t slot;  // of the horse record that table fills
  } cases[] = {{"QPDATA.db", 7}, {"PAR.db", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    FixtureFolder folder;
    AddEightyHorses(folder);
    folder.Write();
    RecordingNotifier notifier;
    TDbF db(folder.Path(), notifier);
    HorseRecord before;
    db.GetHorseRecord(170, before);
    ASSERT_FALSE(before[c.slot].empty());
    const std::optional<platform::paradox::Row> kept = db.FindDataRow(170);
    ASSERT_TRUE(kept);
    std::filesystem::resize_file(folder.Path() / c.table, 4096);  // the header and the first block are left
    HorseRecord after;
    db.GetHorseRecord(170, after);
    EXPECT_EQ(after[c.slot], "");
    ASSERT_EQ(notifier.messages.size(), 1u);
    EXPECT_EQ(notifier.messages[0], Sjis("データベースのテーブルを開けませんでした。\n") +
                                        platform::PathInText(folder.Path() / c.table) + Sjis("\nファイルが壊れています。"));
    db.GetHorseRecord(100, after);
    EXPECT_EQ(after[c.slot], "");
    EXPECT_TRUE(db.LateDamageFound());
    EXPECT_NO_THROW((void)kept->Text(TDbF::DataColumnTrainer));
    EXPECT_EQ(notifier.messages.size(), 1u);
  }
}

// Index entries of a table's .PX changed by one byte of their key, the
// entries still in order, so that they no longer match their blocks: the
// first entry, one in the middle and the last, each raised and lowered
// where the order allows.
std::vector<std::pair<std::size_t, std::string>> StaleEntries(const std::string& px) {
  const std::vector<std::size_t> entries = platform::paradox::testing::LeafKeyOffsets(px);
  constexpr std::size_t kKeySize = 6;
  auto key = [&](std::size_t i) { return px.substr(entries[i], kKeySize); };
  std::vector<std::pair<std::size_t, std::string>> stale;
  for (std::size_t i : {std::size_t{0}, entries.size() / 2, entries.size() - 1}) {
    for (int step : {1, -1}) {
      std::string changed = key(i);
      changed.back() = static_cast<char>(changed.back() + step);
      const bool inOrder = (i == 0 || key(i - 1) < changed) && (i + 1 == entries.size() || changed < key(i + 1));
      if (inOrder) stale.emplace_back(entries[i], changed);
    }
  }
  return stale;
}

// A .PX that no longer matches its sound .DB hides no horse: with any one
// entry of the data table's or the extra data table's index raised or
// lowered, every horse of a sample shows the record and data items it
// shows with the sound index, and nothing is said to be damaged.
TEST(DbFormIndexTest, AnIndexEntryThatDisagreesWithItsBlockHidesNoHorse) {
  platform::paradox::testing::ScratchFolder scratch;
  const std::filesystem::path& folder = scratch.Path();
  sample_data::WriteSampleFolder(folder, sample_data::GeneratePopulation({.horses = 4000, .seed = 7}), 7);
  std::vector<int> ids;
  std::vector<int> items;
  std::vector<HorseRecord> records;
  std::vector<std::vector<double>> values;
  auto readAll = [&](const TDbF& db) {
    std::vector<HorseRecord> read(ids.size());
    std::vector<std::vector<double>> itemValues(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
      db.GetHorseRecord(ids[i], read[i]);
      for (int item : items) itemValues[i].push_back(db.DataItemValue(item, ids[i]));
    }
    return std::pair{read, itemValues};
  };
  {
    RecordingNotifier notifier;
    TDbF db(folder, notifier);
    db.GetAllIds(ids, false);
    items = {db.DataItemIndex("SPEED(DB0)"), db.DataItemIndex("QPID(DB1)"), db.DataItemIndex(Sjis("生年(DB1)"))};
    std::tie(records, values) = readAll(db);
    ASSERT_TRUE(notifier.messages.empty());
  }
  ASSERT_GT(ids.size(), 3000u);
  int withData = 0;
  int withNewData = 0;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    withData += std::any_of(records[i].begin() + 7, records[i].begin() + 15, [](const std::string& slot) { return !slot.empty(); });
    withNewData += values[i][1] == ids[i];
  }
  ASSERT_GT(withData, 1500);
  ASSERT_GT(withNewData, 500);

  for (const char* table : {"QPDATA.PX", "NewData.PX"}) {
    const std::filesystem::path index = folder / table;
    const std::string px = platform::paradox::testing::ReadBytes(index);
    const auto staleEntries = StaleEntries(px);
    ASSERT_GE(staleEntries.size(), 4u) << table;
    for (const auto& [offset, key] : staleEntries) {
      SCOPED_TRACE(std::string(table) + " entry at " + std::to_string(offset) + " made " + key);
      std::string stale = px;
      stale.replace(offset, key.size(), key);
      platform::paradox::testing::WriteBytes(index, stale);
      RecordingNotifier notifier;
      TDbF db(folder, notifier);
      const auto [read, itemValues] = readAll(db);
      for (std::size_t i = 0; i < ids.size(); ++i) {
        ASSERT_TRUE(read[i] == records[i]) << "horse " << ids[i];
        ASSERT_EQ(itemValues[i], values[i]) << ids[i];
      }
      EXPECT_TRUE(notifier.messages.empty());
    }
    platform::paradox::testing::WriteBytes(index, px);
  }
}

}  // namespace
}  // namespace database
