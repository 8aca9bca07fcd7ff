// The preview's layout and drawing, and print jobs on a fake printer:
// page counts and ranges of the pick-up list, copies and collation, the
// target rectangle, and the failures that must not print.
#include "views/print/print_preview_model.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "platform/gui/app_settings.h"
#include "platform/gui/fake_printer.h"
#include "platform/gui/message_box.h"
#include "platform/gui/print_dialog.h"
#include "platform/gui/raster_canvas.h"
#include "platform/gui/test_application.h"
#include "platform/gui/wait_window.h"
#include "platform/text.h"
#include "views/print/fake_page_test_support.h"

namespace views {
namespace {

using platform::gui::FakePrintDialog;
using platform::gui::FakePrinter;
using platform::gui::PrintDialogState;
using platform::gui::PrintRange;
using Strings = std::vector<std::string>;

// Each margin is a percentage of the page's side, in the order left, top, right, bottom. For
// example, 4% of 4960 is 198.4, which truncates to the 198 that PrintTargetTest expects.
constexpr PrintMarginValues kDefaultMargins = {4, 4, 4, 4};

TEST(PreviewLayoutTest, FollowsThePrintableAreaAndTheMargins) {
  struct Case {
    PrintMarginValues margins;
    int lineLeft, lineTop, lineRight, lineBottom;
    platform::Rect image;
  };
  // The margin lines are the paper's edges moved in by the truncated percentage: 71 + 341 × 4 /
  // 100 = 84.64 gives 84, and 412 − 13.64 = 398.36 gives 398. The image starts one pixel past the
  // left and top lines. Its size is the paper's side times the percentage that remains, truncated:
  // 341 × 0.92 = 313.72 gives 313.
  const Case cases[] = {
      {{4, 4, 4, 4}, 84, 80, 398, 524, {85, 81, 85 + 313, 81 + 444}},
      {{0, 0, 0, 0}, 71, 61, 412, 544, {72, 62, 72 + 341, 62 + 483}},  // one pixel inside the corner
      {{40, 40, 40, 40}, 207, 254, 275, 350, {208, 255, 208 + 68, 255 + 96}},
      {{10, 0, 30, 5}, 105, 61, 309, 519, {106, 62, 106 + 204, 62 + 458}},
  };
  for (const Case& c : cases) {
    // Every case uses the same portrait page and client, so the paper rectangle checked below is
    // the same whatever the margins.
    const PreviewLayout layout = LayOutPreview(4960, 7016, 484, 557, 48, c.margins);
    SCOPED_TRACE(c.margins[0]);
    EXPECT_TRUE(layout.valid);
    // AW 459, AH 483: the paper is as high as the area and centred below the panel.
    EXPECT_EQ(layout.paper, (platform::Rect{71, 61, 71 + 341, 61 + 483}));
    EXPECT_EQ(layout.marginLeft, c.lineLeft);
    EXPECT_EQ(layout.marginTop, c.lineTop);
    EXPECT_EQ(layout.marginRight, c.lineRight);
    EXPECT_EQ(layout.marginBottom, c.lineBottom);
    EXPECT_EQ(layout.image, c.image);
  }
  // A landscape page is as wide as the area instead.
  const PreviewLayout wide = LayOutPreview(7016, 4960, 484, 557, 48, kDefaultMargins);
  // 459 × 4960 / 7016 = 324.49 gives a height of 324. The paper is centred across (484 − 459) / 2
  // = 12.5, giving 12, and down within the area's 483 rows from 61, so 61 + 79.5 gives 140.
  EXPECT_EQ(wide.paper, (platform::Rect{12, 140, 12 + 459, 140 + 324}));
}

// A page size of zero or below makes the layout invalid, but a client too small for a page still
// yields a valid layout with an image clamped to one pixel.
TEST(PreviewLayoutTest, NeverDividesByZeroNorGoesNegative) {
  // No printer: nothing is laid out.
  EXPECT_FALSE(LayOutPreview(0, 0, 484, 557, 48, kDefaultMargins).valid);
  EXPECT_FALSE(LayOutPreview(4960, -1, 484, 557, 48, kDefaultMargins).valid);
  // A client no higher than its panel, or no wider than a few pixels.
  for (const auto& [width, height] : {std::pair{484, 48}, std::pair{484, 20}, std::pair{0, 0}, std::pair{3, 557}}) {
    // Client heights of 48 and 20 leave no room under the 48-pixel panel, and a width of 3 leaves
    // almost none across.
    const PreviewLayout layout = LayOutPreview(4960, 7016, width, height, 48, kDefaultMargins);
    EXPECT_TRUE(layout.valid);
    EXPECT_GE(layout.paper.Width(), 0);
    EXPECT_GE(layout.paper.Height(), 0);
    // The 1 × 1 image is what these degenerate sizes clamp to, so a later draw never gets a zero
    // or negative size.
    EXPECT_EQ(layout.image.Width(), 1);
    EXPECT_EQ(layout.image.Height(), 1);
  }
}

TEST(PrintTargetTest, IsThePrintablePageLessTheMargins) {
  const PrintTarget a = PrintTargetFor(4960, 7016, kDefaultMargins);
  // At 4% margins, 4960 × 0.92 = 4563.2 gives 4563, and 7016 × 0.92 = 6454.72 gives 6454. Origin
  // and size are each truncated on their own, not derived from one another.
  EXPECT_EQ((std::array{a.x0, a.y0, a.width, a.height}), (std::array{198, 280, 4563, 6454}));
  const PrintTarget b = PrintTargetFor(2480, 3508, kDefaultMargins);
  EXPECT_EQ((std::array{b.x0, b.y0, b.width, b.height}), (std::array{99, 140, 2281, 3227}));
  const PrintTarget c = PrintTargetFor(2480, 3508, {40, 0, 40, 0});
  // A left and right margin of 40% leave 20% of 2480, which is 496 pixels starting at 992. Zero
  // top and bottom margins give the whole height.
  EXPECT_EQ((std::array{c.x0, c.y0, c.width, c.height}), (std::array{992, 0, 496, 3508}));
}

TEST(PrintTargetTest, PickUpPagesHoldTenEntries) {
  // The count is the entries divided by ten, rounded up, with at least one page even for an empty
  // list: 25 entries give 3 and 30 give 3.
  for (const auto& [entries, pages] : {std::pair{0, 1}, {1, 1}, {10, 1}, {11, 2}, {25, 3}, {30, 3}, {31, 4}})
    EXPECT_EQ(PickUpPageCount(entries), pages) << entries;
}

class PrintPreviewModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The application object has to exist before the settings and the fixture's widgets are used.
    platform::gui::TestApplication();
    settings.SetStartupValues();
  }

