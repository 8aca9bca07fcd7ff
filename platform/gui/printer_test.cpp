// The program's printer on a PDF file: the resolution it draws at, whole
// documents that appear only once they are complete, and jobs withdrawn
// without a trace.
#include "platform/gui/printer.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/gui/test_application.h"
#include "platform/message_text.h"
#include "platform/ordinary_user_test_support.h"
#include "platform/small_file_system_test_support.h"
#include "platform/text.h"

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

  // Letter with 12-point margins at 300 dpi: the page starts 50 pixels in.
  void UseLetterAt300Dpi() {
    printer.Device().setPageSize(QPageSize(QPageSize::Letter));
    printer.Device().setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Point);
    printer.Device().setResolution(300);
  }

  // The page's first 200 × 200 pixels of the PDF written, as poppler
  // rasterises them at 300 dpi; a null image when that could not be done.
  QImage PageCorner() const {
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    EXPECT_FALSE(pdftoppm.isEmpty()) << "pdftoppm (poppler-utils) is not installed";
    QProcess raster;
    raster.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-x"), QStringLiteral("50"),
                            QStringLiteral("-y"), QStringLiteral("50"), QStringLiteral("-W"), QStringLiteral("200"),
                            QStringLiteral("-H"), QStringLiteral("200"), QStringLiteral("-png"),
                            QStringLiteral("-singlefile"), QString::fromStdString((folder / "page.pdf").string()),
                            QString::fromStdString((folder / "sheet").string())});
    if (!raster.waitForFinished(60000)) return QImage();
    return QImage(QString::fromStdString((folder / "sheet.png").string()));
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
  std::vector<std::pair<int, int>> sent;
  printer.pageSent = [&sent](int page, int pages) { sent.emplace_back(page, pages); };
  ASSERT_TRUE(printer.BeginDoc());
  EXPECT_TRUE(printer.Printing());
  printer.PageCanvas().FillRect({0, 0, 100, 100});
  ASSERT_TRUE(printer.NewPage());
  // Nothing reaches the file before the document ends.
  EXPECT_FALSE(fs::exists(folder / "page.pdf"));
  EXPECT_TRUE(sent.empty());
  ASSERT_TRUE(printer.EndDoc()) << printer.Error();
  EXPECT_EQ(sent, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}})) << "each page told as it reaches the file";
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

