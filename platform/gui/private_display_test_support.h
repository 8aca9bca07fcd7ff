// For tests that start a built program which shows windows: a private X
// server of the test's own (a free display number, found with -displayfd,
// so tests running side by side never meet), and xdotool to answer the
// program's windows as a user would. Not usable when Xvfb or xdotool is not
// installed (scripts/install-deps.sh --tests installs both).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform::gui::testing {

class PrivateDisplay {
 public:
  PrivateDisplay() {
    if (std::system("command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0) return;
    int pipe[2];
    if (::pipe(pipe) != 0) return;
    server_ = ::fork();
    if (server_ == 0) {
      ::close(pipe[0]);
      const int quiet = ::open("/dev/null", O_WRONLY);
      ::dup2(quiet, 1);
      ::dup2(quiet, 2);
      const std::string fd = std::to_string(pipe[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(pipe[1]);
    // The server writes its display number once it is ready for clients.
    std::string number;
    pollfd ready{pipe[0], POLLIN, 0};
    char c = 0;
    while (::poll(&ready, 1, 10000) == 1 && ::read(pipe[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(pipe[0]);
    if (!number.empty() && c == '\n') name_ = ":" + number;
  }
  ~PrivateDisplay() {
    if (server_ <= 0) return;
    ::kill(server_, SIGTERM);
    ::waitpid(server_, nullptr, 0);
  }
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

  const std::string& Name() const { return name_; }  // empty when not usable
  // Runs xdotool on this display; true when it succeeded. A call that
  // waits for a window in vain gives up after ten seconds.
  bool Xdotool(const std::string& arguments) const {
    return std::system(("DISPLAY=" + name_ + " timeout 10 xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
  }
  // The same, for what it prints (a search's window IDs, one a line).
  std::string XdotoolOutput(const std::string& arguments) const {
    std::string out;
    if (FILE* pipe = ::popen(("DISPLAY=" + name_ + " timeout 10 xdotool " + arguments + " 2>/dev/null").c_str(), "r")) {
      char buffer[256];
      while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
      ::pclose(pipe);
    }
    return out;
  }

 private:
  pid_t server_ = -1;
  std::string name_;
};

}  // namespace platform::gui::testing
