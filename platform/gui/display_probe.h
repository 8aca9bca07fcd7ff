// Whether the window system can be reached, asked before the toolkit starts.
//
// Qt ends the whole process (SIGABRT, "Reinstalling the application may
// fix this problem") when it cannot connect to the display it would draw
// on. So the connection is tried in a short-lived child process: the child
// starts the toolkit's GUI part and exits; when it ends by a signal, or does
// not answer in time, there is no display to use. The child honours the
// same settings the real start would (DISPLAY, WAYLAND_DISPLAY,
// QT_QPA_PLATFORM), so the answer is the toolkit's own.
//
// Header-only on purpose: Marebook and the updater both ask, and the
// updater links no library of the main program.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <cerrno>

namespace platform::gui {

// How long the display may take to answer before it counts as absent.
inline constexpr int kDisplayProbeMilliseconds = 15000;

inline bool WindowSystemReachable(int timeoutMilliseconds = kDisplayProbeMilliseconds) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    // The toolkit's own complaint and its abort stay quiet and leave no core.
    const struct rlimit noCore = {0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (quiet >= 0) {
      ::dup2(quiet, STDOUT_FILENO);
      ::dup2(quiet, STDERR_FILENO);
    }
    int argc = 1;
    char name[] = "display-probe";
    char* argv[] = {name, nullptr};
    QGuiApplication probe(argc, argv);  // connects to the display or ends the process
    ::_exit(0);
  }
  int status = 0;
  for (int waited = 0;; waited += 10) {
    const pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (done < 0 && errno != EINTR) return false;
    if (waited >= timeoutMilliseconds) {
      ::kill(child, SIGKILL);
      while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
      return false;
    }
    ::usleep(10000);
  }
}

}  // namespace platform::gui
