// The display probe and a display that turns connections away for a
// while, as a bare X server does while it resets: a stand-in display
// socket closes the first connections at once and passes the later ones on
// to a private Xvfb.
#include "platform/gui/display_probe.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <QCoreApplication>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/gui/private_display_test_support.h"

namespace platform::gui {
namespace {

namespace fs = std::filesystem;

int UnixSocket(const fs::path& path, bool listen) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  path.native().copy(address.sun_path, sizeof address.sun_path - 1);
  const auto* raw = reinterpret_cast<const sockaddr*>(&address);
  const bool ready = listen ? ::bind(fd, raw, sizeof address) == 0 && ::listen(fd, 16) == 0
                            : ::connect(fd, raw, sizeof address) == 0;
  if (!ready) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// An X display ":N" whose socket closes its first `refusals` connections
// unanswered and relays every later one to `server` (a display's socket;
// empty: every connection is closed).
class RefusingDisplay {
 public:
  RefusingDisplay(int refusals, fs::path server) : refusals_(refusals), server_(std::move(server)) {
    fs::create_directories("/tmp/.X11-unix");
    for (int number = 4800; number < 4900 && listener_ < 0; ++number) {
      const fs::path socket = "/tmp/.X11-unix/X" + std::to_string(number);
      if (fs::exists(socket) || fs::exists("/tmp/.X" + std::to_string(number) + "-lock")) continue;
      listener_ = UnixSocket(socket, true);
      if (listener_ >= 0) {
        socket_ = socket;
        name_ = ":" + std::to_string(number);
      }
    }
    if (listener_ >= 0) accepter_ = std::thread([this] { Accept(); });
  }
  ~RefusingDisplay() {
    if (listener_ >= 0) {
      ::shutdown(listener_, SHUT_RDWR);
      accepter_.join();
      ::close(listener_);
      fs::remove(socket_);
    }
    for (std::thread& relay : relays_) relay.join();
  }
  RefusingDisplay(const RefusingDisplay&) = delete;
  RefusingDisplay& operator=(const RefusingDisplay&) = delete;

  const std::string& Name() const { return name_; }  // empty when no socket could be made
  int Connections() const { return connections_; }

 private:
  void Accept() {
    for (;;) {
      const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) return;  // shut down
      const int seen = connections_++;
      const int server = seen < refusals_ || server_.empty() ? -1 : UnixSocket(server_, false);
      if (server < 0) {
        ::close(client);
        continue;
      }
      relays_.emplace_back([client, server] { Relay(client, server); });
    }
  }
  // Copies bytes both ways until either side ends.
  static void Relay(int a, int b) {
    pollfd ends[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
    char buffer[65536];
    for (bool open = true; open && ::poll(ends, 2, -1) > 0;) {
      for (int i = 0; i < 2 && open; ++i) {
        if (ends[i].revents == 0) continue;
        const ssize_t got = ::read(ends[i].fd, buffer, sizeof buffer);
        open = got > 0;
        for (ssize_t sent = 0; open && sent < got;) {
          const ssize_t put =
              ::send(ends[1 - i].fd, buffer + sent, static_cast<std::size_t>(got - sent), MSG_NOSIGNAL);
          open = put > 0;
          sent += put;
        }
      }
    }
    ::close(a);
    ::close(b);
  }

  const int refusals_;
  const fs::path server_;
  int listener_ = -1;
  fs::path socket_;
  std::string name_;
  std::atomic<int> connections_ = 0;
  std::thread accepter_;
  std::vector<std::thread> relays_;
};

// The probe starts the toolkit in a child of this process, which must not
// have started it itself (ctest runs each test in a process of its own).
class DisplayProbe : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QCoreApplication::instance() != nullptr) GTEST_SKIP() << "the toolkit already runs in this process";
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
      if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
      ::unsetenv(name);
    }
  }
  void TearDown() override {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) ::unsetenv(name);
    for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
  }
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(DisplayProbe, ADisplayThatRefusesAtFirstIsAskedAgainAndReached) {
  const testing::PrivateDisplay server;
  if (server.Name().empty()) GTEST_SKIP() << "Xvfb and xdotool are needed for a private display";
  RefusingDisplay display(1, "/tmp/.X11-unix/X" + server.Name().substr(1));
  ASSERT_FALSE(display.Name().empty());
  ::setenv("DISPLAY", display.Name().c_str(), 1);
  DisplayHold hold;
  EXPECT_TRUE(WindowSystemReachable(&hold));
  EXPECT_GE(display.Connections(), 2);
  hold.Release();
}

TEST_F(DisplayProbe, ADisplayThatKeepsRefusingIsNotReachedAfterTryingAgain) {
  RefusingDisplay display(0, {});
  ASSERT_FALSE(display.Name().empty());
  ::setenv("DISPLAY", display.Name().c_str(), 1);
  EXPECT_FALSE(WindowSystemReachable());
  EXPECT_GE(display.Connections(), 2);
}

}  // namespace
}  // namespace platform::gui
