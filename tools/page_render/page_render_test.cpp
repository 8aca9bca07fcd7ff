// page_render: its command line, and pages of a sample folder's horses
// drawn into PNG and PDF files as the windows and the printer draw them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "database/db_form.h"
#include "platform/gui/app_settings.h"
#include "platform/gui/test_application.h"
#include "platform/text.h"
#include "platform/paradox_table.h"
#include "platform/ordinary_user_test_support.h"
#include "platform/small_file_system_test_support.h"
#include "tools/page_render/page_kinds.h"
#include "tools/page_render/render.h"
#include "sample/data/sample_population.h"
#include "sample/data/sample_tables.h"

namespace page_render {
namespace {

namespace fs = std::filesystem;
using Arguments = std::vector<std::string>;

TEST(PageRenderArgumentsTest, ReadsARequest) {
  std::string error;
  auto request = ParseArguments({"/data", "--kind", "pedigree9", "--id", "123", "--out", "p.PNG", "--width", "800",
                                 "--height", "1200"},
                                error);
  ASSERT_TRUE(request) << error;
  EXPECT_EQ(request->folder, "/data");
  EXPECT_EQ(request->kind, "pedigree9");
  EXPECT_EQ(request->id, 123);
  EXPECT_EQ(request->out, "p.PNG");
  EXPECT_EQ((std::array{request->width, request->height}), (std::array{800, 1200}));

  request = ParseArguments({"--kind", "pick-up", "--ids", "5,900100,7", "--out", "l.pdf", "/data"}, error);
  ASSERT_TRUE(request) << error;
  EXPECT_EQ(request->ids, (std::vector<int>{5, 900100, 7}));
  EXPECT_EQ(request->page, 1);

  request = ParseArguments({"/data", "--kind", "pedigree6", "--id", "5", "--printer", "office"}, error);
  ASSERT_TRUE(request) << error;
  EXPECT_EQ(request->printer, "office");
  EXPECT_TRUE(request->out.empty());
  // --help wherever it stands asks for the usage only.
  for (const Arguments& arguments : {Arguments{"--help"}, Arguments{"/data", "--kind", "pedigree9", "--help"}}) {
    request = ParseArguments(arguments, error);
    ASSERT_TRUE(request) << error;
    EXPECT_TRUE(request->help);
  }
}

TEST(PageRenderArgumentsTest, RefusesWhatItCannotDraw) {
  const Arguments refused[] = {
      {"--kind", "pedigree6", "--id", "1", "--out", "p.png"},                     // no folder
      {"/data", "--kind", "pedigree7", "--id", "1", "--out", "p.png"},            // no such kind
      {"/data", "--kind", "pedigree6", "--out", "p.png"},                         // no horse
      {"/data", "--kind", "pedigree6", "--id", "0", "--out", "p.png"},
      {"/data", "--kind", "pedigree6", "--id", "x", "--out", "p.png"},
      {"/data", "--kind", "pedigree6", "--id", "1", "--out", "p.bmp"},            // no such output
      {"/data", "--kind", "pedigree6", "--id", "1"},
      {"/data", "--kind", "pedigree6", "--id", "1", "--out", "p.png", "--width", "10"},
      {"/data", "--kind", "pedigree6", "--id", "1", "--out", "p.pdf", "--width", "10", "--height", "10"},
      {"/data", "--kind", "pedigree6", "--id", "1", "--out", "p.png", "--width", "0", "--height", "10"},
      {"/data", "--kind", "pedigree6", "--id", "1", "--out", "p.png", "--width", "90000", "--height", "10"},
      {"/data", "--kind", "pick-up", "--id", "1", "--out", "p.png"},              // the list takes --ids
      {"/data", "--kind", "pick-up", "--ids", "1,,2", "--out", "p.png"},
      {"/data", "--kind", "pick-up", "--ids", "1", "--out", "p.png", "--page", "0"},
      {"/data", "--kind", "eval-sheet", "--id", "1", "--ids", "2", "--out", "p.png"},
      {"/data", "/other", "--kind", "eval-sheet", "--id", "1", "--out", "p.png"},
      {"/data", "--kind", "eval-sheet", "--id", "1", "--out", "p.png", "--colour", "red"},
      {"/data", "--kind", "eval-sheet", "--id"},
      {"/data", "--kind", "pedigree9", "--id", "1", "--out", "p.png", "--page", "2"},  // --page picks nothing
      {"/data", "--kind", "pick-up", "--ids", "1", "--out", "p.pdf", "--page", "2"},
      {"/data", "--kind", "pick-up", "--ids", "1", "--printer", "office", "--page", "1"},
      {"/data", "--kind", "pedigree9", "--id", "1", "--out", "p.pdf", "--printer", "office"},
      {"/data", "--kind", "pedigree9", "--id", "1", "--printer", "office", "--width", "9", "--height", "9"},
  };
  for (const Arguments& arguments : refused) {
    std::string error;
    EXPECT_FALSE(ParseArguments(arguments, error)) << ::testing::PrintToString(arguments);
    EXPECT_FALSE(error.empty());
  }
}

TEST(PageKindsTest, NameEveryPrintKindWithItsLogicalPage) {
  struct Expected {
    const char* name;
    views::PrintKind kind;
    int width, height;
  };
  const Expected expected[] = {{"pedigree6", views::kPrintPedigree, 690, 468},
                               {"pedigree9", views::kPrintPedigree, 1180, 1790},
                               {"cross-table", views::kPrintCrossTable, 670, 1764},
                               {"eval-sheet", views::kPrintEvalSheet, 670, 964},
                               {"pick-up", views::kPrintPickUp, 742, 1050}};
  for (const Expected& e : expected) {
    const PageKind* kind = FindPageKind(e.name);
    ASSERT_NE(kind, nullptr) << e.name;
    EXPECT_EQ(kind->kind, e.kind);
    EXPECT_EQ((std::array{kind->logicalWidth, kind->logicalHeight}), (std::array{e.width, e.height}));
    EXPECT_NE(kind->make, nullptr);
  }
  EXPECT_EQ(FindPageKind("Pedigree6"), nullptr);
}

class PageRenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new fs::path(fs::path(::testing::TempDir()) / ("page_render_" + std::to_string(::getpid())));
    fs::remove_all(*folder_);
    const sample_data::Population population = sample_data::GeneratePopulation({.horses = 4000, .seed = 5});
    sample_data::WriteSampleFolder(*folder_, population, 5);
  }
  static void TearDownTestSuite() {
    fs::remove_all(*folder_);
    delete folder_;
  }
  void SetUp() override { platform::gui::TestApplication(); }

