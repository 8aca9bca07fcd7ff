// Whether the window system can be reached, asked before the toolkit starts.
//
// Qt ends the whole process (SIGABRT, "Reinstalling the application may
// fix this problem") when it cannot connect to the display it would draw
// on. So the connection is tried in a short-lived child process: the child
// starts the toolkit's GUI part; when it ends by a signal, or does not
// answer in time, there is no display to use. The child honours the same
// settings the real start would (DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM),
// so the answer is the toolkit's own.
//
// An X server with no other client (a bare Xvfb) resets itself when the
// child's connection closes, and refuses connections while it does: the
// real start connecting just then would abort after all. So the caller may
// have the child keep its connection until the toolkit is up (a
// DisplayHold, released once the application object exists). A refused
// connection is tried again for about a second before the display counts
// as absent, since a user's bare Xvfb resets the same way when another
// program's window closes.
//
// Header-only on purpose: Marebook and the updater both ask, and the
// updater links no library of the main program.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <utility>

namespace platform::gui {

// How long the display may take to answer before it counts as absent.
inline constexpr int kDisplayProbeMilliseconds = 15000;

// The probe's child, still connected to the display, until Release.
class DisplayHold {
 public:
  DisplayHold() = default;
  DisplayHold(const DisplayHold&) = delete;
  DisplayHold& operator=(const DisplayHold&) = delete;
  ~DisplayHold() { Release(); }

  // Lets the child go and waits for its end.
  void Release() {
    if (release_ >= 0) ::close(std::exchange(release_, -1));
    if (child_ > 0) {
      int status = 0;
      while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
      }
      child_ = -1;
    }
  }

 private:
  friend bool WindowSystemReachable(DisplayHold* hold, int timeoutMilliseconds);
  pid_t child_ = -1;
  int release_ = -1;  // the child ends when this pipe end is closed
};

namespace display_probe_detail {

enum class Answer { Connected, Refused, Silent };

// One try: a child connects, or ends (refused), or does not answer in time.
inline Answer TryOnce(DisplayHold* hold, int timeoutMilliseconds, pid_t& heldChild, int& heldRelease) {
  // ready: the child says it is connected; release: it waits for its end.
  int ready[2] = {-1, -1};
  int release[2] = {-1, -1};
  if (::pipe2(ready, O_CLOEXEC) != 0) return Answer::Silent;
  if (::pipe2(release, O_CLOEXEC) != 0) {
    ::close(ready[0]);
    ::close(ready[1]);
    return Answer::Silent;
  }
  const pid_t child = ::fork();
  if (child < 0) {
    for (int end : {ready[0], ready[1], release[0], release[1]}) ::close(end);
    return Answer::Silent;
  }
  if (child == 0) {
    ::close(ready[0]);
    ::close(release[1]);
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
    const char yes = 'y';
    if (::write(ready[1], &yes, 1) == 1) {
      // Connected until the caller lets go (or ends): the end of file.
      char ignored = 0;
      while (::read(release[0], &ignored, 1) < 0 && errno == EINTR) {
      }
    }
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(release[0]);
  bool reached = false;
  bool ended = false;
  for (int waited = 0;; waited += 10) {
    struct pollfd answer = {ready[0], POLLIN, 0};
    if (::poll(&answer, 1, 10) > 0) {
      char said = 0;
      reached = ::read(ready[0], &said, 1) == 1 && said == 'y';
      ended = !reached;
      break;  // connected, or the child ended without a word
    }
    if (waited >= timeoutMilliseconds) break;
  }
  ::close(ready[0]);
  if (reached && hold != nullptr) {
    heldChild = child;
    heldRelease = release[1];
    return Answer::Connected;
  }
  ::close(release[1]);
  if (!reached) ::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (reached && WIFEXITED(status) && WEXITSTATUS(status) == 0) return Answer::Connected;
  return ended ? Answer::Refused : Answer::Silent;
}

}  // namespace display_probe_detail

// A display that turns the connection away is asked again for about this
// long: a bare X server refuses connections while it resets, as it does
// each time its last client leaves.
inline constexpr int kDisplayRetryMilliseconds = 1000;

inline bool WindowSystemReachable(DisplayHold* hold = nullptr,
                                  int timeoutMilliseconds = kDisplayProbeMilliseconds) {
  using display_probe_detail::Answer;
  // With no display named at all there is nothing to wait for.
  auto set = [](const char* name) {
    const char* value = ::getenv(name);
    return value != nullptr && *value != '\0';
  };
  const bool named = set("DISPLAY") || set("WAYLAND_DISPLAY");
  std::chrono::steady_clock::time_point firstRefusal;
  for (int refusals = 0;; ++refusals) {
    pid_t child = -1;
    int release = -1;
    const Answer answer = display_probe_detail::TryOnce(hold, timeoutMilliseconds, child, release);
    if (answer == Answer::Connected) {
      if (hold != nullptr) {
        hold->Release();
        hold->child_ = child;
        hold->release_ = release;
      }
      return true;
    }
    if (answer == Answer::Silent || !named) return false;
    // Asked again at least once, however long the first refusal took.
    if (refusals == 0) firstRefusal = std::chrono::steady_clock::now();
    if (std::chrono::steady_clock::now() - firstRefusal >= std::chrono::milliseconds(kDisplayRetryMilliseconds))
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

}  // namespace platform::gui
