// The preview window: its caption and size, the paper and margin lines it
// paints where the layout says, the margins button laying the page out
// again, and the print button printing without a layout.
#include "views/print/print_preview.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QToolButton>

#include "platform/gui/app_settings.h"
#include "platform/gui/fake_printer.h"
#include "platform/gui/message_box.h"
#include "platform/gui/print_dialog.h"
#include "platform/gui/test_application.h"
#include "views/print/fake_page_test_support.h"
#include "views/print/print_margins.h"

namespace views {
namespace {

class PrintPreviewWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.SetStartupValues();
    window.SetPageSource(kPrintPedigree, &pedigree);
    window.SetPageSource(kPrintPickUp, &list);
  }

  QToolButton* Button(const char* name) { return window.findChild<QToolButton*>(QString::fromLatin1(name)); }

  QApplication& application = platform::gui::TestApplication();  // before the window
  platform::gui::AppSettings settings;
  platform::gui::FakePrinter printer;
  platform::gui::FakePrintDialog dialog;
  TPrintPrvF window{settings, printer, dialog};
  FakePage pedigree{&printer.log};
  FakePage list{&printer.log, 12};
  platform::gui::RecordingMessageBackend messages;
};

TEST_F(PrintPreviewWindowTest, PaintsThePaperTheMarginsAndThePage) {
  EXPECT_EQ(window.windowTitle(), QStringLiteral("印刷プレビュー - Sorrelbrooke"));
  EXPECT_EQ(window.size(), QSize(kPreviewClientWidth, kPreviewClientHeight));
  EXPECT_EQ(Button("PrintBtn")->x(), 3);
  EXPECT_EQ(Button("PrintPreveiwBtn")->x(), 103);
  EXPECT_EQ(Button("CloseBtn")->x(), 419);

  ASSERT_TRUE(window.RenderPreview(kPrintPedigree));
  const QImage shown = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
  // The paper's outline at (71, 61), 341 × 483.
  EXPECT_EQ(shown.pixelColor(71, 300), QColor(Qt::black));
  EXPECT_EQ(shown.pixelColor(71 + 340, 300), QColor(Qt::black));
  EXPECT_EQ(shown.pixelColor(200, 61 + 482), QColor(Qt::black));
  EXPECT_EQ(shown.pixelColor(75, 70), QColor(Qt::white));
  // The margin lines in 0x00F0F0 (yellow): the left one at x 84 to 86 with
  // white inside, the top one two rows at y 80.
  const QColor line(0xF0, 0xF0, 0x00);
  EXPECT_EQ(shown.pixelColor(84, 70), line);
  EXPECT_EQ(shown.pixelColor(85, 70), QColor(Qt::white));
  EXPECT_EQ(shown.pixelColor(86, 70), line);
  EXPECT_EQ(shown.pixelColor(75, 80), line);
  EXPECT_EQ(shown.pixelColor(75, 81), line);
  // The page's frame along the image (85, 81, 313 × 444); its left and top
  // edges lie under the margin lines.
  EXPECT_EQ(shown.pixelColor(85 + 312, 300), QColor(Qt::black));
  EXPECT_EQ(shown.pixelColor(85 + 311, 300), QColor(Qt::white));
}

TEST_F(PrintPreviewWindowTest, TheMarginsButtonLaysThePageOutAgain) {
  ASSERT_TRUE(window.RenderPreview(kPrintPickUp));
  EXPECT_EQ(list.calls.size(), 1u);
  // The dialog is modal: answer it once it is up.
  QMetaObject::invokeMethod(
      &window,
      [this] {
        TPrintYohakuF& margins = window.PrintYohakuF();
        for (QLineEdit* edit : margins.findChildren<QLineEdit*>()) edit->setText(QStringLiteral("0"));
        margins.OKBtnClick();
      },
      Qt::QueuedConnection);
  Button("PrintPreveiwBtn")->click();
  EXPECT_EQ(settings.PrintMargins, (PrintMarginValues{0, 0, 0, 0}));
  ASSERT_EQ(list.calls.size(), 2u);
  EXPECT_EQ(window.Model().Kind, kPrintPickUp);
  EXPECT_EQ(window.Model().Layout().image, (platform::Rect{72, 62, 72 + 341, 62 + 483}));
  EXPECT_EQ((std::array{list.calls[1].width, list.calls[1].height, list.calls[1].y0}), (std::array{341, 463, 20}));
}

TEST_F(PrintPreviewWindowTest, PrintButtonsPrintTheirKind) {
  window.Print(kPrintPedigree);
  EXPECT_EQ(printer.log, (std::vector<std::string>{"BeginDoc Sorrelbrooke copies 1", "Page 0", "EndDoc"}));
  EXPECT_FALSE(window.Model().Layout().valid);  // printing lays nothing out
  printer.log.clear();
  Button("PrintBtn")->click();  // the window's own button prints its Kind
  EXPECT_EQ(printer.log.size(), 3u);
}

TEST_F(PrintPreviewWindowTest, WithoutAPrinterThePreviewIsNotShown) {
  printer.SetPageSize(0, 0);
  window.Preview(kPrintPedigree);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(pedigree.calls.empty());
}

}  // namespace
}  // namespace views