  // Renders arguments (the folder first) and answers the exit code.
  int RenderWith(Arguments arguments) {
    arguments.insert(arguments.begin(), folder_->string());
    std::string error;
    const auto request = ParseArguments(arguments, error);
    if (!request) return 2;
    return Render(*request, errors);
  }
  fs::path Out(const std::string& name) const { return *folder_ / name; }

  static fs::path* folder_;
  std::ostringstream errors;
};

fs::path* PageRenderTest::folder_ = nullptr;

int CountNonWhite(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
  return count;
}

TEST_F(PageRenderTest, DrawsAPngAtTheLogicalSizeOrTheOneAskedFor) {
  ASSERT_EQ(RenderWith({"--kind", "pedigree6", "--id", "100", "--out", Out("p6.png").string()}), 0) << errors.str();
  const QImage natural(QString::fromStdString(Out("p6.png").string()));
  EXPECT_EQ(natural.size(), QSize(690, 468));
  EXPECT_GT(CountNonWhite(natural), 1000);

  ASSERT_EQ(RenderWith({"--kind", "pedigree6", "--id", "100", "--out", Out("p6.png").string(), "--width", "345",
                        "--height", "234"}),
            0)
      << errors.str();
  const QImage half(QString::fromStdString(Out("p6.png").string()));
  EXPECT_EQ(half.size(), QSize(345, 234));
  // The frame runs along the edges of whatever size is asked.
  EXPECT_EQ(half.pixel(172, 0) & 0xFFFFFF, 0u);
  EXPECT_EQ(half.pixel(172, 233) & 0xFFFFFF, 0u);
}

