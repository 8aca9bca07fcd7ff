// Stored evaluations: record bytes, the bisection of "EVAL_DATA.dat", and
// store, clear and look-up of user horses in both layouts of
// "EVAL_DATA2.dat", including writes that fail half-way.
#include "engine/eval_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "engine/eval_data_fakes.h"

namespace engine {
namespace {

using testing::FailAfter;
using testing::ReadBytes;
using testing::RecordBytes;
using testing::TempFolder;
using testing::WriteBytes;

EvalDataRecord Record(int id, std::uint8_t grade = 3, std::int32_t leading = 123, std::uint8_t invalid = 0) {
  EvalDataRecord record;
  record.HorseId = id;
  record.Grade = grade;
  record.Marks = {1, 2, 3, 4, 5, 6, 0, 1};
  record.Invalid = invalid;
  record.LeadingId = leading;
  return record;
}

std::string Records(const std::vector<EvalDataRecord>& records) {
  std::string bytes;
  for (const auto& record : records) bytes += RecordBytes(record);
  return bytes;
}

TEST(EvalDataRecordTest, BytesOfAKnownResult) {
  ResultSlots slots;
  slots[0] = "12";
  slots[1] = "1";
  slots[3] = "2";
  slots[5] = "3";
  slots[7] = "4";
  slots[9] = "5";
  slots[15] = "6";
  slots[18] = "0";
  slots[20] = "";
  slots[2] = "000123";
  slots[4] = "99";  // not a stored slot
  auto bytes = EvalDataRecord::FromSlots(900105, slots).Encode();
  const unsigned char expected[20] = {0x09, 0xBC, 0x0D, 0x00, 12, 1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 123, 0, 0, 0};
  EXPECT_EQ(std::string(bytes.data(), 20), std::string(reinterpret_cast<const char*>(expected), 20));
}

TEST(EvalDataRecordTest, SlotTextsAreReadAsWholeDecimalIntegers) {
  struct Case {
    const char* text;
    std::uint8_t byte;
  };
  for (const Case& c : {Case{"12", 12}, Case{"300", 44}, Case{"x", 0}, Case{"", 0}, Case{"-1", 255},
                        Case{"2.5", 0}, Case{"0x10", 0}, Case{"010", 10}, Case{"3A", 0}}) {
    ResultSlots slots;
    slots[0] = c.text;
    slots[20] = c.text;
    auto record = EvalDataRecord::FromSlots(900000, slots);
    EXPECT_EQ(record.Grade, c.byte) << c.text;
    EXPECT_EQ(record.Marks[7], c.byte) << c.text;
  }
  ResultSlots slots;
  slots[2] = "000123";  // six digits, never octal
  EXPECT_EQ(EvalDataRecord::FromSlots(1, slots).LeadingId, 123);
  slots[2] = "";
  EXPECT_EQ(EvalDataRecord::FromSlots(1, slots).LeadingId, 0);
}

TEST(EvalDataRecordTest, ReadingGivesUnsignedTextsAndKeepsOtherSlots) {
  EvalDataRecord stored = Record(42, 255, 777);
  stored.Marks[7] = 200;
  std::string bytes = RecordBytes(stored);
  bytes[14] = 'x';  // padding is ignored
  auto record = EvalDataRecord::Decode(reinterpret_cast<const unsigned char*>(bytes.data()));
  EXPECT_EQ(record.HorseId, 42);
  EXPECT_EQ(record.LeadingId, 777);
  ResultSlots slots;
  slots[4] = "kept";
  record.FillSlots(slots);
  EXPECT_EQ(slots[0], "255");
  EXPECT_EQ(slots[1], "1");
  EXPECT_EQ(slots[18], "0");
  EXPECT_EQ(slots[20], "200");
  EXPECT_EQ(slots[2], "");
  EXPECT_EQ(slots[4], "kept");
}

TEST(BisectRecordsTest, FindsEveryStoredIdAndNothingBetween) {
  for (int count = 1; count <= 70; ++count) {
    std::vector<EvalDataRecord> records;
    for (int i = 0; i < count; ++i) records.push_back(Record(10 + 3 * i));
    std::string bytes = Records(records);
    for (int i = 0; i < count; ++i) {
      auto found = BisectRecords(bytes, 10 + 3 * i);
      ASSERT_TRUE(found) << "n=" << count << " id=" << 10 + 3 * i;
      EXPECT_EQ(found->HorseId, 10 + 3 * i);
    }
    for (int absent : {1, 11, 12, 10 + 3 * count, 999999}) {
      EXPECT_FALSE(BisectRecords(bytes, absent)) << "n=" << count << " id=" << absent;
    }
  }
  EXPECT_FALSE(BisectRecords("", 10));
}

// The search as the file format defines it, probe for probe, to compare
// with the one that stops once it can read nothing new.
std::optional<EvalDataRecord> LiteralBisection(const std::string& records, int horseId) {
  int count = static_cast<int>(records.size() / EvalRecordSize);
  if (count == 0) return std::nullopt;
  int pos = count / 2, step = (pos + 1) / 2;
  EvalDataRecord last;
  for (int probes = 0; probes < count; ++probes) {
    if (step == 0) step = 1;
    last = EvalDataRecord::Decode(reinterpret_cast<const unsigned char*>(records.data()) + pos * EvalRecordSize);
    if (last.HorseId == horseId) break;
    pos = last.HorseId > horseId ? pos - step : pos + step;
    pos = std::clamp(pos, 0, count - 1);
    step = (step + 1) / 2;
  }
  if (last.HorseId != horseId || last.Invalid != 0) return std::nullopt;
  return last;
}

// Also on files that are not in order (a zero record inside, IDs shuffled),
// where what is found depends on the exact probes.
TEST(BisectRecordsTest, AnswersAsTheLiteralSearchOnAnyFile) {
  std::mt19937 random(11);
  for (int round = 0; round < 400; ++round) {
    int count = 1 + static_cast<int>(random() % 60);
    std::vector<EvalDataRecord> records;
    for (int i = 0; i < count; ++i) records.push_back(Record(static_cast<int>(random() % 40)));
    if (round % 2 == 0) {
      std::sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a.HorseId < b.HorseId; });
      records[random() % count].HorseId = 0;
    }
    std::string bytes = Records(records);
    for (int id = -1; id <= 41; ++id) {
      auto expected = LiteralBisection(bytes, id);
      auto found = BisectRecords(bytes, id);
      ASSERT_EQ(found.has_value(), expected.has_value()) << "round " << round << " id " << id;
    }
  }
}

