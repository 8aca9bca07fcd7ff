// The two table windows offscreen: a horse shown from outside, the
// window fitted to its page, the scroll position over a redraw, the
// history box, the tool buttons' hooks, a failing page, and the HTML
// save dialog's file names.
#include "views/frame/display_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QTimer>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include "platform/gui/busy.h"
#include "platform/gui/folders.h"
#include "platform/gui/qt_text.h"
#include "platform/gui/test_application.h"
#include "platform/gui/wait_window.h"
#include "views/frame/testdata/frame_fakes.h"
#include "views/frame/testdata/mark_fixture.h"

namespace views {
namespace {

// Each test starts from the start-up settings and a mark folder written by the fixture.
class FrameWindows : public ::testing::Test {
 protected:
  FrameWindows() {
    settings_.SetStartupValues();
    marks_.WriteGeneric(3);
  }

  // Counts the pages drawn; throws while fail is set.
  PageRenderer Counting() {
    // The renderer draws a small square before it throws, so a failure happens partway through a
    // page rather than before any drawing.
    return [this](platform::Canvas& canvas, const platform::PageTransform&) {
      ++drawn_;
      canvas.brush.colour = 0x00FF00;
      canvas.FillRect({0, 0, 20, 20});
      if (fail_) throw std::runtime_error("page");
    };
  }

  // Members are initialised in declaration order, so the application exists before the wait window
  // and the test's windows are made.
  QApplication& application_ = platform::gui::TestApplication();  // before any widget
  platform::gui::AppSettings settings_;
  testing::FakeSource source_;
  testing::MarkFolder marks_;
  testing::RecordedMessages messages_;
  platform::gui::TWaitF wait_{"/nonexistent/wait.avi"};
  int drawn_ = 0;
  bool fail_ = false;
};

TEST_F(FrameWindows, AHorseIsShownWithItsCaptionHistoryAndPage) {
  TCrossDispF pedigree(settings_, source_, marks_.Path(), messages_);
  TCrossTblDispF crossTable(settings_, source_, marks_.Path(), messages_);
  // Before any horse is chosen, the caption is the window's kind and the name; choosing a horse
  // adds the horse's name in front.
  EXPECT_EQ(pedigree.windowTitle(), QStringLiteral("血統表 - Sorrelbrooke"));
  EXPECT_EQ(crossTable.windowTitle(), QStringLiteral("クロス馬集計表 - Sorrelbrooke"));
  EXPECT_FALSE(pedigree.isVisible());
  for (DisplayFrameWindow* window : std::initializer_list<DisplayFrameWindow*>{&pedigree, &crossTable}) {
    window->WaitF = &wait_;
    // The pedigree is built before SetHorse, as the main window's command expects.
    source_.BuildPedigree(101);
    window->SetHorse(101);
    window->ShowAgain();
    EXPECT_TRUE(window->isVisible());
    // After the draw, neither the wait window nor the busy cursor may remain.
    EXPECT_FALSE(wait_.isVisible());
    EXPECT_FALSE(platform::gui::IsBusy());
    EXPECT_EQ(window->ComboBox1->count(), 1);
    EXPECT_EQ(window->ComboBox1->currentText(), QStringLiteral("H101"));
  }
  EXPECT_EQ(pedigree.windowTitle(), QStringLiteral("H101 血統表 - Sorrelbrooke"));
  EXPECT_EQ(crossTable.windowTitle(), QStringLiteral("H101 クロス馬集計表 - Sorrelbrooke"));
  EXPECT_EQ(pedigree.Image1->size(), QSize(1180, 1790)) << "nine generations at start-up";
  EXPECT_EQ(crossTable.Image1->size(), QSize(670, 1764));
  EXPECT_EQ(pedigree.Image1->pixmap().size(), QSize(1180, 1790));
}

// Six generations: the client holds the page exactly, without scroll bars,
// and cannot grow; nine: a maximised window comes back, and is free.
TEST_F(FrameWindows, ThePedigreeWindowFitsTheSixGenerationPage) {
  TCrossDispF window(settings_, source_, marks_.Path(), messages_);
  window.SetHorse(101);
  // Working[0] set to 0 gives the page that is 690 wide, the width FitPage holds exactly.
  settings_.CrossOptions.Working[0] = 0;
  window.ShowAgain();
  QCoreApplication::processEvents();
  EXPECT_EQ(window.ScrollBox1->viewport()->size(), QSize(690, 468));
  EXPECT_EQ(window.maximumSize(), window.size());
  EXPECT_FALSE(window.ScrollBox1->verticalScrollBar()->isVisible());

  settings_.CrossOptions.Working[0] = 1;
  // The six-generation fit held the maximum size equal to the size, so it is lifted here or
  // maximising could not grow the window.
  window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);  // as the user's maximising finds it
  window.showMaximized();
  QCoreApplication::processEvents();
  ASSERT_TRUE(window.isMaximized());
  window.ShowAgain();
  QCoreApplication::processEvents();
  // The page grew from 690 to 1180 wide, so the maximised window is returned to its normal size
  // and left free.
  EXPECT_FALSE(window.isMaximized());
  EXPECT_EQ(window.maximumWidth(), QWIDGETSIZE_MAX);
  EXPECT_EQ(window.Image1->size(), QSize(1180, 1790));
  window.showMaximized();
  QCoreApplication::processEvents();
  window.ShowAgain();  // the page is 1180 wide already
  // The page width matches the image's width, so the window stays maximised.
  EXPECT_TRUE(window.isMaximized());

