// Real prints: the test card printed through the preview's print button
// onto a PDF file and read back with poppler's tools. The page is drawn on
// the printer itself: no picture of it in the file, its texts searchable in
// the IPA faces embedded, and rasterised at the printer's resolution its
// lines, boxes, fills and circle lie where the raster canvas puts them. A
// PDF that does not fit on the disk is said, and leaves the old file and
// the printer as they were.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QRegularExpression>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/gui/app_settings.h"
#include "platform/gui/message_box.h"
#include "platform/gui/print_dialog.h"
#include "platform/gui/printer.h"
#include "platform/gui/qt_text.h"
#include "platform/gui/test_application.h"
#include "platform/message_text.h"
#include "platform/small_file_system_test_support.h"
#include "platform/text.h"
#include "views/print/printed_page_test_support.h"
#include "views/print/test_card.h"

namespace views {
namespace {

namespace fs = std::filesystem;
using testing::PathText;
using testing::RunPopplerTool;

// The evaluation sheet's logical page.
// As a list of entries, a page of them at a time.
class TestCardPage final : public PageSource {
 public:
  explicit TestCardPage(int entries = 0) : entries_(entries) {}
  void RenderPage(platform::Canvas& canvas, int width, int height, int x0, int y0) override {
    DrawTestCard(canvas, {670, 964, width, height, x0, y0},
                 {platform::Sjis("評価シート 試験"), platform::Sjis("血統表 ＭＳ Ｐ明朝"), "Sorrelbrooke"});
  }
  int EntryCount() const override { return entries_; }
  int CurrentPage() const override { return page_; }
  void SetCurrentPage(int page) override { page_ = page; }

 private:
  int entries_;
  int page_ = 0;
};

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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

// A full disk, for real: the print button's job of one page and of three
// fails with the file's name and the reason, the old file stays byte for
// byte, nothing is left beside it or held open; and the same printer then
// prints whole files again.
TEST(PrintToPdfTest, APdfThatDoesNotFitIsSaidAndLeavesTheOldFileWhole) {
  platform::gui::TestApplication();
  ASSERT_FALSE(testing::PopplerTool("pdfinfo").isEmpty()) << "pdfinfo (poppler-utils) is not installed";
  platform::testing::SmallFileSystem disk(1024 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
  const fs::path file = disk.Path() / "sheet.pdf";

  platform::gui::AppSettings settings;
  settings.SetStartupValues();
  platform::gui::QtPrinter printer;
  printer.Device().setOutputFileName(PathText(file));
  printer.Choose({QString(), QPageSize::A4, false});
  platform::gui::FakePrintDialog dialog;
  PrintPreviewModel model(settings, printer, dialog);
  TestCardPage sheet;
  TestCardPage list(25);
  model.SetPageSource(kPrintEvalSheet, &sheet);
  model.SetPageSource(kPrintPickUp, &list);
  auto pages = [&file] {
    const QString info = RunPopplerTool("pdfinfo", {PathText(file)});
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)\\n")).match(info);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
  };

  model.Kind = kPrintEvalSheet;
  model.PrintBtnClick();
  ASSERT_EQ(pages(), 1);
  const std::string old = ReadAll(file);
  disk.FillLeaving(4096);

  platform::gui::RecordingMessageBackend messages;
  for (const int kind : {kPrintEvalSheet, kPrintPickUp}) {
    messages.shown.clear();
    model.Kind = kind;
    model.PrintBtnClick();
    ASSERT_EQ(messages.shown.size(), 1u) << kind;
    EXPECT_EQ(messages.shown[0].text, platform::Sjis("印刷できませんでした。\rファイルに書き込めませんでした。\r") +
                                          platform::PathInText(file) + platform::Sjis("\rディスクの空き容量が足りません。"))
        << kind;
    EXPECT_EQ(ReadAll(file), old) << kind;
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(disk.Path())) names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"filler", "sheet.pdf"})) << kind;
    EXPECT_EQ(disk.OpenFilesUnder(), std::vector<std::string>{}) << kind;
  }

  // Room again: the same printer's next files are whole.
  fs::remove(disk.Path() / platform::testing::SmallFileSystem::kFillerName);
  messages.shown.clear();
  for (const auto& [kind, count] : {std::pair{kPrintPickUp, 3}, std::pair{kPrintEvalSheet, 1}}) {
    model.Kind = kind;
    model.PrintBtnClick();
    EXPECT_EQ(pages(), count) << kind;
  }
  EXPECT_TRUE(messages.shown.empty());
}

// A file the print cannot write is named in the box as the file system
// has it, characters CP932 lacks or changes included.
TEST(PrintToPdfTest, TheBoxNamesAFileItCannotWriteExactly) {
  platform::gui::TestApplication();
  const fs::path folder = fs::temp_directory_path() / ("marebook-print-pdf-" + std::to_string(::getpid()));
  const fs::path file = folder / "ro-🐎한글-〜" / "x-〜¥.pdf";  // its folder is not there
  fs::remove_all(folder);
  fs::create_directories(folder);
  platform::gui::RecordingMessageBackend messages;
  TestCardPage sheet;
  testing::PrintOnLetter(sheet, kPrintEvalSheet, file, 72, {4, 4, 4, 4});
  ASSERT_EQ(messages.shown.size(), 1u);
  const QString shown = platform::gui::MessageText(messages.shown[0].text);
  EXPECT_TRUE(shown.contains(QString::fromStdString(file.string()))) << shown.toStdString();
  EXPECT_FALSE(fs::exists(file));
  fs::remove_all(folder);
}

}  // namespace
}  // namespace views