// A PDF file the user may write in a folder they may not, on a full disk:
// the job fails with the file and the reason, and the old printout stays
// byte for byte, nothing held open. A read-only file and a pipe are
// refused as they are, the pipe without being opened.
TEST_F(QtPrinterTest, AFileThatCannotBeReplacedKeepsItsOldPrintout) {
  ASSERT_TRUE(PrintFramedPages(1)) << printer.Error();
  const std::string old = ReadAll(folder / "page.pdf");
  testing::SmallFileSystem disk(1024 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
  const fs::path file = disk.PutInClosedFolder("page.pdf", old);
  disk.FillLeaving(4096);
  printer.Device().setOutputFileName(QString::fromStdString(file.string()));
  {
    testing::AsOrdinaryUser user;
    if (!user.Binds()) GTEST_SKIP() << "root may not act as another user here";
    EXPECT_FALSE(PrintFramedPages(40));
  }
  EXPECT_EQ(printer.Error(), Sjis("ファイルに書き込めませんでした。\r") + platform::PathInText(file) +
                                 Sjis("\rディスクの空き容量が足りません。"));
  EXPECT_EQ(ReadAll(file), old);
  EXPECT_EQ(FolderEntries(file.parent_path()), std::vector<std::string>{"page.pdf"});
  EXPECT_EQ(disk.OpenFilesUnder(), std::vector<std::string>{});

  ::chmod((folder / "page.pdf").c_str(), 0444);
  ASSERT_EQ(::mkfifo((folder / "pipe.pdf").c_str(), 0666), 0);
  const struct {
    const char* name;
    const char* reason;
  } refused[] = {{"page.pdf", "アクセスする権限がありません。"},
                 {"pipe.pdf", "通常のファイルではないか、ファイルに使えない名前です。"}};
  for (const auto& c : refused) {
    printer.Device().setOutputFileName(QString::fromStdString((folder / c.name).string()));
    EXPECT_FALSE(PrintFramedPages(1)) << c.name;
    EXPECT_EQ(printer.Error(),
              Sjis("ファイルに書き込めませんでした。\r") + platform::PathInText(folder / c.name) + "\r" + Sjis(c.reason));
  }
  EXPECT_EQ(ReadAll(folder / "page.pdf"), old);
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

// What a mark does on paper: a picture laid over the page with its white
// left out (AND), and the 12-pixel reduction's shading as black at an
// opacity over the cell's colour, as darkening it in place would.
TEST_F(QtPrinterTest, MarksAndShadesLieOverThePageOnPaper) {
  UseLetterAt300Dpi();
  constexpr Colour kCell = 0xCCCCFF;
  Bitmap mark(16, 16);
  for (int i = 0; i < 16; ++i) mark.SetPixel(i, i, kBlack);
  ASSERT_TRUE(printer.BeginDoc());
  Canvas& canvas = printer.PageCanvas();
  canvas.brush.colour = kCell;
  canvas.FillRect({0, 0, 200, 200});
  for (int y = 20; y < 40; ++y)
    for (int x = 20; x < 40; ++x) canvas.Darken(x, y, 66);
  canvas.copyMode = CopyMode::And;
  canvas.StretchDraw({100, 100, 164, 164}, mark);
  ASSERT_TRUE(printer.EndDoc()) << printer.Error();

  const QImage sheet = PageCorner();
  ASSERT_EQ(sheet.size(), QSize(200, 200));
  auto near = [&sheet](int x, int y, int red, int green, int blue) {
    const QRgb pixel = sheet.pixel(x, y);
    return std::abs(qRed(pixel) - red) <= 3 && std::abs(qGreen(pixel) - green) <= 3 &&
           std::abs(qBlue(pixel) - blue) <= 3;
  };
  EXPECT_TRUE(near(10, 10, 255, 204, 204)) << "the cell";
  EXPECT_TRUE(near(30, 30, 34 * 255 / 100, 34 * 204 / 100, 34 * 204 / 100)) << "shaded by 66 %";
  EXPECT_TRUE(near(102, 102, 0, 0, 0)) << "the mark's black";
  EXPECT_TRUE(near(130, 104, 255, 204, 204)) << "the cell through the mark's white";
}

// A grey-scale job is grey on a PDF file too: fills, texts and pictures
// (a coloured mark) all come out with equal red, green and blue.
TEST_F(QtPrinterTest, AGreyScaleJobIsGreyInTheFile) {
  UseLetterAt300Dpi();
  printer.Device().setColorMode(QPrinter::GrayScale);
  Bitmap mark(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) mark.SetPixel(x, y, MakeColour(0, 0, 255));
  ASSERT_TRUE(printer.BeginDoc());
  Canvas& canvas = printer.PageCanvas();
  canvas.brush.colour = MakeColour(255, 0, 0);
  canvas.FillRect({0, 0, 200, 100});
  canvas.brush.style = BrushStyle::Clear;
  canvas.font.height = 40;
  canvas.font.colour = MakeColour(0, 200, 0);
  canvas.TextOut(10, 120, "AB");
  canvas.StretchDraw({100, 110, 164, 174}, mark);
  ASSERT_TRUE(printer.EndDoc()) << printer.Error();

  const QImage sheet = PageCorner();
  ASSERT_EQ(sheet.size(), QSize(200, 200));
  int inked = 0;
  for (int y = 0; y < sheet.height(); ++y) {
    for (int x = 0; x < sheet.width(); ++x) {
      const QRgb pixel = sheet.pixel(x, y);
      ASSERT_LE(std::abs(qRed(pixel) - qGreen(pixel)), 2) << x << "," << y;
      ASSERT_LE(std::abs(qGreen(pixel) - qBlue(pixel)), 2) << x << "," << y;
      if (y >= 110 && qGray(pixel) < 250) ++inked;
    }
  }
  EXPECT_NEAR(qGray(sheet.pixel(50, 50)), qGray(255, 0, 0), 3) << "the red fill, as grey";
  EXPECT_NEAR(qGray(sheet.pixel(130, 140)), qGray(0, 0, 255), 3) << "the blue mark, as grey";
  EXPECT_GT(inked, 64 * 64) << "the text and the mark were drawn";
}

}  // namespace
}  // namespace platform::gui
