// For tests of a full disk, tried for real: a folder on a small file
// system of its own (a tmpfs), which a test fills to the last few bytes.
//
//   SmallFileSystem disk;
//   if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
//   ... put the old files in disk.Path(), then disk.FillLeaving(4096) ...
//
// Mounting needs root (as the CI runs); elsewhere, or where the system
// refuses the mount, the test skips. The file system is unmounted and its
// folder removed when the object dies. OpenFilesUnder tells whether the
// process still holds a file of it open (a side file it forgot).
// PutInClosedFolder makes a file that an ordinary user can write only in
// place.
#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ordinary_user_test_support.h"

namespace platform::testing {

class SmallFileSystem {
 public:
  explicit SmallFileSystem(std::size_t bytes = 256 * 1024) {
    std::string pattern = (std::filesystem::temp_directory_path() / "marebook-full-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      why_ = std::string("no folder for the file system: ") + std::strerror(errno);
      return;
    }
    path_ = pattern;
    if (::geteuid() != 0) {
      why_ = "a small file system needs root to be mounted";
      return;
    }
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
      why_ = std::string("the system refused to mount a tmpfs: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~SmallFileSystem() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& Why() const { return why_; }
  const std::filesystem::path& Path() const { return path_; }

  // Fills the file system with a file of its own until no more than room
  // bytes are free.
  void FillLeaving(std::size_t room) {
    const std::filesystem::path filler = path_ / kFillerName;
    const int descriptor = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (descriptor < 0) return;
    const std::vector<char> block(4096, 'x');
    while (::write(descriptor, block.data(), block.size()) > 0) {
    }
    ::close(descriptor);
    std::error_code ignored;
    const auto size = std::filesystem::file_size(filler, ignored);
    std::filesystem::resize_file(filler, size > room ? size - room : 0, ignored);
  }
  static constexpr const char* kFillerName = "filler";

  // A file of the ordinary user's own holding bytes, in a folder of the
  // file system they may not write (so a save has no side file and must
  // write the file in place); its path.
  std::filesystem::path PutInClosedFolder(const std::string& name, const std::string& bytes) const {
    const std::filesystem::path folder = path_ / kClosedFolderName;
    std::filesystem::create_directories(folder);
    ::chmod(folder.c_str(), 0755);  // root's own: closed to everybody else
    const std::filesystem::path file = folder / name;
    const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor >= 0) {
      if (::write(descriptor, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
        // The test then finds the file short and says so.
      }
      ::close(descriptor);
    }
    AsOrdinaryUser::GiveTo(file);
    return file;
  }
  static constexpr const char* kClosedFolderName = "closed";

  // The files under the file system the process holds open, by the names
  // the system gives them ("... (deleted)" for one removed).
  std::vector<std::string> OpenFilesUnder() const {
    std::vector<std::string> open;
    std::error_code error;
    for (std::filesystem::directory_iterator it("/proc/self/fd", error), end; !error && it != end;
         it.increment(error)) {
      std::error_code unreadable;
      const std::string target = std::filesystem::read_symlink(it->path(), unreadable).string();
      if (!unreadable && target.rfind(path_.string() + "/", 0) == 0) open.push_back(target);
    }
    return open;
  }

 private:
  std::filesystem::path path_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace platform::testing