TEST_F(PageRenderTest, PrintsThePickUpListPageByPage) {
  const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
  ASSERT_EQ(RenderWith({"--kind", "pick-up", "--ids", "100,101,102,103,104,105,106,107,108,109,110,111", "--out",
                        Out("list.pdf").string()}),
            0)
      << errors.str();
  ASSERT_TRUE(fs::exists(Out("list.pdf")));
  if (pdfinfo.isEmpty()) GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
  QProcess info;
  info.start(pdfinfo, {QString::fromStdString(Out("list.pdf").string())});
  ASSERT_TRUE(info.waitForFinished(60000));
  const QString report = QString::fromUtf8(info.readAllStandardOutput());
  EXPECT_TRUE(report.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n")))) << report.toStdString();
  EXPECT_TRUE(report.contains(QStringLiteral("(A4)"))) << report.toStdString();
}

TEST_F(PageRenderTest, DrawsThePedigreeTableAndWritesItsWebPage) {
  ASSERT_EQ(RenderWith({"--kind", "pedigree9", "--id", "3000", "--out", Out("p9.png").string()}), 0) << errors.str();
  const QImage page(QString::fromStdString(Out("p9.png").string()));
  EXPECT_EQ(page.size(), QSize(1180, 1790));
  EXPECT_EQ(page.pixel(1170, 900) & 0xFFFFFF, 0u);  // the bracket's frame

  ASSERT_EQ(RenderWith({"--kind", "pedigree6", "--id", "3000", "--out", Out("p6.html").string()}), 0) << errors.str();
  std::ifstream in(Out("p6.html"), std::ios::binary);
  const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(html.starts_with("<html>\r\n<head>\r\n"));
  EXPECT_NE(html.find(platform::Sjis("<title>６代血統表 - ")), std::string::npos);
  EXPECT_TRUE(html.ends_with("</body>\r\n"));
}

TEST_F(PageRenderTest, DrawsAndExportsTheCrossHorseTable) {
  // Horse 3000 of the sample has 37 main cross horses.
  ASSERT_EQ(RenderWith({"--kind", "cross-table", "--id", "3000", "--out", Out("cross.png").string()}), 0) << errors.str();
  const QImage page(QString::fromStdString(Out("cross.png").string()));
  ASSERT_EQ(page.size(), QSize(670, 1764));
  EXPECT_EQ(page.pixel(300, 68 + 18 * 37) & 0xFFFFFF, 0u) << "the line under row 37";
  EXPECT_EQ(page.pixel(300, 68 + 18 * 38) & 0xFFFFFF, 0xFFFFFFu) << "no row 38";

  ASSERT_EQ(RenderWith({"--kind", "cross-table", "--id", "3000", "--out", Out("cross.html").string()}), 0)
      << errors.str();
  std::ifstream in(Out("cross.html"), std::ios::binary);
  const std::string html{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(html.rfind("<html>\r\n", 0), 0u);
  EXPECT_NE(html.find(platform::Sjis("<td width=\"20%\" >クロス馬種類 37</td>\r\n")), std::string::npos);
  EXPECT_EQ(html.substr(html.size() - 9), "</body>\r\n");
}

// A horse of the sample with an official evaluation and turf aptitudes.
int EvaluatedHorse(const fs::path& folder) {
  const auto table = platform::paradox::Table::Open(folder, "QPDATA.db");
  for (std::size_t i = 0; i < table->RowCount(); ++i) {
    const auto row = table->RowAt(i);
    if (!row.Text(13).empty() && !row.Text(14).empty() && !row.Text(39 + 4).empty()) return std::stoi(row.Text(0));
  }
  return 0;
}

TEST_F(PageRenderTest, DrawsTheEvaluationSheetOfASampleHorse) {
  const int id = EvaluatedHorse(*folder_);
  ASSERT_NE(id, 0);
  ASSERT_EQ(RenderWith({"--kind", "eval-sheet", "--id", std::to_string(id), "--out", Out("sheet.png").string()}), 0)
      << errors.str();
  const QImage sheet(QString::fromStdString(Out("sheet.png").string()));
  ASSERT_EQ(sheet.size(), QSize(670, 964));
  auto rgb = [&](int x, int y) { return sheet.pixel(x, y) & 0xFFFFFF; };
  // The frame, the parents box, the field box and the distance grid.
  EXPECT_EQ(rgb(10, 400), 0u);
  EXPECT_EQ(rgb(300, 10), 0u);
  EXPECT_EQ(rgb(100, 120), 0u);
  EXPECT_EQ(rgb(20, 650), 0u);
  EXPECT_EQ(rgb(110, 900), 0u);
  EXPECT_EQ(rgb(500, 350), 0xFFFFFFu);
  // The start-up options show the official graph: a red polygon (item
  // ① alone puts a red pixel above the centre, at a fifth of the radius
  // or more) inside the octagon.
  int red = 0;
  for (int y = 536; y < 737; ++y)
    for (int x = 75; x < 276; ++x) red += rgb(x, y) == 0xFF0000u;
  EXPECT_GT(red, 50);
  // An evaluation sheet has no HTML export.
  EXPECT_EQ(RenderWith({"--kind", "eval-sheet", "--id", std::to_string(id), "--out", Out("sheet.html").string()}), 1);
}

// A data table whose block holding the horse is damaged inside (its key
// overwritten): the damage is said, and the page, drawn without the
// table's rows, ends with exit code 1.
TEST_F(PageRenderTest, ADamagedTableIsSaidAndEndsWithExitCode1) {
  const int id = EvaluatedHorse(*folder_);
  ASSERT_NE(id, 0);
  const fs::path damaged = folder_->string() + "_damaged";
  fs::remove_all(damaged);
  fs::copy(*folder_, damaged, fs::copy_options::recursive);
  std::string data;
  {
    std::ifstream in(damaged / "QPDATA.db", std::ios::binary);
    data.assign(std::istreambuf_iterator<char>(in), {});
  }
  auto u16 = [&](std::size_t at) { return static_cast<std::size_t>(static_cast<unsigned char>(data[at]) |
                                                                     static_cast<unsigned char>(data[at + 1]) << 8); };
  const std::size_t recordSize = u16(0), headerSize = u16(2), blockSize = static_cast<unsigned char>(data[5]) * 1024u;
  const std::size_t key = data.find(platform::IdText(id), headerSize);
  ASSERT_NE(key, std::string::npos);
  ASSERT_EQ(((key - headerSize) % blockSize - 6) % recordSize, 0u);  // a record's first field
  data.replace(key, 6, "ZZZZZZ");
  std::ofstream(damaged / "QPDATA.db", std::ios::binary | std::ios::trunc) << data;
  std::string error;
  const auto request = ParseArguments({damaged.string(), "--kind", "eval-sheet", "--id", std::to_string(id), "--out",
                                       (damaged / "sheet.png").string()},
                                      error);
  ASSERT_TRUE(request) << error;
  EXPECT_EQ(Render(*request, errors), 1);
  EXPECT_NE(errors.str().find("ファイルが壊れています。"), std::string::npos) << errors.str();
  fs::remove_all(damaged);
}

TEST_F(PageRenderTest, DrawsAPageOfThePickUpList) {
  ASSERT_EQ(RenderWith({"--kind", "pick-up", "--ids", "100,101,102,103,104,105,106,107,108,109,110,111", "--out",
                        Out("list.png").string(), "--page", "2"}),
            0)
      << errors.str();
  const QImage page(QString::fromStdString(Out("list.png").string()));
  ASSERT_EQ(page.size(), QSize(742, 1050));
  auto inked = [&page](int left, int top, int right, int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) count += (page.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    return count;
  };
  // The frame of every row, the header's texts.
  EXPECT_EQ(page.pixel(5, 600) & 0xFFFFFF, 0u);
  EXPECT_EQ(page.pixel(180, 1000) & 0xFFFFFF, 0u);
  EXPECT_GT(inked(190, 55, 700, 130), 500);
  // Horses 110 and 111 in the first two rows (name and parents); the
  // third row is empty.
  EXPECT_GT(inked(20, 147, 180, 161), 20);
  EXPECT_GT(inked(190, 170, 650, 182), 50);
  EXPECT_GT(inked(20, 237, 180, 251), 20);
  EXPECT_EQ(inked(20, 327, 180, 341), 0);
}

TEST_F(PageRenderTest, SaysWhatItCannotDo) {
  // The stand-in pages have no HTML export.
  EXPECT_EQ(RenderWith({"--kind", "eval-sheet", "--id", "100", "--out", Out("x.html").string()}), 1);
  EXPECT_FALSE(fs::exists(Out("x.html")));
  EXPECT_NE(errors.str().find("no HTML export"), std::string::npos);
  // A file that cannot be written.
  errors.str("");
  EXPECT_EQ(RenderWith({"--kind", "eval-sheet", "--id", "100", "--out", Out("missing/sheet.pdf").string()}), 1);
  EXPECT_FALSE(errors.str().empty());
  // A folder without tables.
  errors.str("");
  RenderRequest request;
  request.folder = Out("nowhere");
  request.kind = "pedigree6";
  request.id = 100;
  request.out = Out("p.png");
  EXPECT_EQ(Render(request, errors), 1);
  EXPECT_FALSE(errors.str().empty());
  EXPECT_FALSE(fs::exists(Out("p.png")));
}

// A file that cannot be written is named exactly on the error stream, even
// with characters CP932 lacks (🐎, 한글) or maps elsewhere (〜, ¥).
TEST_F(PageRenderTest, NamesAFileItCannotWriteExactly) {
  const fs::path file = Out("ro-🐎한글-〜") / "x-〜¥.pdf";  // its folder is not there
  EXPECT_EQ(RenderWith({"--kind", "eval-sheet", "--id", "100", "--out", file.string()}), 1);
  EXPECT_NE(errors.str().find(file.string()), std::string::npos) << errors.str();
  EXPECT_EQ(errors.str().find("?"), std::string::npos) << errors.str();
  EXPECT_FALSE(fs::exists(file));
}

// A full disk, for real: a PDF of one page or of two that does not fit is
// not written, ends with exit code 1 and says the file and the reason; the
// old file stays byte for byte, nothing is left beside it or held open.
TEST_F(PageRenderTest, APdfThatDoesNotFitLeavesTheOldFileWhole) {
  platform::testing::SmallFileSystem disk(1024 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
  const fs::path file = disk.Path() / "keep.pdf";
  const Arguments jobs[] = {
      {"--kind", "pedigree9", "--id", "3000", "--out", file.string()},
      {"--kind", "pick-up", "--ids", "100,101,102,103,104,105,106,107,108,109,110,111", "--out", file.string()},
  };
  auto read = [&file] {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  ASSERT_EQ(RenderWith(jobs[1]), 0) << errors.str();
  const std::string old = read();
  disk.FillLeaving(4096);
  for (const Arguments& job : jobs) {
    errors.str("");
    EXPECT_EQ(RenderWith(job), 1) << job[1];
    EXPECT_NE(errors.str().find(file.string() + "\nディスクの空き容量が足りません。"), std::string::npos) << errors.str();
    EXPECT_EQ(read(), old) << job[1];
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(disk.Path())) names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"filler", "keep.pdf"})) << job[1];
    EXPECT_EQ(disk.OpenFilesUnder(), std::vector<std::string>{}) << job[1];
  }
}

