// Printing through real CUPS queues: a private cupsd of the test's own (its
// configuration, spool, logs and socket in a temporary folder), queues that
// keep each job as a PDF file, and the program's printer printing as the
// windows hand their pages to the preview's print button. A sample horse's
// pedigree page and a three-page pick-up list in two collated copies arrive
// whole (1 page, then 6); a job that fails half-way does not arrive at all.
// A queue's answer is read: a queue that refuses jobs, or a server that has
// stopped since the printer was chosen, is said, and no job is left; a
// stopped queue that still takes jobs has the job. The queue and paper
// chosen in printer setup are the ones the print dialog opens on and the
// job uses, and a PDF file printed after a queue keeps the print margins.
//
// The server runs as the user who runs the test (root in CI, or anyone
// else); when it cannot start, the test fails and says why.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "database/db_form.h"
#include "platform/gui/app_settings.h"
#include "platform/gui/message_box.h"
#include "platform/gui/print_dialog.h"
#include "platform/gui/printer.h"
#include "platform/gui/test_application.h"
#include "platform/message_text.h"
#include "platform/text.h"
#include "sample/data/sample_population.h"
#include "sample/data/sample_tables.h"
#include "tools/page_render/page_kinds.h"
#include "tools/page_render/render.h"
#include "views/print/fake_page_test_support.h"
#include "views/print/print_preview_model.h"
#include "views/print/printer_setup.h"

namespace page_render {
namespace {

namespace fs = std::filesystem;

constexpr const char* kQueue = "marebook-test";
// cups-filters' generic PDF printer: the job reaches the device as a PDF.
constexpr const char* kPdfPrinterPpd = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";

QString Text(const fs::path& path) { return QString::fromStdString(path.string()); }

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A cupsd of the test's own, listening on a socket in its folder only; the
// process started here is the one stopped at the end.
class PrivateCups {
 public:
  explicit PrivateCups(const fs::path& folder) : folder_(folder) {}
  ~PrivateCups() { Stop(); }
  PrivateCups(const PrivateCups&) = delete;
  PrivateCups& operator=(const PrivateCups&) = delete;

  fs::path Socket() const { return folder_ / "cups.sock"; }
  // Where a queue's device writes its last job.
  fs::path Output(const char* queue = kQueue) const { return folder_ / "out" / (std::string(queue) + ".pdf"); }

