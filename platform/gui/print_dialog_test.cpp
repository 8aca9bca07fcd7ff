// Qt's print dialog as the program runs it: its caption, the copies it
// will print in view, and a cancelled dialog that changes nothing.
#include "platform/gui/print_dialog.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "platform/gui/message_box.h"
#include "platform/gui/printer.h"
#include "platform/gui/test_application.h"
#include "platform/message_text.h"
#include "platform/text.h"

namespace platform::gui {
namespace {

// Runs the dialog, lets answer look at its window and close it.
bool RunDialog(QtPrintDialog& dialog, const std::function<void(QDialog&)>& answer) {
  QTimer::singleShot(0, [&answer] {
    auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(window, nullptr);
    answer(*window);
  });
  return dialog.Execute();
}

TEST(QtPrintDialogTest, ShowsItsCaptionAndKeepsTheFieldsWhenCancelled) {
  TestApplication();
  QtPrinter printer;
  QtPrintDialog dialog(printer);
  dialog.Copies = 3;
  dialog.Collate = true;
  QString caption;
  bool copiesShown = false;
  int copies = 0;
  EXPECT_FALSE(RunDialog(dialog, [&](QDialog& window) {
    caption = window.windowTitle();
    // The count a print will use is in sight, not folded away.
    if (const auto* box = window.findChild<QSpinBox*>(QStringLiteral("copies"))) {
      copiesShown = box->isVisible();
      copies = box->value();
    }
    window.reject();
  }));
  EXPECT_EQ(caption, QString::fromUtf8("印刷 - Sorrelbrooke"));
  EXPECT_TRUE(copiesShown);
  EXPECT_EQ(copies, 3);
  EXPECT_EQ(dialog.Copies, 3);
  EXPECT_TRUE(dialog.Collate);
  // The printer's own count is left as it was.
  EXPECT_EQ(printer.Device().copyCount(), 1);
}

// A pipe chosen as the PDF file: Qt's dialog would open it to see whether
// it may be written and wait there for good, as nobody reads it. The name
// is refused with a box before that, and the dialog stays for another.
TEST(QtPrintDialogTest, RefusesAPipeAsThePdfFileWithoutOpeningIt) {
  TestApplication();
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("marebook-pipe-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::filesystem::path pipe = folder / "pipe.pdf";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
  // Should the pipe be opened all the same, a reader comes after a while
  // and the boxes Qt then shows are closed, so the test fails, not hangs.
  std::atomic<bool> done = false;
  std::thread watchdog([&] {
    for (int tenth = 0; tenth < 300 && !done; ++tenth) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!done) ::close(::open(pipe.c_str(), O_RDONLY | O_NONBLOCK));
  });
  QTimer strayBoxes;
  QObject::connect(&strayBoxes, &QTimer::timeout, [] {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible()) box->reject();
  });
  strayBoxes.start(100);

  QtPrinter printer;
  printer.Device().setOutputFileName(QString::fromStdString(pipe.string()));
  printer.Choose({QString(), QPageSize::A4, false});
  QtPrintDialog dialog(printer);
  RecordingMessageBackend boxes;
  bool stayed = false;
  QString field;
  EXPECT_FALSE(RunDialog(dialog, [&](QDialog& window) {
    if (const auto* name = window.findChild<QLineEdit*>(QStringLiteral("filename"))) field = name->text();
    if (auto* buttons = window.findChild<QDialogButtonBox*>()) buttons->button(QDialogButtonBox::Ok)->click();
    stayed = window.isVisible();
    window.reject();
  }));
  done = true;
  watchdog.join();
  EXPECT_EQ(field.toStdString(), pipe.string());
  EXPECT_TRUE(stayed);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].kind, MessageKind::Warning);
  EXPECT_EQ(boxes.shown[0].text,
            platform::PathInText(pipe) + Sjis("\r通常のファイルではないか、ファイルに使えない名前です。"));
  EXPECT_EQ(boxes.shown[0].caption, Sjis("印刷 - Sorrelbrooke"));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace platform::gui
