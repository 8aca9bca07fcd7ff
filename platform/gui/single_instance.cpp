// flock-based single-instance lock.
#include "platform/gui/single_instance.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::gui {
namespace {

// The lock name may hold blanks; the file name keeps letters, digits, '-'
// and '_' only, so no name can reach outside the folder.
std::string FileNameOf(const std::string& name) {
  std::string file;
  for (char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_';
    file += plain ? c : '_';
  }
  return file;
}

std::filesystem::path DefaultFolder(std::string& suffix) {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/') {
    struct stat info{};
    if (::stat(runtime, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid()) {
      return runtime;
    }
  }
  // The temporary folder is shared: the user's ID in the name keeps users apart.
  suffix = "-" + std::to_string(::getuid());
  return "/tmp";
}

}  // namespace

InstanceLock::InstanceLock(std::string name, std::filesystem::path folder) : name_(std::move(name)) {
  std::string suffix;
  if (folder.empty()) folder = DefaultFolder(suffix);
  file_ = folder / (FileNameOf(name_) + suffix + ".lock");
}

InstanceLock::~InstanceLock() { Release(); }

LockResult InstanceLock::Acquire() {
  if (descriptor_ >= 0) return LockResult::Held;
  const int fd = ::open(file_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return LockResult::Error;
  struct stat info{};
  // A file planted by another user (or anything but a plain file) is not ours to lock.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::getuid()) {
    ::close(fd);
    return LockResult::Error;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    return error == EWOULDBLOCK ? LockResult::AlreadyHeld : LockResult::Error;
  }
  descriptor_ = fd;
  return LockResult::Held;
}

void InstanceLock::Release() {
  if (descriptor_ < 0) return;
  ::flock(descriptor_, LOCK_UN);
  ::close(descriptor_);
  descriptor_ = -1;
}

}  // namespace platform::gui
