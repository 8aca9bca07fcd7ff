// The ".spl" file byte for byte, the reader's refusal of every kind of
// damaged file, and a save that fails leaving the old file whole.
#include "views/pickup/pick_up_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/eval_data_fakes.h"
#include "platform/ordinary_user_test_support.h"
#include "platform/small_file_system_test_support.h"
#include "platform/text.h"

namespace views {
namespace {

using engine::testing::ReadBytes;
using engine::testing::TempFolder;
using engine::testing::WriteBytes;
using platform::Sjis;
using platform::StringList;

// Writes the value as four bytes, lowest first, through uint32 so a negative count or length comes
// out in two's complement: 12345 (0x3039) gives 39 30 00 00, and -1 gives four 0xFF bytes.
std::string Int32(std::int32_t value) {
  std::string out;
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((static_cast<std::uint32_t>(value) >> shift) & 0xFF));
  return out;
}

// The tag padded with 16 zero bytes; at 16 bytes long, "Sorrelbrooke2001" fills a 32-byte field
// whose zero byte follows it directly.
std::string TagField() { return std::string(kPickUpFileTag) + std::string(16, '\0'); }

// A file put together by hand: count, tag field, then body as given.
std::string HandMade(std::int32_t count, const std::string& body, const std::string& tagField = TagField()) {
  // The count is written unchecked, so a negative or huge count can be set against a body that
  // does not match it.
  return Int32(count) + tagField + body;
}

// One entry as the file lays it out: byte length, the bytes with no terminator, then the ID, so
// Entry("A", 1) is 4 + 1 + 4 = 9 bytes.
std::string Entry(const std::string& text, std::int32_t id) { return Int32(static_cast<std::int32_t>(text.size())) + text + Int32(id); }

TEST(PickUpFileTest, AnEmptyListIsFortyBytes) {
  // 4 bytes of count 0, the 32-byte tag field, and a title length of 0, with no entries between
  // them: 4 + 32 + 4 = 40.
  const std::string expected = std::string(4, '\0') + "Sorrelbrooke2001" + std::string(16, '\0') + std::string(4, '\0');
  EXPECT_EQ(PickUpFileBytes({}, ""), expected);
  ASSERT_EQ(expected.size(), 40u);
}

TEST(PickUpFileTest, OneEntryWithATitleIsFiftySixBytes) {
  const std::string bytes = PickUpFileBytes({{Sjis("サクラ"), 12345}}, Sjis("春"));
  // Count 1, the tag field, length 6 and the six CP932 bytes of the three katakana, ID 12345 as 39
  // 30 00 00, then title length 2 and its two bytes: 4 + 32 + 4 + 6 + 4 + 4 + 2 = 56.
  const unsigned char expected[] = {
      0x01, 0x00, 0x00, 0x00, 0x53, 0x6f, 0x72, 0x72, 0x65, 0x6c, 0x62, 0x72, 0x6f, 0x6f, 0x6b, 0x65,  //
      0x32, 0x30, 0x30, 0x31, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //
      0x00, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x83, 0x54, 0x83, 0x4e, 0x83, 0x89, 0x39, 0x30,  //
      0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x8f, 0x74};
  EXPECT_EQ(bytes, std::string(reinterpret_cast<const char*>(expected), sizeof expected));
}

TEST(PickUpFileTest, ReadsBackOrderDuplicatesTitleAndLongTexts) {
  // Duplicates stay, in file order; texts and the title may be longer than
  // the 4095 bytes the program once read them into.
  const StringList entries = {{Sjis("サクラ"), 12345}, {std::string(5000, 'A'), 900100}, {Sjis("サクラ"), 12345},
                              {Sjis("母ハル"), 1000002}, {"", 7}};
  const std::string title(6000, 'T');
  PickUpFileContents contents;
  // Writing and then parsing must give back the same list, duplicates and order included.
  ASSERT_EQ(ParsePickUpFile(PickUpFileBytes(entries, title), contents), PickUpParse::Ok);
  EXPECT_EQ(contents.entries, entries);
  EXPECT_EQ(contents.title, title);
}

TEST(PickUpFileTest, TakesTextsUpToTheirFirstZeroByteAndIgnoresWhatFollowsTheTitle) {
  PickUpFileContents contents;
  // The entry's length of 5 covers "AB\0CD" but only "AB" is kept; the title's 4 bytes "T\0xy"
  // give "T"; the four bytes of "tail" after the title are not read.
  const std::string file = HandMade(1, Entry(std::string("AB\0CD", 5), 3) + Int32(4) + std::string("T\0xy", 4)) + "tail";
  ASSERT_EQ(ParsePickUpFile(file, contents), PickUpParse::Ok);
  EXPECT_EQ(contents.entries, (StringList{{"AB", 3}}));
  EXPECT_EQ(contents.title, "T");
}

TEST(PickUpFileTest, AcceptsAnyBytesAfterTheTagsZeroByte) {
  std::string field = std::string(kPickUpFileTag) + '\0';
  // After the tag's zero byte, the field is filled with bytes 1, 2, 3 and so on up to its size, so
  // nothing past the zero is zero.
  for (char c = 1; field.size() < kPickUpTagFieldSize; ++c) field.push_back(c);
  PickUpFileContents contents;
  // Int32(0) here is the title length, giving an empty title.
  EXPECT_EQ(ParsePickUpFile(HandMade(1, Entry("A", 1) + Int32(0), field), contents), PickUpParse::Ok);
  EXPECT_EQ(contents.entries, (StringList{{"A", 1}}));
}

struct DamagedCase {
  const char* name;
  std::string bytes;
  PickUpParse expected;
};

class DamagedFileTest : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedFileTest, IsRefusedAndLeavesTheContentsAlone) {
  // The contents start non-empty, so a refusal that wrote into them partway would show.
  PickUpFileContents contents{{{"kept", 1}}, "kept title"};
  EXPECT_EQ(ParsePickUpFile(GetParam().bytes, contents), GetParam().expected);
  EXPECT_EQ(contents.entries, (StringList{{"kept", 1}}));
  EXPECT_EQ(contents.title, "kept title");
}