  // Empty when the server answers; else why it does not.
  std::string Start() {
    const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"),
                                                                                  QStringLiteral("/sbin")});
    if (cupsd.isEmpty()) return "cupsd is not installed (Debian package cups; scripts/install-deps.sh --tests)";
    for (const char* sub : {"conf", "spool/tmp", "cache", "state", "log", "out"}) fs::create_directories(folder_ / sub);
    // The jobs' processes run as another user: they write the output and
    // their temporary files where everyone may.
    for (const char* sub : {"spool/tmp", "out"})
      fs::permissions(folder_ / sub, fs::perms::all | fs::perms::sticky_bit);
    std::ofstream(folder_ / "conf" / "cupsd.conf") << "Listen " << Socket().string() << "\n"
                                                   << "LogLevel info\nBrowsing No\nWebInterface No\n"
                                                   << "DefaultAuthType None\n"
                                                   << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                                   << "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                                   << "    Allow all\n  </Limit>\n</Policy>\n";
    std::ofstream(folder_ / "conf" / "cups-files.conf") << "FileDevice Yes\n"
                                                        << "ServerRoot " << (folder_ / "conf").string() << "\n"
                                                        << "RequestRoot " << (folder_ / "spool").string() << "\n"
                                                        << "TempDir " << (folder_ / "spool/tmp").string() << "\n"
                                                        << "CacheDir " << (folder_ / "cache").string() << "\n"
                                                        << "StateDir " << (folder_ / "state").string() << "\n"
                                                        << "ErrorLog " << (folder_ / "log/error_log").string() << "\n"
                                                        << "AccessLog " << (folder_ / "log/access_log").string()
                                                        << "\n"
                                                        << "PageLog " << (folder_ / "log/page_log").string() << "\n";
    server_.setProcessChannelMode(QProcess::MergedChannels);
    server_.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), Text(folder_ / "conf" / "cupsd.conf"),
                          QStringLiteral("-s"), Text(folder_ / "conf" / "cups-files.conf")});
    if (!server_.waitForStarted(10000)) return "cupsd could not be started: " + server_.errorString().toStdString();
    for (int tries = 0; tries < 100; ++tries) {
      if (server_.state() != QProcess::Running) break;
      if (fs::exists(Socket()) && Run("lpstat", {QStringLiteral("-r")}).contains(QStringLiteral("is running")))
        return {};
      QThread::msleep(100);
    }
    const std::string output = server_.readAll().toStdString();
    return "cupsd did not start: " + output + ReadAll(folder_ / "log/error_log");
  }

  void Stop() {
    if (server_.state() == QProcess::NotRunning) return;
    server_.terminate();
    if (!server_.waitForFinished(10000)) {
      server_.kill();
      server_.waitForFinished(5000);
    }
  }

  // Runs a CUPS command against this server; its output.
  QString Run(const char* command, const QStringList& arguments, int* exitCode = nullptr) const {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CUPS_SERVER"), Text(Socket()));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QString::fromLatin1(command), arguments);
    process.waitForFinished(30000);
    if (exitCode) *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAll());
  }

  // The page log's lines: the queue, the user, the job, ..., "total N".
  std::string PageLog() const { return ReadAll(folder_ / "log/page_log"); }
  std::string ErrorLog() const { return ReadAll(folder_ / "log/error_log"); }

  // Adds a queue that keeps its jobs in Output(queue); empty when it was
  // added, else why not.
  std::string AddQueue(const char* queue) const {
    int exitCode = 0;
    const QString added = Run("lpadmin", {QStringLiteral("-p"), QString::fromLatin1(queue), QStringLiteral("-E"),
                                          QStringLiteral("-v"), QStringLiteral("file://") + Text(Output(queue)),
                                          QStringLiteral("-P"), QString::fromLatin1(kPdfPrinterPpd)},
                              &exitCode);
    return exitCode == 0 ? std::string() : added.toStdString();
  }

  // The jobs of a queue that lpstat lists as which ("all", "completed",
  // "not-completed").
  int Jobs(const char* which, const char* queue = kQueue) const {
    const QString jobs =
        Run("lpstat", {QStringLiteral("-W"), QString::fromLatin1(which), QStringLiteral("-o"), QString::fromLatin1(queue)});
    return static_cast<int>(jobs.count(QString::fromLatin1(queue) + QLatin1Char('-')));
  }

  // Waits until count jobs of the queue are completed; false when that did
  // not happen within a minute.
  bool WaitForCompletedJobs(int count, const char* queue = kQueue) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < end) {
      if (Jobs("completed", queue) >= count && Jobs("not-completed", queue) == 0) return true;
      QThread::msleep(200);
    }
    return false;
  }

 private:
  fs::path folder_;
  QProcess server_;
};

// libcups asks the server named by CUPS_SERVER, and keeps the one it asked
// first: the program's printer must find the private server however early
// this process touched CUPS.
void UseServer(const fs::path& socket) {
  ::setenv("CUPS_SERVER", socket.c_str(), 1);
  if (void* cups = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_NOLOAD)) {
    using SetServer = void (*)(const char*);
    if (auto set = reinterpret_cast<SetServer>(::dlsym(cups, "cupsSetServer"))) set(socket.c_str());
    ::dlclose(cups);
  }
}

int PagesOf(const fs::path& pdf) {
  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {Text(pdf)});
  info.waitForFinished(30000);
  const QRegularExpressionMatch match =
      QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(info.readAllStandardOutput()));
  return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The page size pdfinfo reads, as "W x H" in points.
std::string PageSizeOf(const fs::path& pdf) {
  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {Text(pdf)});
  info.waitForFinished(30000);
  const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+ x [\\d.]+) pts"))
                                            .match(QString::fromUtf8(info.readAllStandardOutput()));
  return match.hasMatch() ? match.captured(1).toStdString() : std::string();
}

// A PDF's first page rasterised coarsely.
QImage Sheet(const fs::path& pdf) {
  const fs::path sheet = pdf.parent_path() / (pdf.stem().string() + "-sheet");
  QProcess raster;
  raster.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("36"), QStringLiteral("-png"),
                                           QStringLiteral("-singlefile"), Text(pdf), Text(sheet)});
  raster.waitForFinished(30000);
  return QImage(Text(sheet) + QStringLiteral(".png"));
}

class Messages final : public database::DbNotifier {
 public:
  void ShowMessage(const std::string&) override {}
};

