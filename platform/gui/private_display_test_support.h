// A private X server for the tests that need a real display (a start that
// ends in a window, a box that must stand on top), optionally with a
// window manager that keeps always-on-top windows above the others as a
// desktop does, and xdotool to look and answer as a user would. Not
// usable (an empty name) when Xvfb, xdotool or the window manager asked
// for is not installed, or does not come up.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace platform::gui::testing {

class PrivateDisplay {
 public:
  enum class Manager { None, Openbox };

  // screen: the screen's width × height × depth, as Xvfb takes it.
  explicit PrivateDisplay(Manager manager = Manager::None, const std::string& screen = "1024x768x24") {
    std::string tools = "command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1";
    if (manager == Manager::Openbox) tools += " && command -v openbox >/dev/null 2>&1";
    if (std::system(tools.c_str()) != 0) return;
    int pipe[2];
    if (::pipe(pipe) != 0) return;
    server_ = ::fork();
    if (server_ == 0) {
      ::close(pipe[0]);
      Quiet();
      const std::string fd = std::to_string(pipe[1]);
      // -noreset: a bare server resets when its last client leaves and
      // refuses connections meanwhile; one program's end must not turn
      // the next one's start away.
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(pipe[1]);
    // The server writes its display number once it is ready for clients.
    std::string number;
    pollfd ready{pipe[0], POLLIN, 0};
    char c = 0;
    while (::poll(&ready, 1, 10000) == 1 && ::read(pipe[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(pipe[0]);
    if (number.empty() || c != '\n') return;
    const std::string name = ":" + number;
    if (manager == Manager::Openbox && !StartOpenbox(name)) return;
    name_ = name;
  }
  ~PrivateDisplay() {
    for (pid_t child : {manager_, server_}) {
      if (child <= 0) continue;
      ::kill(child, SIGTERM);
      ::waitpid(child, nullptr, 0);
    }
  }
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

  const std::string& Name() const { return name_; }  // empty when not usable
  // Runs xdotool on this display; true when it succeeded. A call that
  // waits for a window in vain gives up after ten seconds.
  bool Xdotool(const std::string& arguments) const { return XdotoolOn(name_, arguments); }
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
  static void Quiet() {
    const int quiet = ::open("/dev/null", O_WRONLY);
    ::dup2(quiet, 1);
    ::dup2(quiet, 2);
  }
  static bool XdotoolOn(const std::string& display, const std::string& arguments) {
    return std::system(("DISPLAY=" + display + " timeout 10 xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
  }

  // Openbox, with no configuration of the user's; ready once it tells
  // clients its desktops, as a manager of the desktops' conventions does.
  bool StartOpenbox(const std::string& display) {
    manager_ = ::fork();
    if (manager_ == 0) {
      Quiet();
      ::setenv("DISPLAY", display.c_str(), 1);
      ::setenv("HOME", "/nonexistent", 1);
      ::unsetenv("XDG_CONFIG_HOME");
      ::execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
      if (XdotoolOn(display, "get_num_desktops")) return true;
      if (::waitpid(manager_, nullptr, WNOHANG) == manager_) {
        manager_ = -1;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  pid_t server_ = -1;
  pid_t manager_ = -1;
  std::string name_;
};

}  // namespace platform::gui::testing
