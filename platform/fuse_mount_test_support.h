// For tests of a folder on a FUSE file system, tried for real: a bindfs
// mount of a scratch folder. On bindfs a hard link is another inode to the
// kernel, and so holds other open-file locks, as on sshfs and other FUSE
// file systems; nor does it make unnamed files.
//
//   BindfsMount mount;
//   if (!mount.Mounted()) GTEST_SKIP() << mount.Why();
//   ... use mount.Path(); mount.Source() is the folder under it ...
//
// Where /dev/fuse or bindfs is missing the test skips. The mount is
// unmounted and both folders removed when the object dies.
#pragma once

#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace platform::testing {

class BindfsMount {
 public:
  BindfsMount() {
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
      why_ = std::string("no usable /dev/fuse for a FUSE mount: ") + std::strerror(errno);
      return;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "marebook-fuse-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      why_ = std::string("no folder for the mount: ") + std::strerror(errno);
      return;
    }
    root_ = pattern;
    std::filesystem::create_directory(Source());
    std::filesystem::create_directory(Path());
    const int status = Run({"bindfs", "--no-allow-other", Source().string(), Path().string()});
    if (status != 0) {
      why_ = status == 127 ? "bindfs is not installed (scripts/install-deps.sh --tests)"
                           : "bindfs could not mount a folder (exit status " + std::to_string(status) + ")";
      return;
    }
    mounted_ = true;
  }
  ~BindfsMount() {
    if (mounted_ && Run({"fusermount3", "-u", "-z", Path().string()}) != 0 &&
        Run({"fusermount", "-u", "-z", Path().string()}) != 0) {
      ::umount2(Path().c_str(), MNT_DETACH);
    }
    std::error_code ignored;
    if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
  }
  BindfsMount(const BindfsMount&) = delete;
  BindfsMount& operator=(const BindfsMount&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& Why() const { return why_; }
  std::filesystem::path Path() const { return root_ / "mount"; }
  std::filesystem::path Source() const { return root_ / "source"; }

 private:
  // Runs a program found on PATH and waits for it: its exit status, 127
  // when it could not be started.
  static int Run(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return 127;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  }

  std::filesystem::path root_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace platform::testing
