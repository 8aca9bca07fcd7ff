// Side files, their locks and the removal of stale ones; see side_file.h.
#include "platform/side_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <functional>
#include <random>
#include <string>
#include <system_error>
#include <utility>

#include "platform/change_record.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSideInfix = ".marebook-";
constexpr std::size_t kRandomLength = 6;
constexpr std::string_view kRandomLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// Names tried before giving up; each try meets a name in use only by chance.
constexpr int kNameAttempts = 100;

fs::path FolderOf(const fs::path& target) {
  return target.parent_path().empty() ? fs::path(".") : target.parent_path();
}

bool IsRandomLetter(char c) { return kRandomLetters.find(c) != std::string_view::npos; }

fs::path FreshSideName(const fs::path& target) {
  // Seeded once per thread; the process and the time keep two copies
  // started together apart even where the seed source is weak.
  thread_local std::mt19937_64 random(std::random_device{}() ^ (static_cast<std::uint64_t>(::getpid()) << 32) ^
                                      static_cast<std::uint64_t>(std::time(nullptr)));
  std::string name = "." + target.filename().string() + std::string(kSideInfix);
  for (std::size_t i = 0; i < kRandomLength; ++i) name += kRandomLetters[random() % kRandomLetters.size()];
  return FolderOf(target) / name;
}

// An open-file lock (it belongs to the open file, not to the process, so
// two writers in one process meet it too) on the whole file, without
// waiting. type is F_WRLCK for the writer, F_RDLCK for a look at a stale
// file; false with errno set when another open file holds a conflicting
// lock (EAGAIN) or the file system has no such locks.
bool LockWhole(int descriptor, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  return ::fcntl(descriptor, F_OFD_SETLK, &lock) == 0;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The permissions a replacement should have: the old file's, or those a
// new file gets (the descriptor was opened with 0666 under the umask).
void KeepPermissions(int descriptor, const fs::path& target) {
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(descriptor, old.st_mode & 0777);
}

}  // namespace

bool IsSideFileName(std::string_view name, std::string_view targetName) {
  const std::string prefix = "." + std::string(targetName) + std::string(kSideInfix);
  if (name.size() != prefix.size() + kRandomLength || name.substr(0, prefix.size()) != prefix) return false;
  for (char c : name.substr(prefix.size())) {
    if (!IsRandomLetter(c)) return false;
  }
  return true;
}

namespace {

// Removes the side files in folder (names that isSide accepts) that no
// writer holds.
void RemoveStale(const fs::path& folder, const std::function<bool(std::string_view name)>& isSide) {
  const fs::path record = folder / std::string(kChangeRecordName);
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const fs::path& path = it->path();
    if (!isSide(path.filename().string())) continue;
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) continue;
    struct stat opened {};
    struct stat named {};
    struct stat recorded {};
    // A lock granted means no writer holds the file: it was left by one
    // that died, or by one that left a change record naming it, which is
    // the record's to rename or remove (looked for once the lock is held,
    // so a writer that placed its record and died is seen). The name must
    // still be that file when it goes.
    if (::fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode) && LockWhole(descriptor, F_RDLCK) &&
        ::lstat(record.c_str(), &recorded) != 0 && errno == ENOENT && ::lstat(path.c_str(), &named) == 0 &&
        SameFile(opened, named)) {
      ::unlink(path.c_str());
    }
    ::close(descriptor);
  }
}

}  // namespace

void RemoveStaleSideFiles(const fs::path& target) {
  const std::string targetName = target.filename().string();
  if (targetName.empty()) return;
  RemoveStale(FolderOf(target), [&](std::string_view name) { return IsSideFileName(name, targetName); });
}

void RemoveStaleSideFilesIn(const fs::path& folder) {
  RemoveStale(folder.empty() ? fs::path(".") : folder, [](std::string_view name) {
    // "." + a name + the infix + the letters, the name at least one letter.
    const std::size_t fixed = 1 + kSideInfix.size() + kRandomLength;
    return name.size() > fixed && name[0] == '.' &&
           IsSideFileName(name, name.substr(1, name.size() - fixed));
  });
}

void SyncFolder(const fs::path& folder) {
  const int descriptor = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  ::fsync(descriptor);
  ::close(descriptor);
}

SideFile::~SideFile() { Discard(); }

SideFile::SideFile(SideFile&& other) noexcept
    : target_(std::move(other.target_)),
      path_(std::move(other.path_)),
      descriptor_(std::exchange(other.descriptor_, -1)) {
  other.path_.clear();
}