// A private cupsd with one queue, for each test.
class PrintQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::gui::TestApplication();
    const std::string failure = cups.Start();
    ASSERT_TRUE(failure.empty()) << failure;
    UseServer(cups.Socket());
    const std::string refused = cups.AddQueue(kQueue);
    ASSERT_TRUE(refused.empty()) << refused;
    settings.SetStartupValues();
  }

  // Prints page as the print button does, on printer, through dialog.
  void PrintPage(platform::gui::Printer& printer, platform::gui::PrintDialog& dialog, views::PageSource& page,
                 int kind = views::kPrintPedigree) {
    views::PrintPreviewModel model(settings, printer, dialog);
    model.SetPageSource(kind, &page);
    model.Kind = kind;
    model.PrintBtnClick();
  }

  // Gone at the end however the test ends; the server stops before it.
  struct Folder {
    // In /tmp itself, whatever TMPDIR says: a socket's path must be short,
    // and the queue's processes, of another user, must reach their folders.
    fs::path path = fs::path("/tmp") / ("marebook-cups-" + std::to_string(::getpid()));
    Folder() {
      fs::remove_all(path);
      fs::create_directories(path);
      fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    }
    ~Folder() {
      std::error_code ignored;
      fs::remove_all(path, ignored);
    }
  } scratch;
  const fs::path& folder = scratch.path;
  PrivateCups cups{folder / "cups"};
  platform::gui::AppSettings settings;
  platform::gui::RecordingMessageBackend shown;
};

TEST_F(PrintQueueTest, APedigreePageAndTwoCollatedCopiesOfAPickUpListReachACupsQueue) {
  // The program's printer finds the queue on the private server.
  platform::gui::QtPrinter printer;
  printer.Choose({QString::fromLatin1(kQueue), QPageSize::A4, false});
  ASSERT_EQ(printer.Device().printerName().toStdString(), kQueue);
  ASSERT_EQ(printer.Device().outputFormat(), QPrinter::NativeFormat);
  ASSERT_GT(printer.PageWidth(), 0);
  EXPECT_TRUE(printer.MakesCopies());

  const fs::path sampleFolder = folder / "sample";
  sample_data::WriteSampleFolder(sampleFolder, sample_data::GeneratePopulation({.horses = 4000, .seed = 11}), 11);
  Messages messages;
  database::TDbF db(sampleFolder, messages);
  std::vector<int> ids;
  db.GetAllIds(ids, false);
  ASSERT_GE(ids.size(), 25u);

  platform::gui::FakePrintDialog dialog;
  auto print = [&](const char* kindName, PageContext context) {
    const PageKind* kind = FindPageKind(kindName);
    const std::unique_ptr<RenderedPage> page = kind->make(context, *kind);
    PrintPage(printer, dialog, page->Source(), kind->kind);
  };

  print("pedigree9", {db, settings, sampleFolder, ids.back(), {}});
  ASSERT_TRUE(cups.WaitForCompletedJobs(1)) << cups.ErrorLog();
  EXPECT_EQ(PagesOf(cups.Output()), 1);
  fs::rename(cups.Output(), folder / "pedigree.pdf");

  dialog.answer = [](platform::gui::PrintDialogState& state) {
    state.Copies = 2;
    state.Collate = true;
    return true;
  };
  print("pick-up", {db, settings, sampleFolder, 0, std::vector<int>(ids.end() - 25, ids.end())});
  ASSERT_TRUE(cups.WaitForCompletedJobs(2)) << cups.ErrorLog();
  EXPECT_EQ(PagesOf(cups.Output()), 6);
  // The program repeats the collated pages itself, so the queue was asked
  // for one copy of six pages.
  EXPECT_EQ(printer.Copies(), 1);

  // A job whose second page cannot be drawn reaches no queue at all.
  views::FakePage failing(nullptr, 25);
  failing.failOnPage = 1;
  PrintPage(printer, dialog, failing, views::kPrintPickUp);
  EXPECT_EQ(shown.shown.size(), 1u) << "the failure is said once";
  EXPECT_EQ(cups.Jobs("all"), 2);

  // CUPS's own account of the two jobs: their title and pages.
  const std::string log = cups.PageLog();
  EXPECT_TRUE(QString::fromStdString(log).contains(QRegularExpression(QStringLiteral(" 1 .* total 1 .*Sorrelbrooke"))))
      << log;
  EXPECT_TRUE(QString::fromStdString(log).contains(QRegularExpression(QStringLiteral(" 2 .* total 6 .*Sorrelbrooke"))))
      << log;
}

