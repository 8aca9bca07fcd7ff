// For tests of a writer held part-way while another program works beside
// it: the writer runs in a child process and waits at the step the test
// chose until the test lets it go on.
//
//   HeldChild writer([&](HeldChild& self) {
//     ... a seam of the writer calls self.PauseOnce() at the step ...
//     return 0;  // the child's exit status
//   });
//   ASSERT_TRUE(writer.Held());
//   ... what the other program does meanwhile ...
//   EXPECT_EQ(writer.Finish(), 0);
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <functional>

namespace platform::testing {

class HeldChild {
 public:
  explicit HeldChild(const std::function<int(HeldChild& self)>& work) {
    if (::pipe(held_) != 0 || ::pipe(go_) != 0) return;
    child_ = ::fork();
    if (child_ != 0) {
      ::close(held_[1]);
      ::close(go_[0]);
      return;
    }
    ::close(held_[0]);
    ::close(go_[1]);
    int status = 1;
    try {
      status = work(*this);
    } catch (const std::exception&) {
    }
    ::_exit(status);
  }
  ~HeldChild() {
    if (child_ > 0) Finish();
  }
  HeldChild(const HeldChild&) = delete;
  HeldChild& operator=(const HeldChild&) = delete;

  // In the child: at the first call, tells the test and waits for Finish.
  void PauseOnce() {
    if (paused_) return;
    paused_ = true;
    char signal = 0;
    if (::write(held_[1], "h", 1) != 1 || ::read(go_[0], &signal, 1) < 0) ::_exit(3);
  }

  // Waits until the child pauses; false when it ended without pausing.
  bool Held() {
    char signal = 0;
    return child_ > 0 && ::read(held_[0], &signal, 1) == 1;
  }

  // Lets the child go on and waits for its end: its exit status, 128 when
  // a signal ended it.
  int Finish() {
    ::close(go_[1]);  // the paused read ends
    ::close(held_[0]);
    int status = 0;
    while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
    child_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  }

 private:
  int held_[2] = {-1, -1};
  int go_[2] = {-1, -1};
  pid_t child_ = -1;
  bool paused_ = false;
};

}  // namespace platform::testing