  // Prints kind with the dialog answered by answer.
  void PrintWith(int kind, std::function<bool(PrintDialogState&)> answer) {
    // A null answer is passed through unchanged; the tests that use one rely on the fake dialog's
    // own default reply.
    dialog.answer = std::move(answer);
    model.Kind = kind;
    model.PrintBtnClick();
  }

  platform::gui::AppSettings settings;
  FakePrinter printer;
  FakePrintDialog dialog;
  // It is built from the three members declared above it, so this declaration must stay after them
  // for them to be constructed first.
  PrintPreviewModel model{settings, printer, dialog};
  platform::gui::RecordingMessageBackend messages;
};

TEST_F(PrintPreviewModelTest, PreviewDrawsThePageInsideTheMargins) {
  FakePage pedigree;
  FakePage crossTable;
  model.SetPageSource(kPrintPedigree, &pedigree);
  model.SetPageSource(kPrintCrossTable, &crossTable);

  ASSERT_TRUE(model.RenderPreview(kPrintPedigree, 484, 557, 48));
  EXPECT_EQ(model.Kind, kPrintPedigree);
  ASSERT_EQ(pedigree.calls.size(), 1u);
  // The page gets the image's own size, 313 × 444 from the 4% layout, with its origin at the
  // image's corner.
  EXPECT_EQ((std::array{pedigree.calls[0].width, pedigree.calls[0].height, pedigree.calls[0].x0, pedigree.calls[0].y0}),
            (std::array{313, 444, 0, 0}));
  // The preview bitmap is exactly the layout's image size.
  EXPECT_EQ(model.PreviewBitmap().size(), QSize(313, 444));
  platform::Bitmap bitmap = platform::gui::FromQImage(model.PreviewBitmap());
  EXPECT_EQ(bitmap.Pixel(100, 0), platform::kBlack);  // the frame's top line
  EXPECT_EQ(bitmap.Pixel(100, 1), platform::kWhite);

  // The cross-horse table sits under a white band of 20 pixels.
  ASSERT_TRUE(model.RenderPreview(kPrintCrossTable, 484, 557, 48));
  ASSERT_EQ(crossTable.calls.size(), 1u);
  // The band takes 20 rows off the top, so the page is given 444 − 20 = 424 rows and starts at y =
  // 20.
  EXPECT_EQ((std::array{crossTable.calls[0].width, crossTable.calls[0].height, crossTable.calls[0].x0,
                        crossTable.calls[0].y0}),
            (std::array{313, 424, 0, 20}));
  bitmap = platform::gui::FromQImage(model.PreviewBitmap());
  // Every pixel of the band is checked, so the page must not draw into it.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < bitmap.Width(); ++x) ASSERT_EQ(bitmap.Pixel(x, y), platform::kWhite) << x << "," << y;
  EXPECT_EQ(bitmap.Pixel(100, 20), platform::kBlack);
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(PrintPreviewModelTest, PreviewDrawsNothingWhereThereIsNoRoom) {
  FakePage pickUp;
  FakePage sheet;
  model.SetPageSource(kPrintPickUp, &pickUp);
  model.SetPageSource(kPrintEvalSheet, &sheet);
  // Margins 40 in a small client leave an image 19 pixels high: no room
  // for the pick-up page under its band.
  settings.PrintMargins = {40, 40, 40, 40};
  // With 40% margins in a 200 × 148 client the image is 19 rows high, one less than the band, so
  // the pick-up page is skipped instead of being given a negative height.
  ASSERT_TRUE(model.RenderPreview(kPrintPickUp, 200, 148, 48));
  EXPECT_LT(model.Layout().image.Height(), kPreviewBand);
  EXPECT_TRUE(pickUp.calls.empty());
  // A kind without a band still draws in the same image, and one that is no
  // kind at all previews a white image.
  ASSERT_TRUE(model.RenderPreview(kPrintEvalSheet, 200, 148, 48));
  EXPECT_EQ(sheet.calls.size(), 1u);
  // Kind 7 has no page source; the bitmap still takes the 40% layout's 68 × 96 image and stays
  // white.
  ASSERT_TRUE(model.RenderPreview(7, 484, 557, 48));
  EXPECT_EQ(model.PreviewBitmap().size(), QSize(68, 96));
  EXPECT_EQ(model.PreviewBitmap().pixelColor(10, 10), QColor(Qt::white));
}

TEST_F(PrintPreviewModelTest, WithoutAPrinterNothingIsLaidOutNorPrinted) {
  FakePage page(&printer.log);
  model.SetPageSource(kPrintPedigree, &page);
  // A page size of 0 × 0 is the case the layout tests treat as no printer.
  printer.SetPageSize(0, 0);
  EXPECT_FALSE(model.RenderPreview(kPrintPedigree, 484, 557, 48));
  EXPECT_FALSE(model.Layout().valid);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, platform::Sjis(kNoPrinterMessage));

  // Printing without a printer shows a second message and neither opens a document nor draws the
  // page.
  PrintWith(kPrintPedigree, nullptr);
  EXPECT_TRUE(printer.log.empty());
  EXPECT_EQ(messages.shown.size(), 2u);
  EXPECT_TRUE(page.calls.empty());
}

