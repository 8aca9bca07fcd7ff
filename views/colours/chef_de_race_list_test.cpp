#include "views/colours/chef_de_race_list.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/paradox_test_support.h"
#include "platform/text.h"

namespace views {
namespace {

struct RecordingNotifier : ChefDeRaceNotifier {
  void ShowMessage(const std::string& text) override {
    messages.push_back(text);
    if (onMessage) onMessage();
  }
  std::vector<std::string> messages;
  std::function<void()> onMessage;
};

// A program folder of its own for each test.
class ListFolder {
 public:
  std::filesystem::path File() const { return scratch_.Path() / kChefDeRaceFileName; }
  void Write(const std::string& contents) const { platform::paradox::testing::WriteBytes(File(), contents); }

 private:
  platform::paradox::testing::ScratchFolder scratch_;
};

TEST(ChefDeRaceList, LinesThatCountAndLinesThatDoNot) {
  const std::string contents =
      "ID,name,cat\r\n"                         // heading: no number, read as 0
      "12,x,sp ml\r\n"
      "30,x,lo md\r\n"
      "12,x,cl\r\n"                             // same ID again: the first line counts
      "66,nocomma\r\n"
      "67,one comma only\n"
      "0,x,sp\n"
      "-5,x,md\n"                               // read as atoi does: a sign is a number
      "  \t7,x,cl\n"                            // leading blanks too
      "8 horse,Name, with, commas,lo\n"         // everything after the second comma
      "\xEF\xBB\xBF" "9,x,sp\n"                 // a byte-order mark hides the number
      "\n"
      "10,,\n"
      "11,x,sp/ml";                             // last line without its line end
  const ChefDeRaceList list = ChefDeRaceList::FromContents(contents);
  struct Expected {
    std::int32_t id;
    const char* text;
  };
  const Expected expected[] = {{12, "sp ml\r\n"}, {30, "lo md\r\n"},       {12, "cl\r\n"}, {-5, "md\n"},
                               {7, "cl\n"},       {8, " with, commas,lo\n"}, {10, "\n"},   {11, "sp/ml"}};
  ASSERT_EQ(list.Entries().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(list.Entries()[i].HorseId, expected[i].id) << i;
    EXPECT_EQ(list.Entries()[i].Categories, expected[i].text) << i;
  }
  EXPECT_EQ(list.Lookup(12), "sp ml\r\n");
  EXPECT_EQ(list.Lookup(-5), "md\n");
  EXPECT_EQ(list.Lookup(11), "sp/ml");
  for (std::int32_t absent : {0, 66, 67, 9, 13, 999999}) EXPECT_EQ(list.Lookup(absent), "") << absent;
}

TEST(ChefDeRaceList, ALongLineIsReadWholeNotInPieces) {
  // Past the 4095th byte the line goes on with what would look like a line
  // of its own if the line were cut there.
  std::string longText = "sp" + std::string(4200, ' ');
  longText.replace(4091, 7, "99,x,lo");  // from byte 4095 of the line
  const std::string contents = "5,x," + longText + "\r\n" + "6,x,ml\r\n";
  const ChefDeRaceList list = ChefDeRaceList::FromContents(contents);
  ASSERT_EQ(list.Entries().size(), 2u);
  EXPECT_EQ(list.Lookup(5), longText + "\r\n");
  EXPECT_EQ(list.Lookup(99), "");
  EXPECT_EQ(list.Lookup(6), "ml\r\n");
}

TEST(ChefDeRaceList, TheFileIsReadOnTheFirstLookupAndNeverAgain) {
  ListFolder folder;
  RecordingNotifier notifier;
  ChefDeRaceList list(folder.File(), notifier);
  folder.Write("101,x,sp\r\n");  // written after the list was made, before its first look-up
  EXPECT_EQ(list.Lookup(101), "sp\r\n");
  folder.Write("101,x,lo\r\n102,x,md\r\n");
  EXPECT_EQ(list.Lookup(101), "sp\r\n");
  EXPECT_EQ(list.Lookup(102), "");
  EXPECT_TRUE(notifier.messages.empty());
}

TEST(ChefDeRaceList, AMissingFileIsReportedOnceForTheRun) {
  ListFolder folder;
  RecordingNotifier notifier;
  const ChefDeRaceList list(folder.File(), notifier);
  // The message box lets paint events through; a page redrawn meanwhile
  // looks horses up again and must not bring up a second box.
  notifier.onMessage = [&] { EXPECT_EQ(list.Lookup(101), ""); };
  for (int i = 0; i < 300; ++i) EXPECT_EQ(list.Lookup(i % 3 == 0 ? 0 : 101), "");
  folder.Write("101,x,sp\r\n");  // not tried again during the run
  EXPECT_EQ(list.Lookup(101), "");
  ASSERT_EQ(notifier.messages.size(), 1u);
  EXPECT_EQ(notifier.messages[0], platform::Sjis("SD_Data.csv ファイルが開けません。"));
}

TEST(ChefDeRaceList, AFolderInPlaceOfTheFileCannotBeRead) {
  ListFolder folder;
  std::filesystem::create_directory(folder.File());
  RecordingNotifier notifier;
  const ChefDeRaceList list(folder.File(), notifier);
  EXPECT_TRUE(list.Entries().empty());
  EXPECT_EQ(notifier.messages.size(), 1u);
}

TEST(ChefDeRaceList, TagsAreFoundAsPlainCaseSensitiveSubstrings) {
  struct Case {
    const char* text;
    std::array<bool, kDosageCategoryCount> categories;
  };
  const Case cases[] = {
      {"sp ml\r\n", {true, true, false, false, false}},
      {"lo/md", {false, false, true, false, true}},
      {"SP ML", {false, false, false, false, false}},
      {"class slow", {false, false, false, true, true}},  // words hold tags too
      {"", {false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    for (int category = 0; category < kDosageCategoryCount; ++category) {
      EXPECT_EQ(HasDosageCategory(c.text, category), c.categories[category]) << c.text << ' ' << category;
    }
  }
}

}  // namespace
}  // namespace views
