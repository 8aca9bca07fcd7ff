// The exported pages' frame byte for byte, the escaping of table and user
// texts, and the writing of a page: replaced whole, or left as it was.
#include "views/html/html_page.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/file_size_limit_test_support.h"
#include "platform/message_text.h"
#include "platform/ordinary_user_test_support.h"
#include "platform/small_file_system_test_support.h"
#include "platform/text.h"

namespace views {
namespace {

// A page as the test writes it: UTF-8 with "\n", turned into CP932 with
// CR LF as the program writes it.
std::string PageBytes(const std::string& utf8) {
  std::string bytes;
  for (char c : platform::Sjis(utf8)) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  return bytes;
}

database::HorseRecord Record() {
  database::HorseRecord record;
  record[0] = platform::Sjis("サクラ<&\"号");
  record[2] = "1998";
  record[3] = platform::Sjis("牡");
  record[7] = platform::Sjis("美浦・伊藤");
  record[9] = platform::Sjis("山田太郎");
  record[10] = platform::Sjis("ノーザン");
  record[11] = "2000.10.01";
  return record;
}

TEST(HtmlPageTest, FrameAroundABodyIsWrittenByteForByte) {
  HtmlPage page;
  WriteHtmlPageHead(page, platform::Sjis("クロス馬集計表"), Record());
  page.Line("</table>");
  WriteHtmlPageFoot(page, Record(), 12);
  EXPECT_EQ(page.Bytes(), PageBytes(R"(<html>
<head>
<meta http-equiv="Content-Language" content="ja">
<meta http-equiv="Content-Type" content="text/html; charset=shift_jis">
<meta name="GENERATOR" content="Sorrelbrooke">
<title>クロス馬集計表 - サクラ&lt;&amp;&quot;号</title>
</head>
<body>
<table border="1" width="100%" height="20">
<tr>
<td width="40%" >馬名 サクラ&lt;&amp;&quot;号</td>
<td width="30%" >厩舎 美浦・伊藤</td>
<td width="15%" >生年 1998</td>
<td width="15%" >性別 牡</td>
</tr>
</table>
<div align="left">
<table border="1" width="100%" height="20">
</table>
<table border="1" width="100%" height="20">
<tr>
<td width="30%" >馬主 山田太郎</td>
<td width="30%" >生産者 ノーザン</td>
<td width="20%" >勝ち上がり日 2000.10.01</td>
<td width="20%" >クロス馬種類 12</td>
</tr>
</table>
</div>
</body>
)"));
}

TEST(HtmlPageTest, MissingTextsAreEmpty) {
  HtmlPage page;
  WriteHtmlPageFoot(page, database::HorseRecord{}, 0);
  EXPECT_NE(page.Bytes().find(PageBytes("<td width=\"30%\" >馬主 </td>\n")), std::string::npos);
  EXPECT_NE(page.Bytes().find(PageBytes("<td width=\"20%\" >クロス馬種類 0</td>\n")), std::string::npos);
}

TEST(HtmlPageTest, EveryLineFeedEndsAsCrLf) {
  HtmlPage page;
  page.Line("a\nb");
  page.Line({"c", "d"});
  EXPECT_EQ(page.Bytes(), "a\r\nb\r\ncd\r\n");
}

TEST(HtmlPageTest, EscapesOnlyTheMarkupCharactersAndKeepsDoubleByteText) {
  // "ソ" and "表" end in 0x5C; half-width "ｱ" is one byte; the apostrophes of
  // the generation marks stay.
  const std::string text = platform::Sjis("ソ表ｱ'a<b>&\"c");
  EXPECT_EQ(EscapeHtml(text), platform::Sjis("ソ表ｱ'a&lt;b&gt;&amp;&quot;c"));
  EXPECT_EQ(EscapeHtml(""), "");
}

TEST(HtmlPageTest, BackgroundAttributeIsRedGreenBlueAndNoneForWhite) {
  EXPECT_EQ(BgColorAttribute(0xCCCCFF), "bgcolor=\"#FFCCCC\"");
  EXPECT_EQ(BgColorAttribute(0xFFCC66), "bgcolor=\"#66CCFF\"");
  EXPECT_EQ(BgColorAttribute(0x000000), "bgcolor=\"#000000\"");
  EXPECT_EQ(BgColorAttribute(platform::kWhite), "");
}

// The message of a failed save: its first line, the file, the reason.
std::string Said(const char* firstLine, const std::filesystem::path& file, const char* reason) {
  return platform::Sjis(firstLine) + "\r" + platform::PathInText(file) + "\r" + platform::Sjis(reason);
}

constexpr const char* kFullDisk = "ディスクの空き容量が足りません。";

class SaveHtmlPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "marebook-html-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  int FilesInFolder() const {
    return static_cast<int>(std::distance(std::filesystem::directory_iterator(folder_), {}));
  }