// A whole entry with no title length after it; cases that add Int32(0) make it a complete body.
const std::string kGood = Entry("A", 1);

// Faults in the 36-byte header give WrongTag; every fault after a good header gives Damaged.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFileTest,
    ::testing::Values(
        DamagedCase{"Empty", "", PickUpParse::WrongTag},
        DamagedCase{"ShorterThanItsHeader", Int32(0) + "Sorrelbrooke2001", PickUpParse::WrongTag},
        DamagedCase{"OtherTag", HandMade(0, Int32(0), "Sorrelbrooke2002" + std::string(16, '\0')),
                    PickUpParse::WrongTag},
        // The tag must end with its zero byte: a field with no zero in it
        // is no tag.
        DamagedCase{"TagWithoutItsZero", HandMade(0, Int32(0), "Sorrelbrooke2001" + std::string(16, 'x')),
                    PickUpParse::WrongTag},
        DamagedCase{"NegativeCount", HandMade(-1, Int32(0)), PickUpParse::Damaged},
        DamagedCase{"HugeCountOnAShortFile", HandMade(0x7FFFFFFF, kGood + Int32(0)), PickUpParse::Damaged},
        DamagedCase{"NegativeLength", HandMade(1, Int32(-1) + "A" + Int32(1) + Int32(0)), PickUpParse::Damaged},
        DamagedCase{"LengthPastTheEnd", HandMade(1, Int32(5000) + "A" + Int32(1) + Int32(0)), PickUpParse::Damaged},
        DamagedCase{"EndsInsideAnId", HandMade(1, Int32(1) + "A" + "\x01"), PickUpParse::Damaged},
        DamagedCase{"NoTitle", HandMade(1, kGood), PickUpParse::Damaged},
        DamagedCase{"FewerEntriesThanCounted", HandMade(3, kGood + kGood + Int32(0)), PickUpParse::Damaged},
        DamagedCase{"TitleLongerThanTheFile", HandMade(0, Int32(10) + "short"), PickUpParse::Damaged},
        DamagedCase{"NegativeTitleLength", HandMade(0, Int32(-2)), PickUpParse::Damaged}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

class PickUpFileOnDiskTest : public ::testing::Test {
 protected:
  TempFolder folder_;
};

TEST_F(PickUpFileOnDiskTest, WritesAndReadsAFile) {
  const auto file = folder_.Path() / "list.spl";
  const StringList entries = {{Sjis("サクラ"), 12345}, {"B", 2}};
  int error = 0;
  ASSERT_EQ(WritePickUpFile(file, entries, Sjis("春"), error), platform::gui::SaveOutcome::Saved);
  PickUpFileContents contents;
  ASSERT_EQ(ReadPickUpFile(file, contents), PickUpRead::Ok);
  EXPECT_EQ(contents.entries, entries);
  EXPECT_EQ(contents.title, Sjis("春"));
}

// The 20000 'x' bytes have no tag, so they are refused after the header alone. The full one-entry
// file is 36 + 4 + 1 + 4 + 4 + 5 = 54 bytes, and cut at 45 it ends just after the first ID, before
// the title length.
TEST_F(PickUpFileOnDiskTest, TellsAFileThatCannotBeOpenedFromOneOfAnotherFormat) {
  PickUpFileContents contents;
  EXPECT_EQ(ReadPickUpFile(folder_.Path() / "missing.spl", contents), PickUpRead::CannotOpen);
  EXPECT_EQ(ReadPickUpFile(folder_.Path(), contents), PickUpRead::CannotOpen);
  WriteBytes(folder_.Path() / "other.spl", std::string(20000, 'x'));
  EXPECT_EQ(ReadPickUpFile(folder_.Path() / "other.spl", contents), PickUpRead::BadFormat);
  WriteBytes(folder_.Path() / "cut.spl", PickUpFileBytes({{"A", 1}}, "title").substr(0, 45));
  EXPECT_EQ(ReadPickUpFile(folder_.Path() / "cut.spl", contents), PickUpRead::BadFormat);
}

TEST_F(PickUpFileOnDiskTest, ASaveThatFailsHalfWayLeavesTheOldFileWhole) {
  const auto file = folder_.Path() / "list.spl";
  const std::string old = PickUpFileBytes({{"old", 1}}, "old");
  WriteBytes(file, old);
  const StringList bigger = {{"new entry", 2}, {"another", 3}};
  const std::size_t size = PickUpFileBytes(bigger, "new").size();
  // The write limits stop the save with no bytes written, one byte, exactly the 36-byte header,
  // and all but the last byte; each must report ENOSPC and leave the old bytes as they were.
  for (std::size_t limit : {std::size_t{0}, std::size_t{1}, std::size_t{36}, size - 1}) {
    int error = 0;
    EXPECT_EQ(WritePickUpFile(file, bigger, "new", error, limit), platform::gui::SaveOutcome::CannotWrite) << limit;
    EXPECT_EQ(error, ENOSPC) << limit;
    EXPECT_EQ(ReadBytes(file), old) << limit;
  }
  // Nothing is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.Path()), {}), 1);
}

// A list the user may write in a folder they may not, on a full disk: the
// save fails and the old list stays byte for byte, nothing held open.
TEST(PickUpFileOnAFullDiskTest, AListWrittenInPlaceStaysWhole) {
  platform::testing::SmallFileSystem disk;
  // Skips, giving the reason, where a small file system cannot be mounted.
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
  StringList entries;
  // 300 entries "horse 1" to "horse 300" make the old list, written before the disk is filled.
  for (int id = 1; id <= 300; ++id) entries.push_back({"horse " + std::to_string(id), id});
  const std::string old = PickUpFileBytes(entries, "old");
  const auto file = disk.PutInClosedFolder("list.spl", old);
  // Leaves 4096 bytes free; the 600 added entries of at least 17 bytes each make a new list well
  // past that.
  disk.FillLeaving(4096);
  for (int id = 301; id <= 900; ++id) entries.push_back({"horse " + std::to_string(id), id});
  {
    // Run as an ordinary user, the save cannot make a file beside the list in the closed folder
    // and must write the list in place.
    platform::testing::AsOrdinaryUser user;
    if (!user.Binds()) GTEST_SKIP() << "root may not act as another user here";
    int error = 0;
    EXPECT_EQ(WritePickUpFile(file, entries, "new", error), platform::gui::SaveOutcome::CannotWrite);
    EXPECT_EQ(error, ENOSPC);
  }
  // On failure, the old bytes are there, the folder holds only the list, and no file under the
  // disk is left open.
  EXPECT_EQ(ReadBytes(file), old);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()), {}), 1);
  EXPECT_EQ(disk.OpenFilesUnder(), std::vector<std::string>{});
}

TEST_F(PickUpFileOnDiskTest, APlaceThatCannotBeWrittenIsReportedAsSuch) {
  int error = 0;
  // The parent folder does not exist, so the file cannot be opened and the error is ENOENT.
  EXPECT_EQ(WritePickUpFile(folder_.Path() / "missing" / "list.spl", {}, "", error),
            platform::gui::SaveOutcome::CannotOpen);
  EXPECT_EQ(error, ENOENT);
  // A folder already holds the chosen name: opening fails with EISDIR and the folder is not
  // replaced.
  std::filesystem::create_directory(folder_.Path() / "taken.spl");
  EXPECT_EQ(WritePickUpFile(folder_.Path() / "taken.spl", {}, "", error), platform::gui::SaveOutcome::CannotOpen);
  EXPECT_EQ(error, EISDIR);
  EXPECT_TRUE(std::filesystem::is_directory(folder_.Path() / "taken.spl"));
}

}  // namespace
}  // namespace views
