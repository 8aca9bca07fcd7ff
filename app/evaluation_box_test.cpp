// A box said during real work is the window on top, painted: the work run
// on a private X server by probes beside the tests, on a bare display and
// under a window manager that keeps the always-on-top wait and progress
// windows above ordinary windows, as a desktop does. eval_failure_probe
// runs the evaluation command over stored evaluations that cannot be
// opened; late_damage_probe cuts a table short under the running program
// and meets the damage in the evaluation command, in the search grid's
// drawing and in a rebuild, each saying it in the database form's late
// error box.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <filesystem>
#include <ostream>
#include <string>

#include "platform/gui/private_display_test_support.h"
#include "platform/gui/test_application.h"

namespace app {
namespace {

using platform::gui::testing::PrivateDisplay;

std::filesystem::path Probe(const char* name) {
  std::error_code error;
  const auto probe = std::filesystem::read_symlink("/proc/self/exe", error).parent_path() / name;
  return std::filesystem::exists(probe) ? probe : std::filesystem::path();
}

// What the probe found wrong on that display; empty when all was well.
// The probe lays its folder at the first argument.
std::string RunProbe(const std::filesystem::path& program, const PrivateDisplay& display,
                     const QStringList& more = {}) {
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
  probe.start(QString::fromStdString(program.string()),
              QStringList{QString::fromStdString((scratch / "folder").string())} + more);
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

const char* DisplayName(PrivateDisplay::Manager manager) {
  return manager == PrivateDisplay::Manager::None ? "Bare" : "UnderAWindowManager";
}

TEST_P(EvaluationBox, IsTheTopWindowWhileTheWaitWindowStepsAside) {
  platform::gui::TestApplication();
  const std::filesystem::path probe = Probe("eval_failure_probe");
  if (probe.empty()) GTEST_SKIP() << "eval_failure_probe is not built beside the tests";
  const PrivateDisplay display(GetParam());
  if (display.Name().empty()) GTEST_SKIP() << "Xvfb, xdotool and openbox are needed for a private display";
  EXPECT_EQ(RunProbe(probe, display), "");
}

INSTANTIATE_TEST_SUITE_P(Displays, EvaluationBox,
                         ::testing::Values(PrivateDisplay::Manager::None, PrivateDisplay::Manager::Openbox),
                         [](const auto& info) { return DisplayName(info.param); });

// The work under way when the damage is met, and the display it runs on.
struct LateDamageCase {
  const char* route;
  PrivateDisplay::Manager manager;
};

void PrintTo(const LateDamageCase& param, std::ostream* out) {
  *out << param.route << ", " << DisplayName(param.manager);
}

class LateDamageBox : public ::testing::TestWithParam<LateDamageCase> {};

TEST_P(LateDamageBox, IsPaintedOnTopOnceTheWorkLetsEventsThrough) {
  platform::gui::TestApplication();
  const std::filesystem::path probe = Probe("late_damage_probe");
  if (probe.empty()) GTEST_SKIP() << "late_damage_probe is not built beside the tests";
  const PrivateDisplay display(GetParam().manager);
  if (display.Name().empty()) GTEST_SKIP() << "Xvfb, xdotool and openbox are needed for a private display";
  EXPECT_EQ(RunProbe(probe, display, {QString::fromLatin1(GetParam().route)}), "");
}

// The evaluation's box comes once the command is through, over the main
// window and the sheet; the grid's from inside a paint event; the
// rebuild's within the rebuild, over its own box and with the always-on-top
// progress window standing.
INSTANTIATE_TEST_SUITE_P(Routes, LateDamageBox,
                         ::testing::Values(LateDamageCase{"evaluation", PrivateDisplay::Manager::Openbox},
                                           LateDamageCase{"grid", PrivateDisplay::Manager::None},
                                           LateDamageCase{"rebuild", PrivateDisplay::Manager::Openbox}),
                         [](const auto& info) {
                           return std::string(info.param.route) + DisplayName(info.param.manager);
                         });

}  // namespace
}  // namespace app
