// Viewers started as children of the program (posix_spawn, argument lists,
// no shell), reaped when they end and closed at the end of the run; the
// default program's detached start.
#include "platform/gui/launch.h"

#include <QProcess>
#include <QSocketNotifier>
#include <QString>
#include <QStringList>
#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace platform::gui {

// A started viewer: its process ID, held by the kernel for it until it is
// reaped here, and where the system offers one, a descriptor that becomes
// readable when it ends.
struct ProgramLauncher::Child {
  pid_t id = -1;
  bool ended = false;
  int endDescriptor = -1;
  std::unique_ptr<QSocketNotifier> endNotifier;

  ~Child() {
    endNotifier.reset();
    if (endDescriptor >= 0) ::close(endDescriptor);
  }

  // Reaps the child when it has ended; true when it has (or was reaped
  // elsewhere, which leaves its ID to be reused: it is never signalled
  // again either way).
  bool Reap() {
    if (ended) return true;
    int status = 0;
    pid_t done;
    do {
      done = ::waitpid(id, &status, WNOHANG);
    } while (done < 0 && errno == EINTR);
    if (done == 0) return false;
    ended = true;
    if (endNotifier) endNotifier->setEnabled(false);
    return true;
  }
};

namespace {

// A descriptor for the child that becomes readable when it ends, or -1
// where the kernel has none to give.
int EndDescriptor(pid_t id) {
#ifdef SYS_pidfd_open
  return static_cast<int>(::syscall(SYS_pidfd_open, id, 0));
#else
  (void)id;
  return -1;
#endif
}

}  // namespace

ProgramLauncher::ProgramLauncher() = default;

ProgramLauncher::~ProgramLauncher() {
  // Viewers still running keep running; ended ones go now.
  ReapEnded();
}

bool ProgramLauncher::Start(const std::filesystem::path& program, const std::filesystem::path& cwd) {
  ReapEnded();
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawnattr_init(&attributes);
  // In the program's current folder, with none of its descriptors, its own
  // session (a terminal's Ctrl+C is not the viewer's business), every
  // signal at its default and none blocked.
  ::posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  sigset_t none;
  sigset_t all;
  ::sigemptyset(&none);
  ::sigfillset(&all);
  ::posix_spawnattr_setsigmask(&attributes, &none);
  ::posix_spawnattr_setsigdefault(&attributes, &all);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  const std::string path = program.string();
  char* const arguments[] = {const_cast<char*>(path.c_str()), nullptr};
  pid_t id = -1;
  const int error = ::posix_spawn(&id, path.c_str(), &actions, &attributes, arguments, environ);
  ::posix_spawnattr_destroy(&attributes);
  ::posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return false;

  auto child = std::make_unique<Child>();
  child->id = id;
  child->endDescriptor = EndDescriptor(id);
  if (child->endDescriptor >= 0) {
    child->endNotifier = std::make_unique<QSocketNotifier>(child->endDescriptor, QSocketNotifier::Read);
    Child* watched = child.get();
    QObject::connect(child->endNotifier.get(), &QSocketNotifier::activated, [watched] { watched->Reap(); });
  }
  children_.push_back(std::move(child));
  return true;
}

void ProgramLauncher::ReapEnded() {
  std::erase_if(children_, [](const std::unique_ptr<Child>& child) { return child->Reap(); });
}

std::vector<long long> ProgramLauncher::RunningIds() {
  ReapEnded();
  std::vector<long long> ids;
  for (const auto& child : children_) ids.push_back(child->id);
  return ids;
}

bool ProgramLauncher::CloseStarted(std::chrono::milliseconds timeout) {
  bool allEnded = true;
  for (const auto& child : children_) {
    // Still unreaped here, so the ID is still this child's own.
    if (child->Reap()) continue;
    ::kill(child->id, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!child->Reap() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!child->ended) allEnded = false;
  }
  // Viewers that would not end keep running on their own.
  ReapEnded();
  return allEnded;
}

bool OpenWithDefaultProgram(const std::string& target, const std::string& opener) {
  return QProcess::startDetached(QString::fromStdString(opener), {QString::fromStdString(target)});
}

}  // namespace platform::gui