TEST(BisectRecordsTest, AnInvalidRecordCountsAsAbsent) {
  std::string bytes = Records({Record(1), Record(2, 3, 0, 1), Record(3)});
  EXPECT_TRUE(BisectRecords(bytes, 1));
  EXPECT_FALSE(BisectRecords(bytes, 2));
  EXPECT_TRUE(BisectRecords(bytes, 3));
}

class EvalDataFilesTest : public ::testing::Test {
 protected:
  void Lay(const std::string& main, const std::string& user) {
    WriteBytes(folder.Path() / "EVAL_DATA.dat", main);
    WriteBytes(folder.Path() / "EVAL_DATA2.dat", user);
  }
  std::string UserFile() const { return ReadBytes(folder.Path() / "EVAL_DATA2.dat"); }
  // An index-layout file of count records, horse 900000 + i at index i.
  static std::string IndexFile(int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i) bytes += RecordBytes(Record(900000 + i));
    return bytes;
  }

  TempFolder folder;
};

TEST_F(EvalDataFilesTest, EachFileMustExist) {
  EvalDataFiles files(folder.Path());
  EXPECT_EQ(files.Open(), EvalDataFiles::OpenResult::MainFailed);
  WriteBytes(folder.Path() / "EVAL_DATA.dat", "");
  EXPECT_EQ(files.Open(), EvalDataFiles::OpenResult::UserFailed);
  EXPECT_FALSE(files.Lookup(5));
  EXPECT_FALSE(files.Store(Record(900001)));
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "EVAL_DATA2.dat"));
  WriteBytes(folder.Path() / "EVAL_DATA2.dat", "");
  EXPECT_EQ(files.Open(), EvalDataFiles::OpenResult::Open);
}

TEST_F(EvalDataFilesTest, LooksUpEachFileByItsIdRange) {
  Lay(Records({Record(5, 1), Record(899999, 2)}) + "tail", IndexFile(3));
  EvalDataFiles files(folder.Path());
  EXPECT_EQ(files.MainRecordCount(), 0u);
  ASSERT_TRUE(files.Lookup(899999));
  EXPECT_EQ(files.MainRecordCount(), 2u);  // the partial record is not one
  EXPECT_EQ(files.Lookup(5)->Grade, 1);
  EXPECT_EQ(files.Lookup(900002)->HorseId, 900002);
  EXPECT_FALSE(files.Lookup(900003));
  EXPECT_FALSE(files.Lookup(1000002));
}

