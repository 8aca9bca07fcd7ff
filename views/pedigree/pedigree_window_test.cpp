// The pedigree window with its pages plugged in, offscreen: the real page
// in the page bitmap at six and nine generations, and the HTML button
// writing the horse's page or saying it could not.
#include "views/pedigree/pedigree_window.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <fstream>
#include <iterator>

#include "platform/gui/message_box.h"
#include "platform/gui/test_application.h"
#include "platform/message_text.h"
#include "platform/paradox_test_support.h"
#include "platform/text.h"
#include "views/frame/testdata/frame_fakes.h"
#include "views/frame/testdata/mark_fixture.h"

namespace views {
namespace {

using platform::gui::CrossOptionWord;

// Members are built in declaration order, so the window exists before `pages_` plugs its callbacks
// into it, and the settings get their start-up values only after every member is built.
class PedigreeWindow : public ::testing::Test {
 protected:
  PedigreeWindow() { settings_.SetStartupValues(); }

  // Building the pedigree in the fake source before setting the horse lets ShowAgain redraw the
  // page bitmap from that horse.
  void Show(int id) {
    source_.BuildPedigree(id);
    window_.SetHorse(id);
    window_.ShowAgain();
  }
  // The alpha byte is masked off, so black compares as 0 and white as 0xFFFFFF.
  QRgb Pixel(int x, int y) { return window_.Model().PageBitmap.pixel(x, y) & 0xFFFFFF; }

  QApplication& application_ = platform::gui::TestApplication();  // before any widget
  platform::gui::AppSettings settings_;
  testing::FakeSource source_;
  testing::MarkFolder marks_;
  testing::RecordedMessages messages_;
  TCrossDispF window_{settings_, source_, marks_.Path(), messages_};
  const ChefDeRaceList sdList_ = ChefDeRaceList::FromContents("");
  platform::paradox::testing::ScratchFolder folder_;
  PedigreeWindowPages pages_{window_, settings_, source_, sdList_};
};

// Under the start-up options the first page is the 1180 by 1790 nine-generation page.
TEST_F(PedigreeWindow, DrawsTheRealPageAtNineAndSixGenerations) {
  marks_.WriteGeneric(3);
  Show(101);
  ASSERT_EQ(window_.Model().PageBitmap.size(), QSize(1180, 1790));
  EXPECT_EQ(Pixel(1170, 900), 0u);  // the bracket's frame
  EXPECT_EQ(Pixel(515, 900), 0xFFFFFFu);
  EXPECT_EQ(Pixel(517, 900), 0u);  // the double line

  // Changing the working option alone does not redraw, so FormShow is called to rebuild the bitmap
  // at 690 by 468.
  settings_.CrossOptions.Working[CrossOptionWord::Generations] = platform::gui::SixGenerations;
  window_.Model().FormShow();
  ASSERT_EQ(window_.Model().PageBitmap.size(), QSize(690, 468));
  EXPECT_EQ(Pixel(126, 300), 0u);
  EXPECT_EQ(Pixel(300, 234), 0u);
}

TEST_F(PedigreeWindow, SavesTheWebPageOfTheHorseShown) {
  platform::gui::RecordingMessageBackend boxes;
  std::filesystem::path answer;
  // The stubbed question returns whatever `answer` holds at each click, so one stub serves all
  // three saves.
  window_.SaveDialog1().Ask = [&answer](QWidget*, const QString&) {
    return QString::fromStdString(answer.string());
  };
  answer = folder_.Path() / "page.html";
  // SaveHtml returns before opening the dialog, so no file appears.
  window_.SaveHtmlBtnClick();  // no horse yet: nothing asked, nothing written
  EXPECT_FALSE(std::filesystem::exists(answer));

  Show(101);
  window_.SaveHtmlBtnClick();
  std::ifstream in(answer, std::ios::binary);
  const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The page is read back as raw bytes, so the expected title is converted to CP932 with Sjis
  // before the search.
  EXPECT_NE(page.find(platform::Sjis("<title>９代血統表 - H101</title>\r\n")), std::string::npos);
  EXPECT_TRUE(boxes.shown.empty());

  // A folder that does not exist makes the write fail, which gives one box with the path and its
  // reason.
  answer = folder_.Path() / "missing" / "page.html";
  window_.SaveHtmlBtnClick();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, platform::Sjis("ﾌｧｲﾙが開けません。\r") + platform::PathInText(answer) +
                                     platform::Sjis("\rファイルまたはフォルダがありません。"));
}

}  // namespace
}  // namespace views