// The command itself past the file-size limit (ulimit -f) over an existing
// file: not ended by SIGXFSZ but saying that the file is too large, with
// exit code 1, and the old file whole.
TEST_F(PageRenderTest, AFilePastTheFileSizeLimitIsSaidToBeTooLargeAndTheOldOneStays) {
  const fs::path command = fs::read_symlink("/proc/self/exe").parent_path() / "page_render";
  const fs::path file = Out("limited.pdf");
  std::ofstream(file, std::ios::binary) << "the old file";
  const std::string folder = folder_->string();
  int pipe[2];
  ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    // As a shell's ulimit -f leaves it: the signal at its default, which
    // ends the process unless the command sees to it.
    std::signal(SIGXFSZ, SIG_DFL);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 16 * 1024;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::dup2(pipe[1], 2);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::execl(command.c_str(), command.c_str(), folder.c_str(), "--kind", "pedigree9", "--id", "3000", "--out",
            file.c_str(), nullptr);
    ::_exit(127);
  }
  ::close(pipe[1]);
  std::string said;
  char buffer[4096];
  for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) != 0;) {
    if (got > 0) said.append(buffer, static_cast<std::size_t>(got));
    if (got < 0 && errno != EINTR) break;
  }
  ::close(pipe[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1) << said;
  EXPECT_NE(said.find(file.string() + "\nファイルが大きすぎます。"), std::string::npos) << said;
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "the old file");
  std::set<std::string> beside;
  for (const auto& entry : fs::directory_iterator(*folder_)) {
    if (entry.path().filename().string().find("limited") != std::string::npos) {
      beside.insert(entry.path().filename().string());
    }
  }
  EXPECT_EQ(beside, std::set<std::string>{"limited.pdf"});
  fs::remove(file);
}

