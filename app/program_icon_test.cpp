// The program's icon: the installed icon theme's "marebook" when there is
// one, else the pictures carried inside the program in every size; and the
// application object the program runs with, whose windows carry that icon
// instead of the toolkit's empty default and name the desktop entry.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>

#include "app/application.h"
#include "app/pictures.h"
#include "platform/gui/test_application.h"

namespace app {
namespace {

// Pixels compared premultiplied, the form a pixmap holds them in.
QImage PixelsAt(const QIcon& icon, int size) {
  return icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage Carried(int size) {
  return QImage(QStringLiteral(":/pictures/") + ProgramIconName(size))
      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// An icon theme "hicolor" in `root` holding a 32-pixel "marebook" of one colour.
void WriteTheme(const QString& root, QColor colour) {
  ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/hicolor/32x32/apps")));
  QFile index(root + QStringLiteral("/hicolor/index.theme"));
  ASSERT_TRUE(index.open(QIODevice::WriteOnly));
  index.write("[Icon Theme]\nName=Hicolor\nDirectories=32x32/apps\n\n[32x32/apps]\nSize=32\nContext=Applications\n"
              "Type=Threshold\n");
  index.close();
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(colour);
  ASSERT_TRUE(image.save(root + QStringLiteral("/hicolor/32x32/apps/marebook.png")));
}

class ProgramIconTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::gui::TestApplication();
    searchPaths_ = QIcon::themeSearchPaths();
    fallbackPaths_ = QIcon::fallbackSearchPaths();
    themeName_ = QIcon::themeName();
    // Nothing installed on this machine may answer for the theme.
    QIcon::setThemeSearchPaths({themes_.path()});
    QIcon::setFallbackSearchPaths({});
    QIcon::setThemeName(QStringLiteral("hicolor"));
  }
  void TearDown() override {
    QIcon::setThemeSearchPaths(searchPaths_);
    QIcon::setFallbackSearchPaths(fallbackPaths_);
    QIcon::setThemeName(themeName_);
  }

  QTemporaryDir themes_;
  QStringList searchPaths_;
  QStringList fallbackPaths_;
  QString themeName_;
};

TEST_F(ProgramIconTest, WithoutAnInstalledThemeIconTheCarriedPicturesServeEverySize) {
  const QIcon icon = ProgramIcon();
  ASSERT_FALSE(icon.isNull());
  for (int size : kProgramIconSizes) {
    SCOPED_TRACE(size);
    const QImage carried = Carried(size);
    ASSERT_EQ(carried.size(), QSize(size, size));
    EXPECT_EQ(PixelsAt(icon, size), carried);
  }
  // Drawn on a tile with a transparent margin, not a square of colour.
  EXPECT_EQ(Carried(256).pixelColor(0, 0).alpha(), 0);
  EXPECT_EQ(Carried(256).pixelColor(128, 128).alpha(), 255);
}

TEST_F(ProgramIconTest, TheInstalledThemeIconComesFirst) {
  WriteTheme(themes_.path(), Qt::red);
  QIcon::setThemeSearchPaths({themes_.path()});  // looks again
  const QImage image = PixelsAt(ProgramIcon(), 32);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.pixelColor(16, 16), QColor(Qt::red));
}

// The application object as the program makes it: its windows carry the
// program's icon, not the toolkit's empty one, and the desktop file name
// that matches them to "marebook.desktop". Returns the exit code for the
// process it runs in, with what is wrong on standard error.
int CheckProgramApplication() {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int argc = 1;
  char name[] = "Marebook";
  char* argv[] = {name, nullptr};
  MarebookApplication application(argc, argv);
  QWidget window;
  const QIcon icon = window.windowIcon();
  if (icon.isNull()) {
    std::fputs("the window has the toolkit's empty icon\n", stderr);
    return 1;
  }
  if (PixelsAt(icon, 32) != PixelsAt(ProgramIcon(), 32)) {
    std::fputs("the window's icon is not the program's\n", stderr);
    return 1;
  }
  if (QGuiApplication::desktopFileName() != QStringLiteral("marebook")) {
    std::fputs("the desktop file name is not marebook\n", stderr);
    return 1;
  }
  return 0;
}

// In a process of its own, as the tests' own application object cannot
// be replaced.
TEST(ProgramApplication, WindowsCarryTheProgramIconAndNameTheDesktopEntry) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(::_Exit(CheckProgramApplication()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace app
