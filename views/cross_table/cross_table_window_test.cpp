// The cross-horse table window with its page and web page plugged in: the
// page drawn for the horse shown, and the HTML button's file written,
// cancelled, or refused with a message.
#include "views/cross_table/cross_table_window.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/gui/message_box.h"
#include "platform/gui/qt_text.h"
#include "platform/gui/test_application.h"
#include "platform/message_text.h"
#include "platform/text.h"
#include "views/colours/chef_de_race_list.h"
#include "views/frame/display_window.h"
#include "views/frame/html_save_dialog.h"
#include "views/frame/testdata/frame_fakes.h"
#include "views/frame/testdata/mark_fixture.h"
#include "views/html/html_page.h"

namespace views {
namespace {

class CrossTableWindowTest : public ::testing::Test {
 protected:
  // The folder made by mkdtemp is unique to each test and is removed by the destructor. The fake
  // dialog counts each time it asks and returns answer_, where an empty answer stands for a
  // cancel.
  CrossTableWindowTest() {
    settings_.SetStartupValues();
    marks_.WriteGeneric(3);
    // mkdtemp replaces the trailing XXXXXX in the buffer itself, so it needs the string's writable
    // data.
    std::string pattern = (std::filesystem::temp_directory_path() / "marebook-cross-html-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
    ConnectCrossTable(window_, settings_, source_, sdList_, dialog_);
    dialog_.Ask = [this](QWidget*, const QString&) {
      ++asked_;
      return answer_;
    };
  }
  ~CrossTableWindowTest() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  // The pedigree has to be in the source before the window takes the horse. FormShow then draws
  // the page.
  void ShowHorse(int id) {
    source_.BuildPedigree(id);
    window_.SetHorse(id);
    window_.Model().FormShow();
  }
  static std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  QApplication& application_ = platform::gui::TestApplication();  // before any widget
  platform::gui::AppSettings settings_;
  testing::FakeSource source_;
  testing::MarkFolder marks_;
  testing::RecordedMessages messages_;
  const ChefDeRaceList sdList_ = ChefDeRaceList::FromContents("");
  HtmlSaveDialog dialog_;
  // Members are built in declaration order, so the window comes after the settings, source, mark
  // folder and message recorder it is given.
  TCrossTblDispF window_{settings_, source_, marks_.Path(), messages_};
  std::filesystem::path folder_;
  QString answer_;
  int asked_ = 0;
};

TEST_F(CrossTableWindowTest, DrawsTheTableOfTheHorseShown) {
  ShowHorse(105);  // one main cross: sire 1 on both sides
  const QImage& page = window_.Model().PageBitmap;
  ASSERT_EQ(page.size(), QSize(670, 1764));
  // Masking with 0xFFFFFF drops the alpha byte, so black compares as 0.
  EXPECT_EQ(page.pixel(300, 86) & 0xFFFFFF, 0u) << "the line under row 1";
  EXPECT_EQ(page.pixel(300, 104) & 0xFFFFFF, 0xFFFFFFu) << "no row 2";
  EXPECT_EQ(page.pixel(10, 1000) & 0xFFFFFF, 0u) << "the table's frame";
}

TEST_F(CrossTableWindowTest, WritesTheWebPageOfTheHorseShownToTheChosenFile) {
  window_.SaveHtmlBtnClick();
  // The first click comes before any horse is shown.
  EXPECT_EQ(asked_, 0) << "no horse, no dialog";

  ShowHorse(105);
  const auto file = folder_ / "table.html";
  answer_ = platform::gui::ToQString(file.string());
  window_.SaveHtmlBtnClick();
  const std::string html = Read(file);
  EXPECT_NE(html.find(platform::Sjis("<title>クロス馬集計表 - H105</title>\r\n")), std::string::npos);
  EXPECT_NE(html.find(platform::Sjis("クロス馬種類 1</td>\r\n")), std::string::npos);

  // The file is overwritten with "kept", so a cancelled click that still wrote the page would show
  // up.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << "kept";
  answer_.clear();  // cancelled
  window_.SaveHtmlBtnClick();
  EXPECT_EQ(Read(file), "kept");
}

TEST_F(CrossTableWindowTest, AFileThatCannotBeWrittenIsReported) {
  ShowHorse(105);
  // The backend records each message box shown while it lives, instead of showing it.
  platform::gui::RecordingMessageBackend boxes;
  // The "missing" folder does not exist, so the file cannot be opened.
  answer_ = platform::gui::ToQString((folder_ / "missing" / "table.html").string());
  window_.SaveHtmlBtnClick();
  ASSERT_EQ(boxes.shown.size(), 1u);
  // The message joins the fixed text, the path and the system's reason with "\r".
  EXPECT_EQ(boxes.shown[0].text, platform::Sjis(kCannotOpenHtmlFile) + "\r" +
                                     platform::PathInText(folder_ / "missing" / "table.html") +
                                     platform::Sjis("\rファイルまたはフォルダがありません。"));
  EXPECT_EQ(boxes.shown[0].kind, platform::gui::MessageKind::Plain);
}

}  // namespace
}  // namespace views