// One print job of the pick-up list. The fields give the dialog's answer and the printer's ability
// to make copies, together with the expected log and copy count.
struct PickUpCase {
  const char* name;
  int entries;
  int copies;
  bool collate;
  PrintRange range;
  int from, to;
  bool printerMakesCopies;
  Strings log;        // what the printer and the page saw
  int printerCopies;  // the printer's count after the job
};

class PickUpPrintTest : public PrintPreviewModelTest, public ::testing::WithParamInterface<PickUpCase> {};

TEST_P(PickUpPrintTest, PrintsThePagesAsTheDialogSays) {
  const PickUpCase& c = GetParam();
  // The page logs into the printer's own log, so the expected strings interleave document calls
  // with the pages that were drawn.
  FakePage list(&printer.log, c.entries);
  list.SetCurrentPage(0);
  model.SetPageSource(kPrintPickUp, &list);
  printer.makesCopies = c.printerMakesCopies;
  // Starting at 3 shows that each job sets the printer's count again, to 1 or 2, and does not
  // inherit it.
  printer.SetCopies(3);  // left behind by an earlier job
  dialog.Range = c.range;
  PrintWith(kPrintPickUp, [&c](PrintDialogState& state) {
    state.Copies = c.copies;
    state.Collate = c.collate;
    // The page numbers are only filled in for a range, so an all-pages case leaves the dialog's
    // own values in place.
    if (c.range == PrintRange::PageNumbers) {
      state.FromPage = c.from;
      state.ToPage = c.to;
    }
    return true;
  });
  EXPECT_EQ(printer.log, c.log);
  EXPECT_EQ(printer.Copies(), c.printerCopies);
  EXPECT_EQ(printer.Title(), "Sorrelbrooke");
  // The list's current page is used during printing and must be back at 0 once the job ends.
  EXPECT_EQ(list.CurrentPage(), 0);
  // Every drawn page gets the same target as PrintTargetFor(4960, 7016) at 4% margins.
  for (const FakePage::Call& call : list.calls)
    EXPECT_EQ((std::array{call.width, call.height, call.x0, call.y0}), (std::array{4563, 6454, 198, 280}));
  EXPECT_TRUE(messages.shown.empty());
}