// A queue that refuses jobs prints nothing and says so, from the print
// button and from page_render; a stopped queue that still takes them has
// the job waiting, and nothing is said.
TEST_F(PrintQueueTest, AQueueThatRefusesTheJobIsSaid) {
  platform::gui::QtPrinter printer;
  printer.Choose({QString::fromLatin1(kQueue), QPageSize::A4, false});
  platform::gui::FakePrintDialog dialog;
  views::FakePage page;
  cups.Run("cupsreject", {QString::fromLatin1(kQueue)});
  PrintPage(printer, dialog, page);
  ASSERT_EQ(shown.shown.size(), 1u);
  EXPECT_EQ(shown.shown[0].text.rfind(platform::Sjis("印刷できませんでした。\rプリンタに出力できませんでした。\r") + kQueue +
                                          platform::Sjis("\rプリンタが印刷を受け付けていません。\r"),
                                      0),
            0u)
      << platform::Cp932ToUtf8(shown.shown[0].text);
  EXPECT_EQ(cups.Jobs("all"), 0);

  const fs::path sampleFolder = folder / "sample";
  sample_data::WriteSampleFolder(sampleFolder, sample_data::GeneratePopulation({.horses = 4000, .seed = 3}), 3);
  std::string error;
  const auto request = ParseArguments(
      {sampleFolder.string(), "--kind", "pedigree6", "--id", "100", "--printer", kQueue}, error);
  ASSERT_TRUE(request) << error;
  std::ostringstream errors;
  EXPECT_EQ(Render(*request, errors), 1);
  EXPECT_NE(errors.str().find("プリンタが印刷を受け付けていません。"), std::string::npos) << errors.str();
  EXPECT_EQ(cups.Jobs("all"), 0);

  shown.shown.clear();
  cups.Run("cupsaccept", {QString::fromLatin1(kQueue)});
  cups.Run("cupsdisable", {QString::fromLatin1(kQueue)});
  PrintPage(printer, dialog, page);
  EXPECT_TRUE(shown.shown.empty());
  EXPECT_EQ(cups.Jobs("not-completed"), 1);
}

// The server stops between the printer's choice and the print: said, with
// the server that did not answer, before a print dialog could open on
// another printer.
TEST_F(PrintQueueTest, AServerStoppedSinceThePrinterWasChosenIsSaid) {
  platform::gui::QtPrinter printer;
  views::PrinterSetupModel setup = views::ReadPrinterSetup(printer);
  ASSERT_EQ(setup.Destinations.front().name, kQueue);
  setup.SelectDestination(0);
  views::ApplyPrinterSetup(setup, printer);
  cups.Stop();
  platform::gui::FakePrintDialog dialog;
  views::FakePage page;
  PrintPage(printer, dialog, page);
  ASSERT_EQ(shown.shown.size(), 1u);
  EXPECT_EQ(shown.shown[0].text, platform::Sjis("印刷できませんでした。\rプリンタに出力できませんでした。\r") + kQueue +
                                     platform::Sjis("\r印刷サーバーに接続できません。\r") + platform::PathInText(cups.Socket()));
  EXPECT_TRUE(dialog.shown.empty());
}