  settings_.CrossOptions.Working[0] = 0;
  window.ShowAgain();
  QCoreApplication::processEvents();
  // Going back to six generations fits the window exactly again, even after it has been free.
  EXPECT_EQ(window.ScrollBox1->viewport()->size(), QSize(690, 468));
  EXPECT_EQ(window.maximumSize(), window.size());
}

// The cross-horse table fits its width, holds it, and keeps the scroll
// position over a redraw; the pedigree table goes back to the top.
TEST_F(FrameWindows, ScrollPositionsOverARedraw) {
  TCrossTblDispF crossTable(settings_, source_, marks_.Path(), messages_);
  crossTable.SetHorse(101);
  crossTable.ShowAgain();
  QCoreApplication::processEvents();
  // 670 is the page width; the window's width is held as its maximum, with the vertical bar beside
  // the page.
  EXPECT_EQ(crossTable.ScrollBox1->viewport()->width(), 670);
  EXPECT_EQ(crossTable.maximumWidth(), crossTable.width());
  EXPECT_EQ(crossTable.ScrollBox1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  crossTable.ScrollBox1->verticalScrollBar()->setValue(500);
  crossTable.ShowAgain();
  EXPECT_EQ(crossTable.ScrollBox1->verticalScrollBar()->value(), 500);
  // A visible widget receives its resize event at once, so the bar policy changes without
  // processing events.
  crossTable.resize(crossTable.width() - 100, crossTable.height());
  EXPECT_EQ(crossTable.ScrollBox1->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded)
      << "narrower than the page: the horizontal bar comes back";

  TCrossDispF pedigree(settings_, source_, marks_.Path(), messages_);
  pedigree.SetHorse(101);
  pedigree.ShowAgain();
  QCoreApplication::processEvents();
  pedigree.ScrollBox1->verticalScrollBar()->setValue(300);
  pedigree.ShowAgain();
  // Unlike the cross table, the pedigree window resets the scroll position on every fit.
  EXPECT_EQ(pedigree.ScrollBox1->verticalScrollBar()->value(), 0);
}

TEST_F(FrameWindows, TheToolButtonsReachTheirHooksWithTheWindowsKind) {
  TCrossDispF pedigree(settings_, source_, marks_.Path(), messages_);
  TCrossTblDispF crossTable(settings_, source_, marks_.Path(), messages_);
  std::vector<std::string> calls;
  for (DisplayFrameWindow* window : std::initializer_list<DisplayFrameWindow*>{&pedigree, &crossTable}) {
    window->Print = [&](PrintKind kind) { calls.push_back("print " + std::to_string(kind)); };
    window->PrintPreview = [&](PrintKind kind) { calls.push_back("preview " + std::to_string(kind)); };
    window->SaveHtml = [&] { calls.push_back("html"); };
    window->RunOptionDialog = [&] { calls.push_back("options"); };
    window->SetHorse(101);
    window->ShowAgain();
  }
  // Only the pedigree window counts its draws, and only from here on, so drawn_ sees just the
  // redraw after its option click.
  pedigree.Model().SetPages(Counting(), Counting());
  for (DisplayFrameWindow* window : std::initializer_list<DisplayFrameWindow*>{&pedigree, &crossTable}) {
    window->PrintBtn->click();
    window->PrintPreveiwBtn->click();
    window->SaveHtmlBtn->click();
    window->OptionBtn->click();
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"print 0", "preview 0", "html", "options", "print 1", "preview 1", "html",
                                             "options"}));
  EXPECT_EQ(drawn_, 1) << "the page is drawn again after the option dialog";
  pedigree.CloseBtn->click();
  EXPECT_FALSE(pedigree.isVisible());
  // A hidden window still redraws after the option button, first with the hook still set and then
  // with it unset, bringing the count to 3.
  pedigree.OptionBtn->click();  // unset hooks do nothing but the redraw
  pedigree.RunOptionDialog = nullptr;
  pedigree.OptionBtn->click();
  EXPECT_EQ(drawn_, 3);
}

