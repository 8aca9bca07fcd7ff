// LoadMarks: which file each cross number gets, the notice when the
// generic marks run out, and the pictures read once, a broken one reported
// once per horse.
#include "views/frame/mark_list.h"

#include <gtest/gtest.h>

#include "platform/text.h"
#include "views/frame/testdata/mark_fixture.h"

namespace views {
namespace {

using testing::HandCrosses;
using testing::MarkFolder;
using testing::RecordedMessages;

const std::string kTooFew = platform::Sjis("汎用マークが足りません。");

class MarkListTest : public ::testing::Test {
 protected:
  MarkListTest() : marks_(folder_.Path(), messages_) {}

  // Entry k's file name; "" when none.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int k = 0; k < marks_.Count(); ++k) names.push_back(marks_.Path(k).filename().string());
    return names;
  }

  MarkFolder folder_;
  HandCrosses crosses_;
  RecordedMessages messages_;
  MarkList marks_;
};

TEST_F(MarkListTest, EachCrossNumberGetsItsOwnGenericOrGapMark) {
  folder_.WriteGeneric(3);
  folder_.Write("000502.bmp", sample_data::OwnMarkPicture(0));
  folder_.Write("000509.bmp", sample_data::OwnMarkPicture(1));
  struct Case {
    const char* what;
    int firstGap;
    int crossNoEnd;
    std::vector<std::pair<int, int>> occurrences;
    std::vector<std::string> names;
    std::size_t notices;
  };
  const Case cases[] = {
      // Entry 0 (no cross) takes the first generic file, even without crosses.
      {"no crosses", 1, 1, {}, {"Temp0001.bmp"}, 0},
      {"two main crosses", 3, 3, {{1, 501}, {2, 503}}, {"Temp0001.bmp", "Temp0002.bmp", "Temp0003.bmp"}, 0},
      // The own mark of the first horse of a number that has one; the
      // generic numbering skips it.
      {"own mark", 3, 3, {{1, 501}, {2, 502}, {1, 503}}, {"Temp0001.bmp", "Temp0002.bmp", "000502.bmp"}, 0},
      {"shared number", 2, 2, {{1, 501}, {1, 502}, {1, 509}}, {"Temp0001.bmp", "000502.bmp"}, 0},
      // Gap crosses take "sedaizur.bmp" whether it exists or not; a gap
      // horse's own mark is not used.
      {"gap crosses", 2, 4, {{1, 501}, {3, 509}}, {"Temp0001.bmp", "Temp0002.bmp", "sedaizur.bmp", "sedaizur.bmp"}, 0},
      // Three main crosses without own marks need four generic files.
      {"too few", 4, 4, {{1, 501}, {2, 503}, {3, 504}}, {"Temp0001.bmp", "Temp0002.bmp", "Temp0003.bmp", ""}, 1},
  };
  for (const Case& c : cases) {
    messages_.shown.clear();
    marks_.Load(crosses_.Set(c.firstGap, c.crossNoEnd, c.occurrences));
    EXPECT_EQ(Names(), c.names) << c.what;
    EXPECT_EQ(messages_.shown.size(), c.notices) << c.what;
    EXPECT_EQ(marks_.FirstGapCrossNo(), c.firstGap);
  }
  EXPECT_EQ(messages_.shown, std::vector<std::string>{kTooFew});
}

TEST_F(MarkListTest, AMissingGenericFileStopsTheNumberingThere) {
  folder_.Write("Temp0001.bmp", sample_data::GenericMarkPicture(1));
  folder_.Write("Temp0003.bmp", sample_data::GenericMarkPicture(3));
  marks_.Load(crosses_.Set(4, 4, {{1, 501}, {2, 502}, {3, 503}}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Temp0001.bmp", "", "", ""}));
  EXPECT_EQ(messages_.shown, std::vector<std::string>{kTooFew});
  EXPECT_EQ(marks_.Picture(1), nullptr);
}

// A folder made on another system may spell the names in capitals; a name
// spelled exactly wins.
TEST_F(MarkListTest, FileNamesMatchWithoutRegardToLetterCase) {
  folder_.Write("TEMP0001.BMP", sample_data::GenericMarkPicture(1));
  folder_.Write("temp0002.bmp", sample_data::GenericMarkPicture(2));
  folder_.Write("Temp0002.bmp", sample_data::GenericMarkPicture(3));
  folder_.Write("SEDAIZUR.BMP", sample_data::GapMarkPicture());
  std::filesystem::create_directories(folder_.File("Temp0003.bmp"));  // a folder is not a mark
  marks_.Load(crosses_.Set(2, 4, {{1, 501}}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"TEMP0001.BMP", "Temp0002.bmp", "SEDAIZUR.BMP", "SEDAIZUR.BMP"}));
  EXPECT_TRUE(messages_.shown.empty());
  ASSERT_NE(marks_.Picture(1), nullptr);
  EXPECT_EQ(marks_.Picture(1)->Pixels(), sample_data::GenericMarkPicture(3).Pixels());
}

TEST_F(MarkListTest, AMissingFolderLeavesEveryMarkEmptyWithOneNotice) {
  MarkList marks(folder_.File("absent"), messages_);
  marks.Load(crosses_.Set(2, 3, {{1, 501}}));
  EXPECT_EQ(marks.Path(0), std::filesystem::path());
  EXPECT_EQ(marks.Path(2), folder_.File("absent") / "sedaizur.bmp");
  EXPECT_EQ(messages_.shown, std::vector<std::string>{kTooFew});
}

// Pictures are read when first asked for and kept until the next horse,
// so the screen, the preview and the printout draw the same picture.
TEST_F(MarkListTest, PicturesAreReadOnFirstUseAndKeptUntilTheNextHorse) {
  folder_.WriteGeneric(2);
  marks_.Load(crosses_.Set(2, 2, {{1, 501}}));
  folder_.Write("Temp0002.bmp", testing::MarkWithBlack({{0, 0}}));
  const platform::Bitmap* first = marks_.Picture(1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Pixel(0, 0), platform::kBlack);
  folder_.Write("Temp0002.bmp", testing::MarkWithBlack({}));
  EXPECT_EQ(marks_.Picture(1), first);
  EXPECT_EQ(marks_.Picture(1)->Pixel(0, 0), platform::kBlack);

  marks_.Load(crosses_.Set(2, 2, {{1, 501}}));
  EXPECT_EQ(marks_.Picture(1)->Pixel(0, 0), platform::kWhite);
  EXPECT_EQ(marks_.Picture(0)->Width(), 16);
  for (const int k : {-1, 2, 1000}) EXPECT_EQ(marks_.Picture(k), nullptr) << k;
}

// A 16 × 16 white picture of 16 bits a pixel in 5-6-5 bit fields, as
// some painting programs save a bitmap; the program does not read it.
std::string SixteenBitMark() {
  std::string bytes;
  auto put = [&bytes](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  const std::uint32_t pixels = 16 * 16 * 2;
  bytes += "BM";
  put(14 + 40 + 12 + pixels, 4);
  put(0, 4);
  put(14 + 40 + 12, 4);
  for (const std::uint32_t field : {40u, 16u, 16u}) put(field, 4);
  put(1, 2);
  put(16, 2);
  put(3, 4);  // bit fields
  put(pixels, 4);
  for (int i = 0; i < 4; ++i) put(0, 4);
  for (const std::uint32_t mask : {0xF800u, 0x07E0u, 0x001Fu}) put(mask, 4);
  bytes.append(pixels, '\xFF');
  return bytes;
}

// A mark that cannot be read draws nothing. After the drawing one message
// names every file of the horse that could not be read (a folder of generic
// marks saved in a form the program does not read loses them all at once),
// each once per horse; files first tried after a message go in the next.
TEST_F(MarkListTest, EveryUnreadableMarkIsNamedOncePerHorse) {
  folder_.WriteGeneric(1);
  folder_.Write("Temp0002.bmp", SixteenBitMark());
  folder_.Write("Temp0003.bmp", "");
  const std::string all =
      platform::Sjis("マークのファイル「Temp0002.bmp」、「Temp0003.bmp」、「sedaizur.bmp」が読み込めません。");
  for (int horse = 0; horse < 2; ++horse) {
    messages_.shown.clear();
    // Two broken generic marks and a missing "sedaizur.bmp" for two gap
    // crosses.
    marks_.Load(crosses_.Set(3, 5, {{1, 501}, {2, 502}}));
    marks_.ReportUnreadable();
    EXPECT_TRUE(messages_.shown.empty()) << "nothing drawn yet";
    for (int redraw = 0; redraw < 3; ++redraw) {
      for (int k = 1; k < 5; ++k) EXPECT_EQ(marks_.Picture(k), nullptr) << k;
      marks_.ReportUnreadable();
    }
    EXPECT_EQ(messages_.shown, std::vector<std::string>{all}) << horse;
  }

  messages_.shown.clear();
  marks_.Load(crosses_.Set(3, 5, {{1, 501}, {2, 502}}));
  marks_.Picture(1);
  marks_.ReportUnreadable();
  for (int k = 1; k < 5; ++k) marks_.Picture(k);
  marks_.ReportUnreadable();
  marks_.ReportUnreadable();
  EXPECT_EQ(messages_.shown,
            (std::vector<std::string>{platform::Sjis("マークのファイル「Temp0002.bmp」が読み込めません。"),
                                      platform::Sjis("マークのファイル「Temp0003.bmp」、「sedaizur.bmp」が読み込めません。")}));
}

// Generic marks of three or more consecutive numbers are named by the
// first and the last of them, in number order whatever order they were
// drawn in; the others one by one.
TEST_F(MarkListTest, ARunOfUnreadableGenericMarksIsNamedByItsEnds) {
  folder_.WriteGeneric(7);
  for (const char* name : {"Temp0002.bmp", "Temp0003.bmp", "Temp0004.bmp", "Temp0005.bmp", "Temp0007.bmp"}) {
    folder_.Write(name, SixteenBitMark());
  }
  marks_.Load(crosses_.Set(7, 8, {{1, 501}, {2, 502}, {3, 503}, {4, 504}, {5, 505}, {6, 506}}));
  for (int k = 7; k > 0; --k) marks_.Picture(k);
  marks_.ReportUnreadable();
  EXPECT_EQ(messages_.shown, std::vector<std::string>{platform::Sjis(
                                 "マークのファイル「Temp0002.bmp」～「Temp0005.bmp」、「Temp0007.bmp」、"
                                 "「sedaizur.bmp」が読み込めません。")});
}

}  // namespace
}  // namespace views
