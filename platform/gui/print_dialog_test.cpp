// Qt's print dialog as the program runs it: its caption, the copies it
// will print in view, and a cancelled dialog that changes nothing.
#include "platform/gui/print_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QSpinBox>
#include <QTimer>
#include <functional>

#include "platform/gui/printer.h"
#include "platform/gui/test_application.h"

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

}  // namespace
}  // namespace platform::gui