  std::filesystem::path folder_;
};

std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(SaveHtmlPageTest, WritesAndReplacesWithoutAsking) {
  const auto file = folder_ / "page.html";
  EXPECT_EQ(SaveHtmlPage(file, "first\r\n"), "");
  EXPECT_EQ(SaveHtmlPage(file, "second\r\n"), "");
  EXPECT_EQ(Read(file), "second\r\n");
  EXPECT_EQ(FilesInFolder(), 1);
}

TEST_F(SaveHtmlPageTest, AWriteThatFailsHalfWayLeavesTheOldPageWhole) {
  const auto file = folder_ / "page.html";
  ASSERT_EQ(SaveHtmlPage(file, "old page\r\n"), "");
  const std::string bigger(10000, 'x');
  for (std::size_t limit : {std::size_t{0}, std::size_t{1}, std::size_t{4096}, std::size_t{9999}}) {
    EXPECT_EQ(SaveHtmlPage(file, bigger, limit), Said(kCannotWriteHtmlFile, file, kFullDisk)) << limit;
    EXPECT_EQ(Read(file), "old page\r\n") << limit;
    EXPECT_EQ(FilesInFolder(), 1) << "no half-written file is left beside it";
  }
}

TEST_F(SaveHtmlPageTest, AFailedFirstWriteLeavesNoFile) {
  const auto file = folder_ / "new.html";
  EXPECT_EQ(SaveHtmlPage(file, "page", 2), Said(kCannotWriteHtmlFile, file, kFullDisk));
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(FilesInFolder(), 0);
}

// A page past the file-size limit: the program ignores SIGXFSZ, so the
// save is not the end of it but a message that the file is too large, and
// the old page stays.
TEST_F(SaveHtmlPageTest, APagePastTheFileSizeLimitIsSaidToBeTooLarge) {
  const auto file = folder_ / "page.html";
  ASSERT_EQ(SaveHtmlPage(file, "old page\r\n"), "");
  std::string message;
  {
    platform::testing::FileSizeLimit limit(4096);
    message = SaveHtmlPage(file, std::string(10000, 'x'));
  }
  EXPECT_EQ(message, Said(kCannotWriteHtmlFile, file, "ファイルが大きすぎます。"));
  EXPECT_EQ(Read(file), "old page\r\n");
  EXPECT_EQ(FilesInFolder(), 1);
}

// A full disk for real, with the page written aside (the folder is the
// user's) and in place (a page the user may write in a folder they may
// not): the save names the page and the reason, and the old page stays
// byte for byte, nothing left beside it or held open.
TEST(SaveHtmlPageOnAFullDiskTest, ThePageAndTheReasonAreSaidAndTheOldPageStaysWhole) {
  for (const bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "written in place" : "written aside");
    platform::testing::SmallFileSystem disk;
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
    const std::string old(30000, 'o');
    std::filesystem::path file = disk.Path() / "page.html";
    if (inPlace) {
      file = disk.PutInClosedFolder("page.html", old);
    } else {
      std::ofstream(file, std::ios::binary) << old;
    }
    disk.FillLeaving(4096);
    {
      std::unique_ptr<platform::testing::AsOrdinaryUser> user;
      if (inPlace) {
        user = std::make_unique<platform::testing::AsOrdinaryUser>();
        if (!user->Binds()) GTEST_SKIP() << "root may not act as another user here";
      }
      EXPECT_EQ(SaveHtmlPage(file, std::string(40000, 'n')), Said(kCannotWriteHtmlFile, file, kFullDisk));
    }
    EXPECT_EQ(Read(file), old);
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
      names.insert(entry.path().filename().string());
    }
    const std::set<std::string> left =
        inPlace ? std::set<std::string>{"page.html"}
                : std::set<std::string>{platform::testing::SmallFileSystem::kFillerName, "page.html"};
    EXPECT_EQ(names, left);
    EXPECT_EQ(disk.OpenFilesUnder(), std::vector<std::string>{});
  }
}

TEST_F(SaveHtmlPageTest, APlaceThatCannotBeOpenedIsReportedAndKeptAsItWas) {
  const auto missing = folder_ / "missing" / "page.html";
  EXPECT_EQ(SaveHtmlPage(missing, "page"), Said(kCannotOpenHtmlFile, missing, "ファイルまたはフォルダがありません。"));
  std::filesystem::create_directory(folder_ / "taken.html");
  EXPECT_EQ(SaveHtmlPage(folder_ / "taken.html", "page"),
            Said(kCannotOpenHtmlFile, folder_ / "taken.html", "同じ名前のフォルダがあります。"));
  EXPECT_TRUE(std::filesystem::is_directory(folder_ / "taken.html"));
  EXPECT_EQ(SaveHtmlPage(folder_ / "", "page"), Said(kCannotOpenHtmlFile, folder_ / "", "同じ名前のフォルダがあります。"));
  // A new name in a folder the user may not write.
  const auto closed = folder_ / "closed";
  std::filesystem::create_directory(closed);
  ::chmod(folder_.c_str(), 0755);
  ::chmod(closed.c_str(), 0555);
  {
    platform::testing::AsOrdinaryUser user;
    if (!user.Binds()) GTEST_SKIP() << "root may not act as another user here";
    EXPECT_EQ(SaveHtmlPage(closed / "page.html", "page"),
              Said(kCannotOpenHtmlFile, closed / "page.html", "アクセスする権限がありません。"));
  }
  EXPECT_TRUE(std::filesystem::is_empty(closed));
  ::chmod(closed.c_str(), 0755);
}

}  // namespace
}  // namespace views