SideFile& SideFile::operator=(SideFile&& other) noexcept {
  if (this != &other) {
    Discard();
    target_ = std::move(other.target_);
    path_ = std::move(other.path_);
    descriptor_ = std::exchange(other.descriptor_, -1);
    other.path_.clear();
  }
  return *this;
}

bool SideFile::Create(const fs::path& target, int& error, Naming naming) {
  Discard();
  target_ = target;
  if (target.filename().empty()) {
    error = EISDIR;
    return false;
  }
  RemoveStaleSideFiles(target);
  if (naming == Naming::Unnamed) {
    descriptor_ = ::open(FolderOf(target).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (descriptor_ >= 0) {
      // Locked before it has a name, so no other writer's clean-up can
      // ever take it for a stale file.
      LockWhole(descriptor_, F_WRLCK);
      KeepPermissions(descriptor_, target);
      return true;
    }
  }
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const fs::path name = FreshSideName(target);
    const int descriptor = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor < 0) {
      if (errno == EEXIST) continue;
      error = errno;
      return false;
    }
    // Between the open and the lock another writer's clean-up may have
    // taken the new file for a stale one: it then holds the file's lock,
    // or has removed the name already, and a new name is tried. A file
    // system without these locks leaves the file unlocked, and its
    // clean-ups remove nothing.
    if (!LockWhole(descriptor, F_WRLCK) && errno == EAGAIN) {
      ::close(descriptor);
      continue;
    }
    descriptor_ = descriptor;
    path_ = name;
    if (!IsStillAt(name)) {
      ::close(std::exchange(descriptor_, -1));
      path_.clear();
      continue;
    }
    KeepPermissions(descriptor_, target);
    return true;
  }
  error = EEXIST;
  return false;
}

bool SideFile::IsStillAt(const fs::path& path) const {
  struct stat opened {};
  struct stat named {};
  return ::fstat(descriptor_, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && SameFile(opened, named);
}

bool WriteFully(int descriptor, std::string_view bytes, int& error) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool SideFile::Write(std::string_view bytes, int& error) {
  if (descriptor_ < 0) {
    error = EBADF;
    return false;
  }
  return WriteFully(descriptor_, bytes, error);
}

bool SideFile::Flush(int& error) {
  if (descriptor_ < 0) {
    error = EBADF;
    return false;
  }
  // The content must be on the disk before a rename makes it the file, or
  // a crash could leave an empty file under the old name.
  if (::fsync(descriptor_) != 0) {
    error = errno;
    return false;
  }
  return true;
}

std::string SideFile::SelfLink() const { return "/proc/self/fd/" + std::to_string(descriptor_); }

bool SideFile::Finish(int& error) { return Flush(error) && (!path_.empty() || GiveName(error)); }

// Links the unnamed file into the target's folder under a side file's name;
// the lock taken at its making holds it there too.
bool SideFile::GiveName(int& error) {
  const std::string self = SelfLink();
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const fs::path name = FreshSideName(target_);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      path_ = name;
      return true;
    }
    if (errno != EEXIST) {
      error = errno;
      return false;
    }
  }
  error = EEXIST;
  return false;
}

bool SideFile::Replace(int& error) {
  if (descriptor_ < 0 || path_.empty()) {
    error = EBADF;
    return false;
  }
  if (::rename(path_.c_str(), target_.c_str()) != 0) {
    error = errno;
    return false;
  }
  path_.clear();
  ::close(std::exchange(descriptor_, -1));
  return true;
}

bool SideFile::Commit(int& error) {
  if (!Finish(error) || !Replace(error)) return false;
  SyncFolder(FolderOf(target_));
  return true;
}

bool SideFile::Place(int& error) {
  if (!Flush(error)) return false;
  // A link, unlike a rename, never takes the name from a file already there.
  const int linked = path_.empty() ? ::linkat(AT_FDCWD, SelfLink().c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW)
                                   : ::link(path_.c_str(), target_.c_str());
  if (linked != 0) {
    error = errno;
    return false;
  }
  if (!path_.empty()) ::unlink(path_.c_str());
  path_.clear();
  return true;
}

void SideFile::Keep() {
  path_.clear();
  if (descriptor_ >= 0) ::close(std::exchange(descriptor_, -1));
}

void SideFile::Discard() {
  if (descriptor_ < 0) return;
  // Only while the name is still this file: never another writer's.
  if (!path_.empty() && IsStillAt(path_)) ::unlink(path_.c_str());
  path_.clear();
  ::close(std::exchange(descriptor_, -1));
}

}  // namespace platform