// This is the log for a single page printed once: one document with a count of one.
const Strings kOnePage = {"BeginDoc Sorrelbrooke copies 1", "Page 0", "EndDoc"};

INSTANTIATE_TEST_SUITE_P(
    Cases, PickUpPrintTest,
    ::testing::Values(
        PickUpCase{"EmptyListPrintsOnePage", 0, 1, true, PrintRange::AllPages, 0, 0, true, kOnePage, 1},
        PickUpCase{"TenEntriesAreOnePage", 10, 1, true, PrintRange::AllPages, 0, 0, true, kOnePage, 1},
        PickUpCase{"ElevenEntriesAreTwoPages", 11, 1, false, PrintRange::AllPages, 0, 0, true,
                   {"BeginDoc Sorrelbrooke copies 1", "Page 0", "NewPage", "Page 1", "EndDoc"}, 1},
        PickUpCase{"RangeOfTheSecondPageStartsOnTheFirstSheet", 25, 1, true, PrintRange::PageNumbers, 2, 2, true,
                   {"BeginDoc Sorrelbrooke copies 1", "Page 1", "EndDoc"}, 1},
        PickUpCase{"CollatedCopiesAreRepeatedByTheProgramAlone", 15, 2, true, PrintRange::AllPages, 0, 0, true,
                   {"BeginDoc Sorrelbrooke copies 1", "Page 0", "NewPage", "Page 1", "NewPage", "Page 0", "NewPage",
                    "Page 1", "EndDoc"},
                   1},
        PickUpCase{"UncollatedCopiesAreThePrinters", 15, 2, false, PrintRange::AllPages, 0, 0, true,
                   {"BeginDoc Sorrelbrooke copies 2", "Page 0", "NewPage", "Page 1", "EndDoc"}, 2},
        PickUpCase{"NoCopiesMeansOne", 15, 0, false, PrintRange::AllPages, 0, 0, true,
                   {"BeginDoc Sorrelbrooke copies 1", "Page 0", "NewPage", "Page 1", "EndDoc"}, 1},
        PickUpCase{"AFileGetsEveryCopyCollated", 15, 2, true, PrintRange::AllPages, 0, 0, false,
                   {"BeginDoc Sorrelbrooke copies 1", "Page 0", "NewPage", "Page 1", "NewPage", "Page 0", "NewPage",
                    "Page 1", "EndDoc"},
                   1},
        PickUpCase{"AFileGetsEveryCopyUncollated", 15, 2, false, PrintRange::PageNumbers, 1, 2, false,
                   {"BeginDoc Sorrelbrooke copies 1", "Page 0", "NewPage", "Page 0", "NewPage", "Page 1", "NewPage",
                    "Page 1", "EndDoc"},
                   1}),
    [](const ::testing::TestParamInfo<PickUpCase>& info) { return std::string(info.param.name); });

