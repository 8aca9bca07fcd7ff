// The toolkit's dialogs speak Japanese once its translations are installed.
#include "platform/gui/toolkit_translations.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "platform/gui/test_application.h"

namespace platform::gui {
namespace {

TEST(ToolkitTranslations, ThePrintDialogsWordsComeInJapanese) {
  platform::gui::TestApplication();
  ASSERT_TRUE(InstallToolkitTranslations()) << "the toolkit's translations are not installed";
  // The print dialog's own caption, and a button of the standard boxes.
  EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), QString::fromUtf8("印刷"));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8("キャンセル"));
}

}  // namespace
}  // namespace platform::gui