TEST_F(EvalDataFilesTest, StoringGrowsTheFileWithZeroRecords) {
  Lay("", IndexFile(100));
  EvalDataFiles files(folder.Path());
  ASSERT_TRUE(files.Store(Record(900105, 4)));
  std::string bytes = UserFile();
  ASSERT_EQ(bytes.size(), 106 * EvalRecordSize);
  EXPECT_EQ(bytes.substr(0, 100 * EvalRecordSize), IndexFile(100));
  EXPECT_EQ(bytes.substr(100 * EvalRecordSize, 5 * EvalRecordSize), std::string(5 * EvalRecordSize, '\0'));
  EXPECT_EQ(bytes.substr(105 * EvalRecordSize), RecordBytes(Record(900105, 4)));

  // Again: overwritten in place.
  ASSERT_TRUE(files.Store(Record(900105, 6)));
  EXPECT_EQ(UserFile().size(), 106 * EvalRecordSize);
  EXPECT_EQ(files.Lookup(900105)->Grade, 6);
  EXPECT_FALSE(files.Lookup(900104));

  // Only user horses are stored.
  EXPECT_FALSE(files.Store(Record(899999)));
  EXPECT_FALSE(files.Store(Record(1000000)));
  EXPECT_EQ(UserFile().size(), 106 * EvalRecordSize);

  // A later run finds the stored horse.
  EvalDataFiles nextRun(folder.Path());
  EXPECT_EQ(nextRun.Lookup(900105)->Grade, 6);
}

TEST_F(EvalDataFilesTest, ClearingAffectsOnlyThatHorse) {
  Lay("", IndexFile(10));
  EvalDataFiles files(folder.Path());
  ASSERT_TRUE(files.Clear(900004));
  std::string bytes = UserFile();
  ASSERT_EQ(bytes.size(), 10 * EvalRecordSize);
  for (int i = 0; i < 10; ++i) {
    std::string expected = i == 4 ? std::string(EvalRecordSize, '\0') : RecordBytes(Record(900000 + i));
    EXPECT_EQ(bytes.substr(i * EvalRecordSize, EvalRecordSize), expected) << i;
  }
  EXPECT_FALSE(files.Lookup(900004));

  // Beyond the end, or not a user horse: nothing is written.
  auto before = std::filesystem::last_write_time(folder.Path() / "EVAL_DATA2.dat");
  EXPECT_TRUE(files.Clear(900050));
  EXPECT_FALSE(files.Clear(899999));
  EXPECT_EQ(UserFile(), bytes);
  EXPECT_EQ(std::filesystem::last_write_time(folder.Path() / "EVAL_DATA2.dat"), before);
}

// Earlier rebuilds wrote the user file packed, in ascending order; such a
// file is read, and the first store or clear puts it into index layout
// without losing a horse.
TEST_F(EvalDataFilesTest, ReadsAndRewritesAPackedUserFile) {
  Lay("", Records({Record(900100, 1), Record(900150, 2), Record(900151, 3, 0, 1), Record(900200, 4)}));
  EvalDataFiles files(folder.Path());
  EXPECT_EQ(files.Lookup(900100)->Grade, 1);
  EXPECT_EQ(files.Lookup(900150)->Grade, 2);
  EXPECT_FALSE(files.Lookup(900151));
  EXPECT_EQ(files.Lookup(900200)->Grade, 4);

  ASSERT_TRUE(files.Clear(900150));
  std::string bytes = UserFile();
  ASSERT_EQ(bytes.size(), 201 * EvalRecordSize);
  EXPECT_EQ(bytes.substr(100 * EvalRecordSize, EvalRecordSize), RecordBytes(Record(900100, 1)));
  EXPECT_EQ(bytes.substr(150 * EvalRecordSize, EvalRecordSize), std::string(EvalRecordSize, '\0'));
  EXPECT_EQ(bytes.substr(151 * EvalRecordSize, EvalRecordSize), RecordBytes(Record(900151, 3, 0, 1)));
  EXPECT_EQ(bytes.substr(200 * EvalRecordSize, EvalRecordSize), RecordBytes(Record(900200, 4)));

  EvalDataFiles nextRun(folder.Path());
  EXPECT_EQ(nextRun.Lookup(900100)->Grade, 1);
  EXPECT_FALSE(nextRun.Lookup(900150));
  EXPECT_EQ(nextRun.Lookup(900200)->Grade, 4);
}