// Printer setup's choice lasts: with two queues and the PDF file, the
// queue and paper chosen there are the ones Qt's print dialog opens on and
// the job uses, though the system's default is the other queue and the
// chosen queue's own default paper is Letter; then the PDF file on A5 is
// chosen, and its page lies where a printer that never printed on a queue
// puts it.
TEST_F(PrintQueueTest, ThePrinterAndPaperChosenInPrinterSetupLast) {
  constexpr const char* kOther = "marebook-other";
  ASSERT_EQ(cups.AddQueue(kOther), "");
  cups.Run("lpadmin", {QStringLiteral("-d"), QString::fromLatin1(kOther)});
  settings.PrintMargins = {10, 5, 15, 20};
  // Qt's own dialog, accepted as it comes up, as a user pressing Enter;
  // for a PDF file, after typing the file's name. What it opens on is kept.
  platform::gui::QtPrinter printer;
  platform::gui::QtPrintDialog dialog(printer);
  std::string opensOn;
  auto printThroughTheDialog = [&](views::PageSource& page, const fs::path& file = {}) {
    QTimer::singleShot(0, [&] {
      auto* shown = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
      if (shown == nullptr) return;
      const auto* printers = shown->findChild<QComboBox*>(QStringLiteral("printers"));
      opensOn = printers == nullptr                                   ? std::string()
                : printers->currentIndex() == printers->count() - 1 ? std::string("file")
                                                                      : printers->currentText().toStdString();
      if (auto* name = shown->findChild<QLineEdit*>(QStringLiteral("filename")); name != nullptr && !file.empty())
        name->setText(Text(file));
      shown->accept();
    });
    PrintPage(printer, dialog, page);
  };
  auto choose = [&](const std::string& destination, int paper) {
    views::PrinterSetupModel setup = views::ReadPrinterSetup(printer);
    for (std::size_t i = 0; i < setup.Destinations.size(); ++i)
      if (setup.Destinations[i].name == destination) setup.SelectDestination(static_cast<int>(i));
    setup.Paper = paper;
    views::ApplyPrinterSetup(setup, printer);
  };

  views::FakePage page;
  choose(kQueue, QPageSize::A4);
  for (int job = 1; job <= 2; ++job) {
    printThroughTheDialog(page);
    ASSERT_TRUE(shown.shown.empty()) << platform::Cp932ToUtf8(shown.shown.front().text);
    EXPECT_EQ(opensOn, kQueue);
    ASSERT_TRUE(cups.WaitForCompletedJobs(job)) << cups.ErrorLog();
    EXPECT_EQ(PageSizeOf(cups.Output()), "595 x 842") << "A4, job " << job;
    const views::PrinterSetupModel setup = views::ReadPrinterSetup(printer);
    EXPECT_EQ(setup.Destinations[static_cast<std::size_t>(setup.Destination)].name, kQueue);
    EXPECT_EQ(setup.Paper, QPageSize::A4);
  }
  EXPECT_TRUE(QString::fromStdString(cups.PageLog()).contains(QRegularExpression(QStringLiteral("marebook-test .* A4 "))))
      << cups.PageLog();
  EXPECT_EQ(cups.Jobs("all", kOther), 0);

  choose(platform::Sjis(views::kPdfDestination), QPageSize::A5);
  printThroughTheDialog(page, folder / "after-queue.pdf");
  ASSERT_TRUE(shown.shown.empty()) << platform::Cp932ToUtf8(shown.shown.front().text);
  EXPECT_EQ(opensOn, "file");
  EXPECT_EQ(PageSizeOf(folder / "after-queue.pdf"), "420 x 595") << "A5";
  EXPECT_EQ(cups.Jobs("all", kQueue) + cups.Jobs("all", kOther), 2) << "no job for a queue";

  platform::gui::QtPrinter fresh;
  fresh.Device().setOutputFileName(Text(folder / "fresh.pdf"));
  fresh.Choose({QString(), QPageSize::A5, false});
  platform::gui::FakePrintDialog accepting;
  PrintPage(fresh, accepting, page);
  const QImage expected = Sheet(folder / "fresh.pdf");
  ASSERT_FALSE(expected.isNull());
  EXPECT_TRUE(Sheet(folder / "after-queue.pdf") == expected) << "the page where the margins put it";
}

// Going from a queue back to the PDF file in the print dialog offers the
// file named last, not a name of the toolkit's own: the printer's file
// when the dialog opens on a queue, and the name typed before a queue was
// chosen in the same dialog.
TEST_F(PrintQueueTest, ThePrintDialogOffersTheLastFileAfterAQueue) {
  platform::gui::QtPrinter printer;
  const QString last = Text(folder / "last.pdf");
  printer.Device().setOutputFileName(last);
  printer.Choose({QString(), QPageSize::A4, false});
  printer.Choose({QString::fromLatin1(kQueue), QPageSize::A4, false});
  platform::gui::QtPrintDialog dialog(printer);
  QStringList offered;
  QTimer::singleShot(0, [&] {
    auto* shown = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    if (shown == nullptr) return;
    auto* printers = shown->findChild<QComboBox*>(QStringLiteral("printers"));
    auto* name = shown->findChild<QLineEdit*>(QStringLiteral("filename"));
    if (printers != nullptr && name != nullptr) {
      const int queue = printers->findText(QString::fromLatin1(kQueue));
      const int file = printers->count() - 1;
      printers->setCurrentIndex(file);
      offered << name->text();
      name->setText(Text(folder / "typed.pdf"));
      emit name->textEdited(name->text());
      printers->setCurrentIndex(queue);
      printers->setCurrentIndex(file);
      offered << name->text();
    }
    shown->reject();
  });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(offered.join(QLatin1Char('|')).toStdString(),
            (last + QLatin1Char('|') + Text(folder / "typed.pdf")).toStdString());
  // A cancelled dialog leaves the printer on its queue and its file.
  EXPECT_EQ(printer.Choice().queue, QString::fromLatin1(kQueue));
  EXPECT_EQ(printer.PdfFile(), last);
}

}  // namespace
}  // namespace page_render