// 25 entries give three pages, so the dialog should offer pages 1 to 3.
TEST_F(PrintPreviewModelTest, TheDialogOffersThePickUpListsPages) {
  FakePage list(&printer.log, 25);
  model.SetPageSource(kPrintPickUp, &list);
  dialog.Collate = false;
  PrintWith(kPrintPickUp, [](PrintDialogState&) { return false; });  // cancelled
  ASSERT_EQ(dialog.shown.size(), 1u);
  const PrintDialogState& shown = dialog.shown[0];
  EXPECT_TRUE(shown.PageNumbers);
  // Both the range and the selection start as the whole list.
  EXPECT_EQ((std::array{shown.MinPage, shown.FromPage, shown.MaxPage, shown.ToPage}), (std::array{1, 1, 3, 3}));
  // Collate shows as true even though the dialog's own value was set to false before the print, so
  // the model sets it.
  EXPECT_TRUE(shown.Collate);
  // Cancel prints nothing and leaves the shown page alone.
  EXPECT_TRUE(printer.log.empty());
  EXPECT_TRUE(list.calls.empty());

  // The other kinds offer no page numbers.
  FakePage sheet(&printer.log);
  model.SetPageSource(kPrintEvalSheet, &sheet);
  PrintWith(kPrintEvalSheet, [](PrintDialogState&) { return false; });
  EXPECT_FALSE(dialog.shown[1].PageNumbers);
}

// A single-page kind sends its copies to the printer and draws the page only once.
TEST_F(PrintPreviewModelTest, SinglePagesGoOnceWithThePrintersCopies) {
  FakePage pedigree(&printer.log);
  model.SetPageSource(kPrintPedigree, &pedigree);
  PrintWith(kPrintPedigree, [](PrintDialogState& state) {
    state.Copies = 3;
    return true;
  });
  EXPECT_EQ(printer.log, (Strings{"BeginDoc Sorrelbrooke copies 3", "Page 0", "EndDoc"}));
  ASSERT_EQ(pedigree.calls.size(), 1u);
  EXPECT_EQ((std::array{pedigree.calls[0].width, pedigree.calls[0].height, pedigree.calls[0].x0, pedigree.calls[0].y0}),
            (std::array{4563, 6454, 198, 280}));

  // A file takes one document: the program repeats the page.
  printer.log.clear();
  // When the printer cannot make copies, the document is opened with a count of 1 and the page is
  // drawn once per copy, with a page break between copies.
  printer.makesCopies = false;
  PrintWith(kPrintPedigree, [](PrintDialogState& state) {
    state.Copies = 2;
    return true;
  });
  EXPECT_EQ(printer.log, (Strings{"BeginDoc Sorrelbrooke copies 1", "Page 0", "NewPage", "Page 0", "EndDoc"}));

  // A kind with no page prints an empty document.
  printer.log.clear();
  printer.makesCopies = true;
  // Kind 9 has no page source, so the document opens and closes empty; the count of 2 matches the
  // one the previous answer set.
  PrintWith(9, nullptr);
  EXPECT_EQ(printer.log, (Strings{"BeginDoc Sorrelbrooke copies 2", "EndDoc"}));
}