// The same where the folder is closed to the user and the file is theirs,
// so the PDF can only be written in place: the old file stays byte for
// byte all the same.
TEST_F(PageRenderTest, APdfWrittenInPlaceThatDoesNotFitLeavesTheOldFileWhole) {
  platform::testing::SmallFileSystem disk(1024 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
  ASSERT_EQ(RenderWith({"--kind", "eval-sheet", "--id", "100", "--out", Out("old.pdf").string()}), 0) << errors.str();
  std::ifstream in(Out("old.pdf"), std::ios::binary);
  const std::string old{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const fs::path file = disk.PutInClosedFolder("keep.pdf", old);
  disk.FillLeaving(4096);
  errors.str("");
  {
    platform::testing::AsOrdinaryUser user;
    if (!user.Binds()) GTEST_SKIP() << "root may not act as another user here";
    EXPECT_EQ(RenderWith({"--kind", "pick-up", "--ids", "100,101,102,103,104,105,106,107,108,109,110,111", "--out",
                          file.string()}),
              1);
  }
  EXPECT_NE(errors.str().find(file.string() + "\nディスクの空き容量が足りません。"), std::string::npos) << errors.str();
  {
    std::ifstream after(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), std::istreambuf_iterator<char>()), old);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
  EXPECT_EQ(disk.OpenFilesUnder(), std::vector<std::string>{});
  fs::remove(Out("old.pdf"));
}

// A file the windows would not write is not written here either, whatever
// the output: a read-only file stays as it is, and a pipe is refused
// without being opened (nothing reads it; opening it would wait for good).
TEST_F(PageRenderTest, RefusesAReadOnlyFileAndAPipe) {
  ASSERT_EQ(::mkfifo(Out("pipe.pdf").c_str(), 0666), 0);
  fs::create_symlink("pipe.pdf", Out("pipe.png"));
  fs::create_symlink("pipe.pdf", Out("pipe.html"));
  for (const char* name : {"kept.png", "kept.pdf", "kept.html"}) {
    std::ofstream(Out(name)) << "kept";
    ::chmod(Out(name).c_str(), 0444);
  }
  const struct {
    const char* name;
    const char* reason;
  } cases[] = {
      {"kept.png", "アクセスする権限がありません。"},
      {"kept.pdf", "アクセスする権限がありません。"},
      {"kept.html", "アクセスする権限がありません。"},
      {"pipe.png", "通常のファイルではないか、ファイルに使えない名前です。"},
      {"pipe.pdf", "通常のファイルではないか、ファイルに使えない名前です。"},
      {"pipe.html", "通常のファイルではないか、ファイルに使えない名前です。"},
  };
  for (const auto& c : cases) {
    errors.str("");
    EXPECT_EQ(RenderWith({"--kind", "pedigree6", "--id", "100", "--out", Out(c.name).string()}), 1) << c.name;
    EXPECT_NE(errors.str().find(c.reason), std::string::npos) << c.name << ": " << errors.str();
  }
  for (const char* name : {"kept.png", "kept.pdf", "kept.html"}) {
    std::ifstream in(Out(name));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "kept") << name;
    EXPECT_EQ(fs::status(Out(name)).permissions() & fs::perms::all, fs::perms(0444)) << name;
  }
  for (const auto& c : cases) fs::remove(Out(c.name));
}

