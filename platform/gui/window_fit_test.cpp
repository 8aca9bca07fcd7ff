// The sizing rule of the windows that show a page: fitted exactly where the
// screen has room, no larger than the room where it has not, with the room
// of the scroll bars that then show; and a window sized by it on a screen
// smaller than the window (the offscreen platform's 800 × 800 screen, less
// at a display scale, which the window-fit probes set).
#include "platform/gui/window_fit.h"

#include <gtest/gtest.h>

#include <QScreen>
#include <QScrollArea>
#include <QWidget>

#include "platform/gui/test_application.h"

namespace platform::gui {
namespace {

constexpr int kFree = QWIDGETSIZE_MAX;

// The six-generation pedigree in its frame window: a 48-pixel tool bar and
// a scroll box with a 1-pixel frame and 15-pixel bars.
const PageFrame kPedigree{{690, 468}, {2, 50}, {15, 15}};
// The evaluation sheet: a page taller than most screens.
const PageFrame kSheet{{670, 964}, {2, 50}, {15, 15}};

TEST(SizeForPage, TheWholePageFitsExactlyWhereTheScreenHasRoom) {
  struct Case {
    const char* what;
    QSize room;
    QSize open;
    QSize maximum;
  };
  const Case cases[] = {
      {"room for it", {1280, 700}, {692, 518}, {692, 518}},
      {"room to the pixel", {692, 518}, {692, 518}, {692, 518}},
      {"a pixel too low: the vertical bar, and its width across", {1280, 517}, {707, 517}, {707, 518}},
      {"too narrow: the horizontal bar, and its height down", {691, 700}, {691, 533}, {692, 533}},
      {"too narrow, and the horizontal bar makes it too low", {650, 525}, {650, 525}, {707, 533}},
      {"too low, and the vertical bar makes it too narrow", {700, 400}, {700, 400}, {707, 533}},
  };
  for (const Case& c : cases) {
    const WindowSize size = SizeForPage(kPedigree, PageFit::Whole, {300, 300}, c.room);
    EXPECT_EQ(size.open, c.open) << c.what;
    EXPECT_EQ(size.maximum, c.maximum) << c.what;
  }
}

TEST(SizeForPage, AWidthFittedWindowKeepsItsHeightWithinTheScreen) {
  struct Case {
    const char* what;
    PageFit fit;
    QSize current;
    QSize room;
    QSize open;
    QSize maximum;
  };
  const Case cases[] = {
      {"the page taller than the window: the vertical bar beside it", PageFit::Width, {634, 451}, {1280, 700},
       {687, 451}, {687, kFree}},
      {"a window taller than the screen comes down to it", PageFit::Width, {634, 900}, {1280, 700}, {687, 700},
       {687, kFree}},
      {"a page the window holds whole needs no bar", PageFit::Width, {634, 1100}, {1280, 1200}, {672, 1100},
       {672, kFree}},
      {"a screen narrower than the page: the horizontal bar", PageFit::Width, {634, 451}, {600, 700}, {600, 451},
       {687, kFree}},
      {"opened across, held nowhere", PageFit::Across, {634, 451}, {1280, 700}, {687, 451}, {kFree, kFree}},
  };
  for (const Case& c : cases) {
    const WindowSize size = SizeForPage(kSheet, c.fit, c.current, c.room);
    EXPECT_EQ(size.open, c.open) << c.what;
    EXPECT_EQ(size.maximum, c.maximum) << c.what;
  }
}

TEST(SizeForPage, AFreeWindowKeepsItsSizeWithinTheScreen) {
  EXPECT_EQ(SizeForPage(kPedigree, PageFit::Free, {669, 469}, {1280, 700}).open, QSize(669, 469));
  EXPECT_EQ(SizeForPage(kPedigree, PageFit::Free, {669, 469}, {600, 400}).open, QSize(600, 400));
  EXPECT_EQ(SizeForPage(kPedigree, PageFit::Free, {669, 469}, {600, 400}).maximum, QSize(kFree, kFree));
  EXPECT_EQ(SizeForPage(kPedigree, PageFit::Free, {669, 469}, {0, -5}).open, QSize(1, 1)) << "never empty";
}

// A window that shows a page larger than the screen: it opens no larger
// than the screen, moved inside it, with the bars it needs and its limit
// where the page would fit.
TEST(FitWindow, AWindowLargerThanTheScreenOpensInsideIt) {
  TestApplication();
  QWidget window(nullptr, Qt::Window);
  auto* box = new QScrollArea(&window);
  box->setWidgetResizable(false);
  auto* page = new QWidget;
  page->resize(1180, 1790);
  box->setWidget(page);
  window.move(300, 250);
  window.show();
  const PageFrame frame = FrameAround(*box, page->size(), {0, 0});
  FitWindow(window, frame, PageFit::Whole);

  const QRect area = window.screen()->availableGeometry();
  EXPECT_TRUE(area.contains(window.frameGeometry())) << "within the screen, frame and all";
  EXPECT_EQ(window.size(), ClientRoom(window));
  EXPECT_EQ(window.maximumSize(), page->size() + frame.beside + frame.bars) << "both bars show";
  EXPECT_EQ(window.baseSize(), window.size()) << "the size given is one the window manager keeps";
  EXPECT_GT(window.minimumWidth(), 0) << "a base size would stand for the smallest size otherwise";

  window.resize(100, 100);
  window.move(area.right() - 50, area.bottom() - 50);
  KeepWithinScreen(window);
  EXPECT_TRUE(area.contains(window.frameGeometry())) << "a window moved out comes back when it opens";
}

}  // namespace
}  // namespace platform::gui