// The list starts on page 2 and fails while drawing its second page.
TEST_F(PrintPreviewModelTest, APageThatFailsWithdrawsTheJobAndSaysSoOnce) {
  FakePage list(&printer.log, 25);
  list.SetCurrentPage(2);
  list.failOnPage = 1;
  model.SetPageSource(kPrintPickUp, &list);
  PrintWith(kPrintPickUp, nullptr);
  // Page 1 is logged before the failure, and after it the job is aborted, not ended.
  EXPECT_EQ(printer.log, (Strings{"BeginDoc Sorrelbrooke copies 1", "Page 0", "NewPage", "Page 1", "Abort"}));
  EXPECT_FALSE(printer.Printing());
  // The current page is restored even on the failure path.
  EXPECT_EQ(list.CurrentPage(), 2);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, platform::Sjis(kPrintFailedMessage) + "\rdamaged mark file");
  EXPECT_EQ(messages.shown[0].kind, platform::gui::MessageKind::Error);
}

TEST_F(PrintPreviewModelTest, APrinterThatFailsIsReported) {
  FakePage sheet(&printer.log);
  model.SetPageSource(kPrintEvalSheet, &sheet);
  // A failure to begin the job stops it before any page is drawn.
  printer.failBegin = true;
  printer.failure = "queue stopped";
  PrintWith(kPrintEvalSheet, nullptr);
  EXPECT_TRUE(sheet.calls.empty());
  printer.failBegin = false;
  // A failure at the end comes after the page has been drawn, so the count of drawn pages rises to
  // 1.
  printer.failEnd = true;
  PrintWith(kPrintEvalSheet, nullptr);
  EXPECT_EQ(sheet.calls.size(), 1u);
  // A destination that cannot be reached is said before the dialog.
  printer.failEnd = false;
  // An unreachable destination is reported without the dialog opening: the shown count stays at 2
  // and nothing is drawn.
  printer.unreachable = true;
  PrintWith(kPrintEvalSheet, nullptr);
  // All three failures report the printer's one failure text after the common message.
  EXPECT_EQ(dialog.shown.size(), 2u);
  EXPECT_EQ(sheet.calls.size(), 1u);
  ASSERT_EQ(messages.shown.size(), 3u);
  for (const auto& shown : messages.shown)
    EXPECT_EQ(shown.text, platform::Sjis(kPrintFailedMessage) + "\rqueue stopped");
}

