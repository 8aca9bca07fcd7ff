// A box said during an evaluation is the window on top: the evaluation
// command run on a private X server over stored evaluations that cannot
// be opened (eval_failure_probe, beside the tests), on a bare display and
// under a window manager that keeps the always-on-top wait window above
// ordinary windows, as a desktop does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <string>

#include "platform/gui/private_display_test_support.h"
#include "platform/gui/test_application.h"

namespace app {
namespace {

using platform::gui::testing::PrivateDisplay;

std::filesystem::path Probe() {
  std::error_code error;
  const auto probe = std::filesystem::read_symlink("/proc/self/exe", error).parent_path() / "eval_failure_probe";
  return std::filesystem::exists(probe) ? probe : std::filesystem::path();
}

// What the probe found wrong on that display; empty when all was well.
std::string RunProbe(const PrivateDisplay& display) {
  char pattern[] = "/tmp/marebook-evaluation-box-XXXXXX";
  const std::filesystem::path scratch = ::mkdtemp(pattern);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display.Name()));
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  environment.insert(QStringLiteral("HOME"), QString::fromStdString(scratch.string()));
  environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
  QProcess probe;
  probe.setProcessEnvironment(environment);
  probe.setProcessChannelMode(QProcess::SeparateChannels);
  probe.start(QString::fromStdString(Probe().string()), {QString::fromStdString((scratch / "folder").string())});
  std::string wrong;
  if (!probe.waitForFinished(60000)) {
    probe.kill();
    probe.waitForFinished();
    wrong = "the probe did not end";
  } else if (probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
    wrong = probe.readAllStandardOutput().toStdString() + probe.readAllStandardError().toStdString();
    if (wrong.empty()) wrong = "the probe failed";
  }
  std::filesystem::remove_all(scratch);
  return wrong;
}

class EvaluationBox : public ::testing::TestWithParam<PrivateDisplay::Manager> {};

TEST_P(EvaluationBox, IsTheTopWindowWhileTheWaitWindowStepsAside) {
  platform::gui::TestApplication();
  if (Probe().empty()) GTEST_SKIP() << "eval_failure_probe is not built beside the tests";
  const PrivateDisplay display(GetParam());
  if (display.Name().empty()) GTEST_SKIP() << "Xvfb, xdotool and openbox are needed for a private display";
  EXPECT_EQ(RunProbe(display), "");
}

INSTANTIATE_TEST_SUITE_P(Displays, EvaluationBox,
                         ::testing::Values(PrivateDisplay::Manager::None, PrivateDisplay::Manager::Openbox),
                         [](const auto& info) {
                           return info.param == PrivateDisplay::Manager::None ? "Bare" : "UnderAWindowManager";
                         });

}  // namespace
}  // namespace app