QString Poppler(const char* tool, const QStringList& arguments) {
  QProcess process;
  process.start(QStandardPaths::findExecutable(QString::fromLatin1(tool)), arguments);
  process.waitForFinished(60000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

class QuietDb final : public database::DbNotifier {
 public:
  void ShowMessage(const std::string&) override {}
};

// Every page kind printed to PDF is text a reader can find: the horse's
// name (and on the pedigree table its sire's and dam's), in the IPA faces
// embedded in the file.
TEST_F(PageRenderTest, PrintsEveryKindAsSearchableText) {
  for (const char* tool : {"pdftotext", "pdffonts"})
    ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) << tool << " (poppler-utils)";
  QuietDb quiet;
  database::TDbF db(*folder_, quiet);
  const int id = EvaluatedHorse(*folder_);
  database::HorseRecord record;
  db.GetHorseRecord(id, record);
  const QString name = QString::fromStdString(platform::Cp932ToUtf8(db.GetNameById(id))).trimmed();
  ASSERT_FALSE(name.isEmpty());
  struct Case {
    const char* kind;
    Arguments horse;
    std::vector<std::string> names;  // CP932
  };
  const Case cases[] = {
      {"pedigree9", {"--id", std::to_string(id)}, {record[0], record[4], record[5]}},
      {"cross-table", {"--id", std::to_string(id)}, {record[0]}},
      {"eval-sheet", {"--id", std::to_string(id)}, {record[0]}},
      {"pick-up", {"--ids", "100," + std::to_string(id)}, {record[0]}},
  };
  for (const Case& c : cases) {
    Arguments arguments = {"--kind", c.kind, "--out", Out("text.pdf").string()};
    arguments.insert(arguments.end(), c.horse.begin(), c.horse.end());
    ASSERT_EQ(RenderWith(arguments), 0) << c.kind << ": " << errors.str();
    const QString pdf = QString::fromStdString(Out("text.pdf").string());
    QString text = Poppler("pdftotext", {pdf, QStringLiteral("-")});
    text.remove(QChar(u'　')).remove(QLatin1Char(' '));
    for (const std::string& shown : c.names) {
      QString wanted = QString::fromStdString(platform::Cp932ToUtf8(shown)).trimmed();
      wanted.remove(QChar(u'　')).remove(QLatin1Char(' '));
      EXPECT_TRUE(text.contains(wanted)) << c.kind << ": " << wanted.toStdString();
    }
    const QString fonts = Poppler("pdffonts", {pdf});
    EXPECT_TRUE(fonts.contains(QRegularExpression(QStringLiteral("IPAP(Gothic|Mincho).*\\byes\\b"))))
        << c.kind << ": " << fonts.toStdString();
  }
}

// The folder's "VXDB.dat" is read as the program reads it at start, and
// never changed: its saved options and margins draw the page.
TEST_F(PageRenderTest, TheFoldersSavedSettingsApply) {
  const fs::path settingsFile = *folder_ / platform::gui::kSettingsFileName;
  ASSERT_EQ(RenderWith({"--kind", "pedigree9", "--id", "3000", "--out", Out("startup.png").string()}), 0);
  platform::gui::AppSettings saved;
  saved.SetStartupValues();
  saved.CrossOptions.Saved[platform::gui::CrossOptionWord::Font] = platform::gui::GothicFont;
  saved.PrintMargins = {40, 40, 40, 40};
  {
    std::ofstream(settingsFile, std::ios::binary) << platform::gui::SettingsBytes(saved);
  }
  ASSERT_EQ(RenderWith({"--kind", "pedigree9", "--id", "3000", "--out", Out("saved.png").string()}), 0);
  const QImage startup(QString::fromStdString(Out("startup.png").string()));
  const QImage gothic(QString::fromStdString(Out("saved.png").string()));
  ASSERT_EQ(startup.size(), gothic.size());
  EXPECT_TRUE(startup != gothic) << "the saved face draws the names";
  // The margins: the page keeps to the middle fifth of the paper.
  ASSERT_EQ(RenderWith({"--kind", "pedigree9", "--id", "3000", "--out", Out("saved.pdf").string()}), 0);
  const QString sheet = QString::fromStdString(Out("sheet").string());
  Poppler("pdftoppm", {QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                       QString::fromStdString(Out("saved.pdf").string()), sheet});
  const QImage paper(sheet + QStringLiteral(".png"));
  ASSERT_FALSE(paper.isNull());
  int inside = 0;
  int outside = 0;
  for (int y = 0; y < paper.height(); ++y) {
    for (int x = 0; x < paper.width(); ++x) {
      const bool inked = (paper.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
      const bool middle = x > paper.width() * 38 / 100 && x < paper.width() * 62 / 100 &&
                          y > paper.height() * 38 / 100 && y < paper.height() * 62 / 100;
      (middle ? inside : outside) += inked;
    }
  }
  EXPECT_GT(inside, 20);
  EXPECT_EQ(outside, 0);
  // A damaged file: what it holds is used, it is said, and it stays.
  {
    std::ofstream(settingsFile, std::ios::binary | std::ios::trunc) << "VX";
  }
  errors.str("");
  EXPECT_EQ(RenderWith({"--kind", "pedigree9", "--id", "3000", "--out", Out("damaged.png").string()}), 0);
  EXPECT_NE(errors.str().find("VXDB.dat"), std::string::npos) << errors.str();
  EXPECT_EQ(fs::file_size(settingsFile), 2u);
  fs::remove(settingsFile);
}

// An ID that names no horse, or a page past the list's last, draws nothing.
TEST_F(PageRenderTest, RefusesHorsesAndPagesThatDoNotExist) {
  QuietDb quiet;
  std::vector<int> ids;
  database::TDbF(*folder_, quiet).GetAllIds(ids, false);
  const std::string unknown = std::to_string(ids.back() + 1);
  const Arguments refused[] = {
      {"--kind", "pedigree6", "--id", unknown, "--out", Out("none.png").string()},
      {"--kind", "eval-sheet", "--id", "999999", "--out", Out("none.pdf").string()},
      {"--kind", "cross-table", "--id", "1000000", "--out", Out("none.html").string()},  // no planned mating
      {"--kind", "pick-up", "--ids", "100," + unknown, "--out", Out("none.png").string()},
      {"--kind", "pick-up", "--ids", "100,101,102,103,104,105,106,107,108,109,110", "--page", "3", "--out",
       Out("none.png").string()},
  };
  for (const Arguments& arguments : refused) {
    errors.str("");
    EXPECT_EQ(RenderWith(arguments), 1) << ::testing::PrintToString(arguments);
    EXPECT_FALSE(errors.str().empty());
    EXPECT_FALSE(fs::exists(Out("none.png")) || fs::exists(Out("none.pdf")) || fs::exists(Out("none.html")));
  }
  EXPECT_EQ(RenderWith({"--kind", "pick-up", "--ids", "100,101,102,103,104,105,106,107,108,109,110", "--page", "2",
                        "--out", Out("last.png").string()}),
            0)
      << errors.str();
}

}  // namespace
}  // namespace page_render
