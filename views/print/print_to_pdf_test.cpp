// One real print: the test card printed through the preview's print button
// onto a PDF file and read back with poppler's tools. The page is drawn on
// the printer itself: no picture of it in the file, its texts searchable in
// the IPA faces embedded, and rasterised at the printer's resolution its
// lines, boxes, fills and circle lie where the raster canvas puts them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QRegularExpression>
#include <filesystem>

#include "platform/gui/test_application.h"
#include "platform/text.h"
#include "views/print/printed_page_test_support.h"
#include "views/print/test_card.h"

namespace views {
namespace {

namespace fs = std::filesystem;
using testing::PathText;
using testing::RunPopplerTool;

// The evaluation sheet's logical page.
class TestCardPage final : public PageSource {
 public:
  void RenderPage(platform::Canvas& canvas, int width, int height, int x0, int y0) override {
    DrawTestCard(canvas, {670, 964, width, height, x0, y0},
                 {platform::Sjis("評価シート 試験"), platform::Sjis("血統表 ＭＳ Ｐ明朝"), "Sorrelbrooke"});
  }
};

TEST(PrintToPdfTest, ThePaperIsDrawnAsLinesAndTextWhereTheScreenDrawsThem) {
  platform::gui::TestApplication();
  for (const char* tool : {"pdfinfo", "pdftoppm", "pdfimages", "pdftotext", "pdffonts"})
    ASSERT_FALSE(testing::PopplerTool(tool).isEmpty()) << tool << " (poppler-utils) is not installed";
  const fs::path folder = fs::temp_directory_path() / ("marebook-print-pdf-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);

  TestCardPage page;
  const testing::PrintedPage printed =
      testing::PrintOnLetter(page, kPrintEvalSheet, folder / "sheet.pdf", 300, {5, 3, 2, 10});
  ASSERT_TRUE(fs::exists(printed.pdf));
  ASSERT_GT(printed.width, 2000);
  const QString pdf = PathText(printed.pdf);

  const QString info = RunPopplerTool("pdfinfo", {pdf});
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Sorrelbrooke\\n")))) << info.toStdString();
  EXPECT_TRUE(info.contains(QStringLiteral("612 x 792 pts (letter)"))) << info.toStdString();

  // No picture of the page: the list of images is its two heading lines.
  const QString images = RunPopplerTool("pdfimages", {QStringLiteral("-list"), pdf});
  EXPECT_EQ(images.count(QLatin1Char('\n')), 2) << images.toStdString();

  // The texts, in the faces that stand for the two display faces.
  const QString text = RunPopplerTool("pdftotext", {pdf, QStringLiteral("-")});
  for (const char* line : {"評価シート 試験", "血統表 ＭＳ Ｐ明朝", "Sorrelbrooke"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << " in " << text.toStdString();
  const QString fonts = RunPopplerTool("pdffonts", {pdf});
  for (const char* face : {"IPAPGothic", "IPAPMincho"}) {
    EXPECT_TRUE(fonts.contains(QRegularExpression(QString::fromLatin1(face) + QStringLiteral(".*\\byes\\b"))))
        << face << " embedded, in " << fonts.toStdString();
  }

  EXPECT_EQ(testing::CompareWithScreen(page, printed, 100000), "");
  fs::remove_all(folder);
}

}  // namespace
}  // namespace views
