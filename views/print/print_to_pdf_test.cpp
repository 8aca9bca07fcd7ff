// One real print: the test card printed through the preview's print button
// onto a PDF file, read back with poppler's pdfinfo and pdfimages and
// rasterised with pdftoppm at the printer's resolution, must show the
// pixels the raster canvas draws for the same page and margins.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <filesystem>

#include "platform/gui/app_settings.h"
#include "platform/gui/print_dialog.h"
#include "platform/gui/printer.h"
#include "platform/gui/raster_canvas.h"
#include "platform/gui/test_application.h"
#include "platform/text.h"
#include "views/print/print_preview_model.h"
#include "views/print/test_card.h"

namespace views {
namespace {

namespace fs = std::filesystem;

// The evaluation sheet's logical page.
class TestCardPage final : public PageSource {
 public:
  void RenderPage(platform::Canvas& canvas, int width, int height, int x0, int y0) override {
    DrawTestCard(canvas, {670, 964, width, height, x0, y0},
                 {platform::Sjis("評価シート 試験"), platform::Sjis("血統表 ＭＳ Ｐ明朝"), "Sorrelbrooke"});
  }
};

QString Tool(const char* name) { return QStandardPaths::findExecutable(QString::fromLatin1(name)); }

QString RunTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(120000) || process.exitCode() != 0) return QString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

TEST(PrintToPdfTest, ThePaperShowsWhatTheRasterCanvasDraws) {
  platform::gui::TestApplication();
  if (Tool("pdfinfo").isEmpty() || Tool("pdftoppm").isEmpty() || Tool("pdfimages").isEmpty())
    GTEST_SKIP() << "pdfinfo, pdfimages and pdftoppm (poppler-utils) are not installed";
  const fs::path folder = fs::temp_directory_path() / ("marebook-print-pdf-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const QString pdf = QString::fromStdString((folder / "sheet.pdf").string());

  platform::gui::QtPrinter printer;
  QPrinter& device = printer.Device();
  device.setOutputFormat(QPrinter::PdfFormat);
  device.setOutputFileName(pdf);
  // Letter is a whole number of points, and margins of 12 points are 50
  // pixels at 300 dpi, so the page image lies on whole pixels of the
  // rasterised sheet.
  device.setPageSize(QPageSize(QPageSize::Letter));
  device.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Point);
  const int width = printer.PageWidth();
  const int height = printer.PageHeight();
  ASSERT_GT(width, 2000);

  platform::gui::AppSettings settings;
  settings.SetStartupValues();
  settings.PrintMargins = {5, 3, 2, 10};
  platform::gui::FakePrintDialog dialog;
  PrintPreviewModel model(settings, printer, dialog);
  TestCardPage page;
  model.SetPageSource(kPrintEvalSheet, &page);
  model.Kind = kPrintEvalSheet;
  model.PrintBtnClick();
  ASSERT_TRUE(fs::exists(folder / "sheet.pdf"));

  const QString info = RunTool(Tool("pdfinfo"), {pdf});
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Sorrelbrooke\\n")))) << info.toStdString();
  EXPECT_TRUE(info.contains(QStringLiteral("612 x 792 pts (letter)"))) << info.toStdString();

  QImage expected = platform::gui::MakePageImage(width, height);
  {
    platform::gui::RasterCanvas canvas(expected);
    const PrintTarget target = PrintTargetFor(width, height, settings.PrintMargins);
    page.RenderPage(canvas, target.width, target.height, target.x0, target.y0);
  }

  // The page goes into the PDF as the raster canvas drew it, pixel for pixel.
  const QString stored = QString::fromStdString((folder / "stored").string());
  RunTool(Tool("pdfimages"), {QStringLiteral("-png"), pdf, stored});
  const QImage image = QImage(stored + QStringLiteral("-000.png")).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(image.size(), QSize(width, height));
  int different = 0;
  int drawn = 0;
  for (int y = 0; y < height; ++y) {
    const auto* want = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
    const auto* got = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < width; ++x) {
      different += (want[x] & 0xFFFFFF) != (got[x] & 0xFFFFFF);
      drawn += (want[x] & 0xFFFFFF) != 0xFFFFFF;
    }
  }
  EXPECT_GT(drawn, 100000);
  EXPECT_EQ(different, 0);

  // Rasterised at the printer's resolution, the sheet shows that page where
  // the margins put it. Poppler draws the image at 0.24 points a pixel,
  // which binary floating point cannot hold, so it blends a line with its
  // neighbour now and then: each pixel must lie within the colours of its
  // neighbourhood on the canvas.
  const QString raster = QString::fromStdString((folder / "sheet").string());
  RunTool(Tool("pdftoppm"), {QStringLiteral("-r"), QString::number(platform::gui::kPrintResolution),
                             QStringLiteral("-x"), QStringLiteral("50"), QStringLiteral("-y"), QStringLiteral("50"),
                             QStringLiteral("-W"), QString::number(width), QStringLiteral("-H"),
                             QString::number(height), QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf,
                             raster});
  const QImage printed = QImage(raster + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(printed.size(), QSize(width, height));
  constexpr int kSlack = 8;
  int outside = 0;
  for (int y = 0; y < height; ++y) {
    const auto* got = reinterpret_cast<const QRgb*>(printed.constScanLine(y));
    const QRgb* rows[3];
    for (int dy = -1; dy <= 1; ++dy)
      rows[dy + 1] = reinterpret_cast<const QRgb*>(expected.constScanLine(std::clamp(y + dy, 0, height - 1)));
    for (int x = 0; x < width; ++x) {
      if (got[x] == rows[1][x]) continue;
      for (int shift = 0; shift <= 16; shift += 8) {
        int low = 255;
        int high = 0;
        for (const QRgb* row : rows) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int channel = static_cast<int>((row[std::clamp(x + dx, 0, width - 1)] >> shift) & 0xFF);
            low = std::min(low, channel);
            high = std::max(high, channel);
          }
        }
        const int channel = static_cast<int>((got[x] >> shift) & 0xFF);
        if (channel < low - kSlack || channel > high + kSlack) {
          ++outside;
          break;
        }
      }
    }
  }
  EXPECT_EQ(outside, 0);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace views