// While a job is drawn and sent the busy cursor is on and the wait window
// shows, counting the pages of a job of several; both go on every path,
// before a failure is said.
TEST_F(PrintPreviewModelTest, AJobShowsTheWaitWindowUntilItEndsHoweverItEnds) {
  // A wait window is built from a path that does not exist.
  platform::gui::TWaitF wait("/nonexistent/wait.avi");
  model.WaitF = &wait;
  // This page wraps a 25-entry fake page and records, at each draw, whether the cursor is busy,
  // whether the wait window is visible, and what its caption and first label say.
  struct WatchedPage final : public PageSource {
    void RenderPage(platform::Canvas& canvas, int width, int height, int x0, int y0) override {
      busyWhileDrawn = platform::gui::IsBusy();
      waitShown = wait->isVisible();
      caption = wait->windowTitle().toStdString();
      // One line is recorded per drawn page, so this list shows the label as each of the three
      // pages began.
      linesWhileDrawn.push_back(wait->Label1()->text().toStdString());
      inner.RenderPage(canvas, width, height, x0, y0);
    }
    int EntryCount() const override { return inner.EntryCount(); }
    int CurrentPage() const override { return inner.CurrentPage(); }
    void SetCurrentPage(int page) override { inner.SetCurrentPage(page); }
    FakePage inner{nullptr, 25};
    platform::gui::TWaitF* wait = nullptr;
    bool busyWhileDrawn = false;
    bool waitShown = false;
    std::string caption;
    Strings linesWhileDrawn;
  } page;
  // The wait window is known only here, after the model has been given it, which is why the
  // pointer starts as null.
  page.wait = &wait;
  model.SetPageSource(kPrintPickUp, &page);
  // This is true only once both the busy cursor and the wait window are gone.
  auto released = [&] { return !platform::gui::IsBusy() && !wait.isVisible(); };

  PrintWith(kPrintPickUp, nullptr);
  EXPECT_TRUE(page.busyWhileDrawn);
  EXPECT_TRUE(page.waitShown);
  EXPECT_EQ(page.caption, kPrintingCaption);
  EXPECT_TRUE(released());
  // The first page has no count yet. Each later page shows how many of the three are already
  // drawn, and after the last page the label switches to a sending line at 3/3.
  EXPECT_EQ(page.linesWhileDrawn, (Strings{"印刷しています", "印刷しています（1/3ページ）", "印刷しています（2/3ページ）"}));
  EXPECT_EQ(wait.Label1()->text().toStdString(), "送信しています（3/3ページ）");
  EXPECT_TRUE(messages.shown.empty());

  // One page: no count.
  page.linesWhileDrawn.clear();
  // Page 2 alone is a one-page job, so the label never gains a count.
  PrintWith(kPrintPickUp, [](PrintDialogState& state) {
    state.Range = PrintRange::PageNumbers;
    state.FromPage = state.ToPage = 2;
    return true;
  });
  EXPECT_EQ(page.linesWhileDrawn, Strings{kPrintingLine});
  EXPECT_EQ(wait.Label1()->text().toStdString(), kPrintingLine);
  EXPECT_TRUE(released());

  // A page that cannot be drawn, and a printer that fails at the start or
  // at the end: said once the wait window is gone.
  struct WaitWatcher final : public platform::gui::MessageBackend {
    // It installs itself as the message backend while it lives and removes itself on destruction,
    // so the fixture's recording backend does not see these three messages.
    explicit WaitWatcher(platform::gui::TWaitF& watched) : wait(watched) { platform::gui::SetMessageBackend(this); }
    ~WaitWatcher() override { platform::gui::SetMessageBackend(nullptr); }
    platform::gui::MessageAnswer Show(QWidget*, const platform::gui::MessageRequest&) override {
      // This counts the messages that appear while the busy cursor or the wait window is still up;
      // the test needs none.
      heldWhileSaid += platform::gui::IsBusy() || wait.isVisible();
      ++said;
      return platform::gui::MessageAnswer::Ok;
    }
    platform::gui::TWaitF& wait;
    int said = 0;
    int heldWhileSaid = 0;
  } watcher(wait);
  // The three failures that follow come in turn: a page that fails to draw, a failed begin, and a
  // failed end.
  page.inner.failOnPage = 1;
  PrintWith(kPrintPickUp, nullptr);
  EXPECT_TRUE(released());
  page.inner.failOnPage = -1;
  printer.failBegin = true;
  PrintWith(kPrintPickUp, nullptr);
  EXPECT_TRUE(released());
  printer.failBegin = false;
  printer.failEnd = true;
  PrintWith(kPrintPickUp, nullptr);
  EXPECT_TRUE(released());
  // Each failure is reported exactly once, and none while the wait window or busy cursor is still
  // up.
  EXPECT_EQ(watcher.said, 3);
  EXPECT_EQ(watcher.heldWhileSaid, 0);
  // The printer's page-sent state is cleared when the job is torn down, on every path.
  EXPECT_FALSE(printer.pageSent) << "the count goes with the job";
}

}  // namespace
}  // namespace views
