// The printer setup: the destinations it offers, the paper kept or
// replaced when the destination changes, and the choice reaching the
// printer that printing uses.
#include "views/print/printer_setup.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPageSize>
#include <QRadioButton>

#include "platform/gui/printer.h"
#include "platform/gui/test_application.h"
#include "platform/text.h"

namespace views {
namespace {

// PDF offers A3, so A3 survives the first move. The labels queue offers only Letter, so its
// default replaces A3. Index 5 is out of range, so Destination stays at 1.
TEST(PrinterSetupModelTest, KeepsThePaperTheNewDestinationOffers) {
  PrinterSetupModel model;
  model.Destinations = {{"office", false, {{QPageSize::A4, QPageSize::A3}, QPageSize::A4}},
                        {"labels", false, {{QPageSize::Letter}, QPageSize::Letter}},
                        {platform::Sjis(kPdfDestination), true, {{QPageSize::A4, QPageSize::A3}, QPageSize::A4}}};
  model.Paper = QPageSize::A3;
  model.SelectDestination(2);
  EXPECT_EQ(model.Destination, 2);
  EXPECT_EQ(model.Paper, QPageSize::A3);
  model.SelectDestination(1);
  EXPECT_EQ(model.Paper, QPageSize::Letter);
  model.SelectDestination(5);  // no such destination
  EXPECT_EQ(model.Destination, 1);
}

class PrinterSetupTest : public ::testing::Test {
 protected:
  // Members are constructed in declaration order, so this initializer runs first.
  QApplication& application = platform::gui::TestApplication();  // before the printer
  platform::gui::QtPrinter printer;
};

TEST_F(PrinterSetupTest, AlwaysOffersAPdfFile) {
  // An empty queue name stands for the PDF file, so the PDF entry, last in the list, must come
  // back as the selection.
  printer.Choose({QString(), QPageSize::A4, false});
  const PrinterSetupModel setup = ReadPrinterSetup(printer);
  ASSERT_FALSE(setup.Destinations.empty());
  const PrinterDestination& last = setup.Destinations.back();
  EXPECT_TRUE(last.pdf);
  EXPECT_EQ(last.name, platform::Sjis(kPdfDestination));
  EXPECT_EQ(setup.Destination, static_cast<int>(setup.Destinations.size()) - 1);
  for (const PrinterDestination& destination : setup.Destinations) {
    // Every destination, including the PDF file, must offer at least one paper.
    EXPECT_FALSE(destination.papers.offered.empty()) << destination.name;
  }
}

TEST_F(PrinterSetupTest, TheChoiceReachesThePrinter) {
  PrinterSetupModel setup = ReadPrinterSetup(printer);
  // The last destination is the PDF file, so applying it must switch the device to PDF output.
  setup.SelectDestination(static_cast<int>(setup.Destinations.size()) - 1);
  setup.Paper = QPageSize::A3;
  setup.Landscape = true;
  ApplyPrinterSetup(setup, printer);
  EXPECT_EQ(printer.Device().outputFormat(), QPrinter::PdfFormat);
  // A3 on its side at the PDF file's 1200 dpi, less the printable margins.
  EXPECT_NEAR(printer.PageWidth(), 19843 - 2 * 167, 8);
  EXPECT_NEAR(printer.PageHeight(), 14031 - 2 * 167, 8);
  // Reading the printer back must return what was applied, which is the round trip the menu relies
  // on.
  const PrinterSetupModel again = ReadPrinterSetup(printer);
  EXPECT_EQ(again.Paper, QPageSize::A3);
  EXPECT_TRUE(again.Landscape);
}

TEST_F(PrinterSetupTest, TheDialogShowsAndChangesTheChoice) {
  PrinterSetupModel setup = ReadPrinterSetup(printer);
  setup.Paper = QPageSize::A4;
  setup.Landscape = false;
  TPrinterSetupF dialog(setup);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("プリンタの設定 - Sorrelbrooke"));
  // The test takes the first combo as the printers and the second as the papers.
  const QList<QComboBox*> boxes = dialog.findChildren<QComboBox*>();
  ASSERT_EQ(boxes.size(), 2);
  EXPECT_EQ(boxes[0]->count(), static_cast<int>(setup.Destinations.size()));
  EXPECT_EQ(boxes[1]->currentData().toInt(), QPageSize::A4);
  // If JisB5 were not offered, findData would return -1 and Paper would stay A4, failing the check
  // below.
  boxes[1]->setCurrentIndex(boxes[1]->findData(QPageSize::JisB5));
  EXPECT_EQ(setup.Paper, QPageSize::JisB5);
  for (QRadioButton* radio : dialog.findChildren<QRadioButton*>())
    if (radio->text().startsWith(QStringLiteral("横"))) radio->setChecked(true);
  EXPECT_TRUE(setup.Landscape);
}

}  // namespace
}  // namespace views