// The mixture the older program could leave: packed records, then stores
// by index with zero records between, which hid records from a bisection.
TEST_F(EvalDataFilesTest, ReadsAMixedUserFileWhole) {
  std::string bytes = Records({Record(900100, 1), Record(900101, 2)});
  bytes += std::string(3 * EvalRecordSize, '\0');
  bytes += RecordBytes(Record(900005, 5));
  bytes += RecordBytes(Record(900007, 7));  // a stray ID out of place
  Lay("", bytes);
  EvalDataFiles files(folder.Path());
  EXPECT_EQ(files.Lookup(900100)->Grade, 1);
  EXPECT_EQ(files.Lookup(900101)->Grade, 2);
  EXPECT_EQ(files.Lookup(900005)->Grade, 5);
  EXPECT_EQ(files.Lookup(900007)->Grade, 7);
}

// Whatever a damaged user file holds, it is read into the index layout,
// every record in its place, without reading past the file.
TEST(UserFileLayoutTest, AnyBytesGiveAnIndexLayout) {
  std::mt19937 random(5);
  for (int round = 0; round < 300; ++round) {
    std::string bytes(random() % 200, '\0');
    for (auto& byte : bytes) byte = static_cast<char>(random());
    if (round % 3 == 0) {  // plausible IDs, some out of the user range
      for (std::size_t at = 0; at + EvalRecordSize <= bytes.size(); at += EvalRecordSize) {
        int id = 899990 + static_cast<int>(random() % 40);
        auto record = Record(id);
        auto encoded = record.Encode();
        bytes.replace(at, 4, encoded.data(), 4);
      }
    }
    std::string laidOut = UserFileInIndexLayout(bytes);
    ASSERT_EQ(laidOut.size() % EvalRecordSize, 0u);
    for (std::size_t index = 0; index < laidOut.size() / EvalRecordSize; ++index) {
      auto record = EvalDataRecord::Decode(reinterpret_cast<const unsigned char*>(laidOut.data()) + index * EvalRecordSize);
      EXPECT_TRUE(record.HorseId == 0 || record.HorseId == UserHorseIdFirst + static_cast<int>(index)) << round;
    }
  }
}

// Index 100000 would be the record of planned mating 1000000, which is
// never stored: a file that seems to hold one is not in index layout, and
// only its user horses are placed.
TEST(UserFileLayoutTest, NoRecordLiesPastTheLastUserHorse) {
  std::string bytes(100001 * EvalRecordSize, '\0');
  const auto user = Record(UserHorseIdFirst + 5).Encode();
  const auto mating = Record(PlannedMatingIdFirst).Encode();
  bytes.replace(5 * EvalRecordSize, EvalRecordSize, user.data(), EvalRecordSize);
  bytes.replace(100000 * EvalRecordSize, EvalRecordSize, mating.data(), EvalRecordSize);
  const std::string laidOut = UserFileInIndexLayout(bytes);
  ASSERT_EQ(laidOut.size(), 6 * EvalRecordSize);
  EXPECT_EQ(laidOut.substr(5 * EvalRecordSize), std::string(user.data(), EvalRecordSize));
}

TEST_F(EvalDataFilesTest, AWriteFailingHalfWayLeavesTheOldFileWhole) {
  std::string old = IndexFile(30);
  for (std::size_t limit : std::vector<std::size_t>{0, 1, 19, 20, 20 * 29 + 7, 20 * 30 - 1}) {
    Lay("", old);
    EvalDataFiles files(folder.Path(), FailAfter(limit));
    EXPECT_FALSE(files.Store(Record(900040))) << limit;
    EXPECT_FALSE(files.Clear(900003)) << limit;
    EXPECT_EQ(UserFile(), old) << limit;
    EXPECT_FALSE(files.Lookup(900040));
    EXPECT_TRUE(files.Lookup(900003));
    // Nothing is left beside the file.
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
      (void)entry;
      ++entries;
    }
    EXPECT_EQ(entries, 2) << limit;
  }
}

TEST_F(EvalDataFilesTest, AReplacedFileKeepsItsPermissions) {
  Lay("", IndexFile(2));
  std::filesystem::permissions(folder.Path() / "EVAL_DATA2.dat", std::filesystem::perms(0640));
  EvalDataFiles files(folder.Path());
  ASSERT_TRUE(files.Store(Record(900001, 6)));
  EXPECT_EQ(std::filesystem::status(folder.Path() / "EVAL_DATA2.dat").permissions(),
            std::filesystem::perms(0640));
}

}  // namespace
}  // namespace engine