// The option button runs the window's own dialog, modal over the window
// and built from the horse shown, and redraws the page however it closes.
TEST_F(FrameWindows, TheOptionButtonRunsTheWindowsDialogThenRedraws) {
  TCrossDispF pedigree(settings_, source_, marks_.Path(), messages_);
  TCrossTblDispF crossTable(settings_, source_, marks_.Path(), messages_);
  pedigree.Model().SetPages(Counting(), Counting());
  crossTable.Model().SetPages(Counting());
  std::vector<QString> captions;
  for (DisplayFrameWindow* window : std::initializer_list<DisplayFrameWindow*>{&pedigree, &crossTable}) {
    window->SetHorse(101);
    window->ShowAgain();
    // The timer is queued before the click and fires inside the dialog's own event loop. It finds
    // the modal dialog there, checks its parent and rejects it.
    QTimer::singleShot(0, [&] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        captions.push_back(dialog->windowTitle());
        EXPECT_EQ(dialog->parentWidget(), window);
        dialog->reject();
      }
    });
    window->OptionBtn->click();
  }
  EXPECT_EQ(captions, (std::vector<QString>{QStringLiteral("血統表ｵﾌﾟｼｮﾝ - Sorrelbrooke"),
                                            QStringLiteral("ｸﾛｽ馬集計表ｵﾌﾟｼｮﾝ　- Sorrelbrooke")}));
  // Each window draws once when shown and once after its rejected dialog: 2 + 2 = 4.
  EXPECT_EQ(drawn_, 4);
}

TEST_F(FrameWindows, TheHistoryBoxPicksAndForgets) {
  TCrossDispF window(settings_, source_, marks_.Path(), messages_);
  window.Model().SetPages(Counting(), Counting());
  for (int id : {101, 102, 103}) {
    window.SetHorse(id);
    window.ShowAgain();
  }
  EXPECT_EQ(drawn_, 3);
  // The box's choice counts whatever made it (the mouse, the keys, a
  // screen reader), so it is made here as none of them in particular.
  window.ComboBox1->setCurrentIndex(2);
  EXPECT_EQ(drawn_, 4);
  EXPECT_EQ(window.Model().HorseId, 101);
  EXPECT_EQ(window.ComboBox1->itemText(0), QStringLiteral("H101"));
  EXPECT_EQ(window.ComboBox1->currentIndex(), 0);

  // Forgetting 101 removes it from the box and leaves no entry chosen, but the horse shown is
  // still 101.
  window.ForgetHorses({101});
  EXPECT_EQ(window.ComboBox1->currentIndex(), -1);
  EXPECT_EQ(window.ComboBox1->count(), 2);
  EXPECT_EQ(window.Model().HorseId, 101);
  window.ClearHistoryBox();
  // The box is rebuilt from the history list in the settings, so it only empties once that list
  // has been cleared.
  EXPECT_EQ(window.ComboBox1->count(), 2) << "the box mirrors the list, which the dialog empties";
  settings_.HorseHistory[platform::gui::PedigreeHistory].clear();
  window.ClearHistoryBox();
  EXPECT_EQ(window.ComboBox1->count(), 0);
}

