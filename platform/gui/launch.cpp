// Detached starts through QProcess (argument lists, no shell) and the close
// of started programs at the end of the run.
#include "platform/gui/launch.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <csignal>
#include <fstream>
#include <string>
#include <sys/types.h>
#include <thread>

namespace platform::gui {
namespace {

// A program that has ended but was not yet reaped by its new parent is a
// zombie: it counts as ended.
bool IsRunning(long long id) {
  if (id <= 0 || ::kill(static_cast<pid_t>(id), 0) != 0) return false;
  std::ifstream stat("/proc/" + std::to_string(id) + "/stat");
  std::string line;
  std::getline(stat, line);
  const auto close = line.rfind(')');
  return close == std::string::npos || close + 2 >= line.size() || line[close + 2] != 'Z';
}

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
