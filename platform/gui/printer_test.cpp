// The program's printer on a PDF file: the resolution it draws at, whole
// documents that appear only once they are complete, and jobs withdrawn
// without a trace.
#include "platform/gui/printer.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/gui/test_application.h"

namespace platform::gui {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> FolderEntries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class QtPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("marebook-printer-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    printer.Device().setOutputFormat(QPrinter::PdfFormat);
    printer.Device().setPageSize(QPageSize(QPageSize::A4));
    printer.Device().setOutputFileName(QString::fromStdString((folder / "page.pdf").string()));
  }
  void TearDown() override { fs::remove_all(folder); }

  // Draws a frame on each of pages pages.
  bool PrintFramedPages(int pages) {
    if (!printer.BeginDoc()) return false;
    for (int page = 0; page < pages; ++page) {
      if (page > 0 && !printer.NewPage()) return false;
      Canvas& canvas = printer.PageCanvas();
      canvas.brush.style = BrushStyle::Clear;
      canvas.Rectangle(10, 10, printer.PageWidth() - 10, printer.PageHeight() - 10);
    }
    return printer.EndDoc();
  }

  QApplication& application = TestApplication();  // before the printer
  fs::path folder;
  QtPrinter printer;
};

TEST_F(QtPrinterTest, DrawsAtTheDevicesOwnResolution) {
  EXPECT_TRUE(printer.Device().isValid());
  // A PDF file is drawn at 1200 dots per inch: A4 less Qt's 10-point
  // margins on each side.
  EXPECT_EQ(printer.Device().resolution(), 1200);
  EXPECT_NEAR(printer.PageWidth(), 9921 - 2 * 167, 4);
  EXPECT_NEAR(printer.PageHeight(), 14031 - 2 * 167, 4);
  // A file takes every document once, whatever the copy count.
  EXPECT_FALSE(printer.MakesCopies());
  printer.SetCopies(0);
  EXPECT_EQ(printer.Copies(), 1);
}

TEST_F(QtPrinterTest, WritesTheWholeDocumentAtItsEnd) {
  ASSERT_TRUE(printer.BeginDoc());
  EXPECT_TRUE(printer.Printing());
  printer.PageCanvas().FillRect({0, 0, 100, 100});
  ASSERT_TRUE(printer.NewPage());
  // Nothing reaches the file before the document ends.
  EXPECT_FALSE(fs::exists(folder / "page.pdf"));
  ASSERT_TRUE(printer.EndDoc()) << printer.Error();
  EXPECT_FALSE(printer.Printing());
  EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"page.pdf"});
  EXPECT_EQ(ReadAll(folder / "page.pdf").substr(0, 5), "%PDF-");
  // The printer still names the user's file for the next job.
  EXPECT_EQ(printer.Device().outputFileName().toStdString(), (folder / "page.pdf").string());

  const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
  if (pdfinfo.isEmpty()) GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
  QProcess info;
  info.start(pdfinfo, {QString::fromStdString((folder / "page.pdf").string())});
  ASSERT_TRUE(info.waitForFinished(30000));
  const QString report = QString::fromUtf8(info.readAllStandardOutput());
  EXPECT_TRUE(report.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n")))) << report.toStdString();
  EXPECT_TRUE(report.contains(QStringLiteral("(A4)"))) << report.toStdString();
}

TEST_F(QtPrinterTest, AnAbortedJobLeavesTheOldFileWhole) {
  {
    std::ofstream old(folder / "page.pdf", std::ios::binary);
    old << "an earlier printout";
  }
  ASSERT_TRUE(printer.BeginDoc());
  printer.PageCanvas().FillRect({0, 0, 100, 100});
  ASSERT_TRUE(printer.NewPage());
  printer.Abort();
  EXPECT_FALSE(printer.Printing());
  EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"page.pdf"});
  EXPECT_EQ(ReadAll(folder / "page.pdf"), "an earlier printout");
  // The printer is ready for the next job, which replaces the file.
  ASSERT_TRUE(PrintFramedPages(1)) << printer.Error();
  EXPECT_EQ(ReadAll(folder / "page.pdf").substr(0, 5), "%PDF-");
}

TEST_F(QtPrinterTest, AFileThatCannotBeWrittenIsReported) {
  printer.Device().setOutputFileName(QString::fromStdString((folder / "missing" / "page.pdf").string()));
  EXPECT_FALSE(PrintFramedPages(1));
  EXPECT_FALSE(printer.Printing());
  EXPECT_FALSE(printer.Error().empty());
  EXPECT_TRUE(FolderEntries(folder).empty());

  // A PDF printer with no file named has nowhere to print.
  printer.Device().setOutputFileName(QString());
  printer.Device().setOutputFormat(QPrinter::PdfFormat);
  EXPECT_FALSE(PrintFramedPages(1));
  EXPECT_FALSE(printer.Error().empty());
}

TEST_F(QtPrinterTest, OneDocumentAtATime) {
  ASSERT_TRUE(printer.BeginDoc());
  printer.PageCanvas().FillRect({0, 0, 100, 100});
  EXPECT_FALSE(printer.BeginDoc());
  EXPECT_TRUE(printer.Printing());  // the running job goes on
  ASSERT_TRUE(printer.EndDoc()) << printer.Error();
  EXPECT_FALSE(printer.NewPage());
  EXPECT_FALSE(printer.EndDoc());
}

}  // namespace
}  // namespace platform::gui
