// Detached starts through QProcess (argument lists, no shell) and the close
// of started programs at the end of the run.
#include "platform/gui/launch.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <csignal>
#include <sys/types.h>
#include <thread>

namespace platform::gui {
namespace {

bool IsRunning(long long id) { return id > 0 && ::kill(static_cast<pid_t>(id), 0) == 0; }

}  // namespace

bool ProgramLauncher::Start(const std::filesystem::path& program, const std::filesystem::path& cwd) {
  qint64 id = 0;
  // startDetached forks twice: the program is never our child, so it can
  // never be left as a zombie.
  if (!QProcess::startDetached(QString::fromStdString(program.string()), {},
                               QString::fromStdString(cwd.string()), &id)) {
    return false;
  }
  started_.push_back(id);
  return true;
}

bool ProgramLauncher::CloseStarted(std::chrono::milliseconds timeout) {
  bool allEnded = true;
  for (long long id : started_) {
    if (!IsRunning(id)) continue;
    ::kill(static_cast<pid_t>(id), SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (IsRunning(id) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (IsRunning(id)) allEnded = false;
  }
  started_.clear();
  return allEnded;
}

bool OpenWithDefaultProgram(const std::string& target, const std::string& opener) {
  return QProcess::startDetached(QString::fromStdString(opener), {QString::fromStdString(target)});
}

}  // namespace platform::gui
