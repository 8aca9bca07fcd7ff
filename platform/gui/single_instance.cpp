// flock-based single-instance locks; see single_instance.h.
#include "platform/gui/single_instance.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "platform/system_reason.h"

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

// English whatever the locale, as the line on the terminal that carries it.
std::string ErrnoText(const std::string& what, const std::filesystem::path& path, int error) {
  return what + " " + path.string() + ": " + SystemReasonInEnglish(error);
}

// The folder of a per-user lock: made 0700 when it is missing, and then it
// must be a real folder (not a link), the user's own and closed to others,
// so nobody else can put or take away the lock file in it.
bool CheckPrivateFolder(const std::filesystem::path& folder, std::string& error) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    error = ErrnoText("cannot make", folder, errno);
    return false;
  }
  struct stat info{};
  if (::lstat(folder.c_str(), &info) != 0) {
    error = ErrnoText("cannot look at", folder, errno);
    return false;
  }
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid() || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    error = folder.string() + " is not a private folder of this user";
    return false;
  }
  return true;
}

}  // namespace

std::filesystem::path PerUserLockFolder() { return "/tmp/marebook-" + std::to_string(::getuid()); }

std::filesystem::path InstanceLock::FolderLockFile(const std::filesystem::path& programFolder) {
  return programFolder / (std::string(kFolderLockName) + ".lock");
}

InstanceLock FolderLock(const std::filesystem::path& programFolder) {
  return InstanceLock(InstanceLock::Kind::Folder, InstanceLock::FolderLockFile(programFolder));
}

InstanceLock::InstanceLock(std::string name, std::filesystem::path folder) {
  if (folder.empty()) folder = PerUserLockFolder();
  file_ = folder / (FileNameOf(name) + ".lock");
}

InstanceLock::InstanceLock(Kind kind, std::filesystem::path file) : kind_(kind), file_(std::move(file)) {}

InstanceLock::~InstanceLock() { Release(); }

LockResult InstanceLock::Acquire() {
  if (descriptor_ >= 0) return LockResult::Held;
  error_.clear();
  if (kind_ == Kind::PerUser && !CheckPrivateFolder(file_.parent_path(), error_)) return LockResult::Error;
  // A file removed by a discarding holder between this open and the lock
  // is opened again; a few rounds are more than any real race needs.
  for (int attempt = 0; attempt < 10; ++attempt) {
    if (const std::optional<LockResult> result = TryAcquire()) return *result;
  }
  error_ = file_.string() + " keeps being replaced";
  return LockResult::Error;
}

// One round of Acquire: its result, or nothing when the file went away
// under it and another round is needed.
std::optional<LockResult> InstanceLock::TryAcquire() {
  const mode_t mode = kind_ == Kind::PerUser ? 0600 : 0644;
  bool created = true;
  int fd = ::open(file_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0 && errno == EEXIST) {
    created = false;
    fd = ::open(file_.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) return std::nullopt;  // gone meanwhile
  }
  if (fd < 0 && kind_ == Kind::Folder && (errno == EACCES || errno == EROFS)) {
    // Another user's lock file, or a folder that cannot be written: a
    // descriptor for reading holds the lock just as well.
    created = false;
    fd = ::open(file_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  }
  if (fd < 0) {
    error_ = ErrnoText("cannot open", file_, errno);
    return LockResult::Error;
  }
  struct stat info{};
  // Anything but a plain file, or in the private folder a file planted by
  // another user, is not ours to lock.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
      (kind_ == Kind::PerUser && info.st_uid != ::getuid())) {
    ::close(fd);
    error_ = file_.string() + " is not a lock file of this user";
    return LockResult::Error;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) return LockResult::AlreadyHeld;
    error_ = ErrnoText("cannot lock", file_, error);
    return LockResult::Error;
  }
  struct stat atPath{};
  if (::lstat(file_.c_str(), &atPath) != 0 || atPath.st_dev != info.st_dev || atPath.st_ino != info.st_ino) {
    ::close(fd);  // a discarded file: the lock on it keeps nobody out
    return std::nullopt;
  }
  descriptor_ = fd;
  created_ = created;
  return LockResult::Held;
}

void InstanceLock::Release() {
  if (descriptor_ < 0) return;
  ::flock(descriptor_, LOCK_UN);
  ::close(descriptor_);
  descriptor_ = -1;
  created_ = false;
}

void InstanceLock::Discard() {
  // Removed while still locked: a copy that opened the file meanwhile
  // finds, once it has the lock, that the file is gone, and starts again.
  if (descriptor_ >= 0 && created_) ::unlink(file_.c_str());
  Release();
}

}  // namespace platform::gui