TEST_F(FrameWindows, AFailingPageLeavesThePageBeforeAndNoWait) {
  TCrossTblDispF window(settings_, source_, marks_.Path(), messages_);
  window.WaitF = &wait_;
  window.Model().SetPages(Counting());
  window.SetHorse(101);
  window.ShowAgain();
  const qint64 before = window.Image1->pixmap().cacheKey();
  fail_ = true;
  // The renderer's exception leaves ShowAgain, and the wait window and busy cursor are still taken
  // down.
  EXPECT_THROW(window.ShowAgain(), std::runtime_error);
  EXPECT_FALSE(wait_.isVisible());
  EXPECT_FALSE(platform::gui::IsBusy());
  // The same pixmap cache key shows the page from before the failure is still displayed.
  EXPECT_EQ(window.Image1->pixmap().cacheKey(), before);
}

TEST(HtmlSaveDialog, StartsInTheDocumentsThenOffersTheLastFile) {
  platform::gui::TestApplication();
  HtmlSaveDialog dialog;
  std::vector<QString> starts;
  std::vector<QString> answers = {"/tmp/pedigree", "/tmp/table.htm", ""};
  // Ask stands in for the file dialog, returning the queued answers in order and recording each
  // starting point.
  dialog.Ask = [&](QWidget*, const QString& start) {
    starts.push_back(start);
    const QString answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  };
  // A name with no extension gets .html added, and an .htm name is kept as it is. An empty answer
  // gives nullopt and leaves the last file name in place.
  EXPECT_EQ(dialog.Execute(nullptr), std::filesystem::path("/tmp/pedigree.html"));
  EXPECT_EQ(dialog.Execute(nullptr), std::filesystem::path("/tmp/table.htm"));
  EXPECT_EQ(dialog.Execute(nullptr), std::nullopt);
  EXPECT_EQ(dialog.FileName(), std::filesystem::path("/tmp/table.htm"));
  ASSERT_EQ(starts.size(), 3u);
  // The documents folder, or the home folder where there is none: always
  // a folder, never a name for the file.
  EXPECT_TRUE(std::filesystem::is_directory(QFile::encodeName(starts[0]).toStdString()));
  // The second ask starts from the file chosen by the first.
  EXPECT_EQ(starts[1], QStringLiteral("/tmp/pedigree.html"));
  // The extension is judged from the file name alone, so a dot in a folder name does not count.
  EXPECT_EQ(WithHtmlExtension("/tmp/a.b/name"), std::filesystem::path("/tmp/a.b/name.html"));
}

TEST(HtmlSaveDialog, StartsFromTheHomeFolderWhenThereIsNoDocumentsFolder) {
  const std::filesystem::path documents = std::filesystem::temp_directory_path();
  const std::filesystem::path missing = documents / "no such documents folder";
  const std::filesystem::path home = "/home/user";
  const struct {
    std::filesystem::path last, documents, expected;
  } cases[] = {
      {"", documents, documents},
      {"", missing, home},
      {"", "", home},
      {"/tmp/page.html", missing, "/tmp/page.html"},
  };
  for (const auto& c : cases) {
    // The last file wins whenever there is one. Otherwise the documents folder is used if it
    // exists, and the home folder if it is missing or empty.
    EXPECT_EQ(HtmlDialogStart(c.last, c.documents, home), c.expected) << c.last << " " << c.documents;
  }
}

}  // namespace
}  // namespace views
