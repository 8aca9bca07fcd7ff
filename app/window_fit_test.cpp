// The windows that show a page, opened on private X servers under a window
// manager at the display scales desktops offer: window_fit_probe opens
// them as the program does and checks that the page fits where the screen
// has room and that no window reaches out of the screen. The manager keeps
// a window to its announced size steps, which at 150 % and 175 % once cut
// the six-generation pedigree window by a pixel row or column; the
// offscreen runs of the probe (ctest's window_fit label) cannot see that.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gui/private_display_test_support.h"

namespace app {
namespace {

using platform::gui::testing::PrivateDisplay;

std::filesystem::path Probe() {
  std::error_code error;
  const auto probe = std::filesystem::read_symlink("/proc/self/exe", error).parent_path() / "window_fit_probe";
  return std::filesystem::exists(probe) ? probe : std::filesystem::path();
}

// What the probe found wrong at that scale; empty when all was well.
std::string RunProbe(const std::filesystem::path& program, const PrivateDisplay& display, const char* scale) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display.Name()));
  environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
  QProcess probe;
  probe.setProcessEnvironment(environment);
  probe.setProcessChannelMode(QProcess::SeparateChannels);
  probe.start(QString::fromStdString(program.string()), {QString::fromLatin1(scale), QStringLiteral("display")});
  if (!probe.waitForFinished(60000)) {
    probe.kill();
    probe.waitForFinished();
    return "the probe did not end";
  }
  if (probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0) return {};
  const std::string said = probe.readAllStandardOutput().toStdString() + probe.readAllStandardError().toStdString();
  return said.empty() ? "the probe failed" : said;
}

TEST(WindowFit, EveryPageFitsItsWindowAtEachScaleUnderAWindowManager) {
  const std::filesystem::path probe = Probe();
  if (probe.empty()) GTEST_SKIP() << "window_fit_probe is not built beside the tests";
  if (std::system("command -v xwininfo >/dev/null 2>&1 && command -v xprop >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "xwininfo and xprop (x11-utils) measure the windows; not installed";
  }
  struct Screen {
    const char* size;
    std::vector<const char*> scales;
  };
  // The user's trial: 150 % and 200 % on a large screen, 125 % on a small
  // one; 175 %, whose step cuts a column where 150 % cuts a row.
  const Screen screens[] = {{"1920x1080x24", {"1.5", "1.75", "2"}}, {"1280x720x24", {"1.25", "1.5"}}};
  for (const Screen& screen : screens) {
    PrivateDisplay display(PrivateDisplay::Manager::Openbox, screen.size);
    if (display.Name().empty()) GTEST_SKIP() << "no private X server with a window manager (Xvfb, xdotool, openbox)";
    for (const char* scale : screen.scales) {
      EXPECT_EQ(RunProbe(probe, display, scale), "") << "at " << scale << " on " << screen.size;
    }
  }
}

}  // namespace
}  // namespace app
