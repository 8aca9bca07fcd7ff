// Printing through a real CUPS queue: a private cupsd of the test's own
// (its configuration, spool, logs and socket in a temporary folder), a
// queue that keeps each job as a PDF file, and the program's printer
// printing a sample horse's pedigree page and a three-page pick-up list in
// two collated copies, as the windows hand their pages to the preview's
// print button. The jobs must arrive whole: 1 page, then 6; a job that
// fails half-way must not arrive at all.
//
// The server runs as the user who runs the test (root in CI, or anyone
// else); when it cannot start, the test fails and says why.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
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
#include "sample/data/sample_population.h"
#include "sample/data/sample_tables.h"
#include "tools/page_render/page_kinds.h"
#include "views/print/fake_page_test_support.h"
#include "views/print/print_preview_model.h"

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
  fs::path Output() const { return folder_ / "out" / "job.pdf"; }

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

  // Waits until count jobs of the queue are completed; false when that did
  // not happen within a minute.
  bool WaitForCompletedJobs(int count) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < end) {
      const QString completed = Run("lpstat", {QStringLiteral("-W"), QStringLiteral("completed"),
                                               QStringLiteral("-o"), QString::fromLatin1(kQueue)});
      if (completed.count(QString::fromLatin1(kQueue) + QLatin1Char('-')) >= count &&
          Run("lpstat", {QStringLiteral("-o"), QString::fromLatin1(kQueue)}).trimmed().isEmpty())
        return true;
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

class Messages final : public database::DbNotifier {
 public:
  void ShowMessage(const std::string&) override {}
};

TEST(PrintQueueTest, APedigreePageAndTwoCollatedCopiesOfAPickUpListReachACupsQueue) {
  platform::gui::TestApplication();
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
  PrivateCups cups(folder / "cups");
  const std::string failure = cups.Start();
  ASSERT_TRUE(failure.empty()) << failure;
  UseServer(cups.Socket());
  int exitCode = 0;
  const QString added = cups.Run("lpadmin", {QStringLiteral("-p"), QString::fromLatin1(kQueue), QStringLiteral("-E"),
                                             QStringLiteral("-v"), QStringLiteral("file://") + Text(cups.Output()),
                                             QStringLiteral("-P"), QString::fromLatin1(kPdfPrinterPpd)},
                                 &exitCode);
  ASSERT_EQ(exitCode, 0) << added.toStdString();

  // The program's printer finds the queue on the private server.
  platform::gui::QtPrinter printer;
  printer.Device().setPrinterName(QString::fromLatin1(kQueue));
  ASSERT_EQ(printer.Device().printerName().toStdString(), kQueue);
  ASSERT_EQ(printer.Device().outputFormat(), QPrinter::NativeFormat);
  ASSERT_GT(printer.PageWidth(), 0);
  EXPECT_TRUE(printer.MakesCopies());

  const fs::path sampleFolder = folder / "sample";
  sample_data::WriteSampleFolder(sampleFolder, sample_data::GeneratePopulation({.horses = 4000, .seed = 11}), 11);
  Messages messages;
  database::TDbF db(sampleFolder, messages);
  platform::gui::AppSettings settings;
  settings.SetStartupValues();
  std::vector<int> ids;
  db.GetAllIds(ids, false);
  ASSERT_GE(ids.size(), 25u);

  platform::gui::FakePrintDialog dialog;
  views::PrintPreviewModel model(settings, printer, dialog);
  auto print = [&](const char* kindName, PageContext context) {
    const PageKind* kind = FindPageKind(kindName);
    const std::unique_ptr<RenderedPage> page = kind->make(context, *kind);
    model.SetPageSource(kind->kind, &page->Source());
    model.Kind = kind->kind;
    model.PrintBtnClick();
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
  platform::gui::RecordingMessageBackend shown;
  views::FakePage failing(nullptr, 25);
  failing.failOnPage = 1;
  model.SetPageSource(views::kPrintPickUp, &failing);
  model.Kind = views::kPrintPickUp;
  model.PrintBtnClick();
  EXPECT_EQ(shown.shown.size(), 1u) << "the failure is said once";
  const QString jobs = cups.Run("lpstat", {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o"),
                                           QString::fromLatin1(kQueue)});
  EXPECT_EQ(jobs.count(QString::fromLatin1(kQueue) + QLatin1Char('-')), 2) << jobs.toStdString();

  // CUPS's own account of the two jobs: their title and pages.
  const std::string log = cups.PageLog();
  EXPECT_TRUE(QString::fromStdString(log).contains(QRegularExpression(QStringLiteral(" 1 .* total 1 .*Sorrelbrooke"))))
      << log;
  EXPECT_TRUE(QString::fromStdString(log).contains(QRegularExpression(QStringLiteral(" 2 .* total 6 .*Sorrelbrooke"))))
      << log;
}

}  // namespace
}  // namespace page_render
