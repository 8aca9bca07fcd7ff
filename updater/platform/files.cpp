// The updater's file operations over POSIX calls.
#include "updater/platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <random>
#include <set>
#include <string_view>

namespace updater::platform {
namespace {

constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

std::string StripTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Folder and last part of a path; the folder of "name" is ".".
struct PathParts {
  std::string folder;
  std::string name;
};

PathParts SplitPath(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return PathParts{std::string(1, '.'), path};
  return PathParts{slash == 0 ? std::string(1, '/') : path.substr(0, slash), path.substr(slash + 1)};
}

std::size_t Utf8Length(std::string_view text, std::size_t pos) {
  unsigned char c = static_cast<unsigned char>(text[pos]);
  std::size_t length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
  return std::min(length, text.size() - pos);
}

// '*' any run, '?' one character; everything else literally and by case.
// One pass with a single back-up point: a later star only ever needs the
// latest one to give up characters, so nothing is tried twice.
bool MatchName(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*") return true;
  std::size_t p = 0, n = 0;
  std::size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = ++p;
      starN = n;
    } else if (p < pattern.size() && pattern[p] == '?') {
      ++p;
      n += Utf8Length(name, n);
    } else if (p < pattern.size() && pattern[p] == name[n]) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      // The latest star takes one more character and the rest is tried again.
      p = starP;
      starN += Utf8Length(name, starN);
      n = starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool IsReadOnly(const struct stat& info) { return (info.st_mode & kWriteBits) == 0; }

// Temporaries are named by a fixed mark of ours and a random part, whatever
// the destination's name, so a destination of any length the file system
// takes can be written. The mark and the length of the random part (about
// 143 bits) are such that no person or other program chooses the name, so
// the clean-up below can never take a file that is not ours. The process
// writing one holds an exclusive lock on it while it lives: one without a
// lock was left by a run that was killed.
constexpr std::string_view kTemporaryPrefix = ".marebook-updater-partial-";
constexpr std::size_t kTemporaryRandomLength = 24;
constexpr char kTemporaryLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

bool gPreferNamedTemporaries = false;

std::string TemporaryPath(const std::string& folder) {
  static std::random_device device;
  static std::mt19937_64 random(device());
  std::string name(kTemporaryPrefix);
  for (std::size_t i = 0; i < kTemporaryRandomLength; ++i) {
    name += kTemporaryLetters[random() % (sizeof kTemporaryLetters - 1)];
  }
  return (folder == "/" ? "" : folder) + "/" + name;
}

bool IsTemporaryName(std::string_view name) {
  if (name.size() != kTemporaryPrefix.size() + kTemporaryRandomLength ||
      name.substr(0, kTemporaryPrefix.size()) != kTemporaryPrefix) {
    return false;
  }
  return name.substr(kTemporaryPrefix.size()).find_first_not_of(kTemporaryLetters) == std::string_view::npos;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Removes the temporaries of killed runs from a folder: regular files of
// the temporaries' names that nobody holds locked. Each folder is looked
// through once per run, so a list of thousands of copies into one folder
// does not read it thousands of times.
void RemoveStaleTemporaries(const std::string& folder) {
  static std::set<std::string> cleaned;
  if (!cleaned.insert(folder).second) return;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  const int dirFd = ::dirfd(dir);
  while (struct dirent* entry = ::readdir(dir)) {
    if (!IsTemporaryName(entry->d_name)) continue;
    const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {}, named {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(opened, named)) {
      ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::close(fd);
  }
  ::closedir(dir);
}

// A temporary file beside the destination, gone again unless committed.
// Where the file system allows, it has no name until it is complete, so a
// run killed while writing leaves nothing behind; elsewhere it has a
// temporary's name and its lock, and the next run that writes into the
// folder removes it.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& destination) {
    folder_ = SplitPath(destination).folder;
    RemoveStaleTemporaries(folder_);
    if (!gPreferNamedTemporaries) {
      fd_ = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
      if (fd_ >= 0) return;
    }
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
      path_ = TemporaryPath(folder_);
      fd_ = ::open(path_.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
      if (fd_ < 0) {
        if (errno == EEXIST) continue;
        path_.clear();
        return;
      }
      // Another run's clean-up may have taken the file before it was locked.
      struct stat opened {}, named {};
      if (::flock(fd_, LOCK_EX) == 0 && ::fstat(fd_, &opened) == 0 && ::lstat(path_.c_str(), &named) == 0 &&
          SameFile(opened, named)) {
        return;
      }
      ::close(fd_);
      fd_ = -1;
    }
    path_.clear();
  }
  ~TemporaryFile() {
    if (!committed_ && !path_.empty()) ::unlink(path_.c_str());
    if (fd_ >= 0) ::close(fd_);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int fd() const { return fd_; }

  // Flushes, names the file if it has no name yet, and renames it over the
  // destination. The lock is held until then.
  bool Commit(const std::string& destination) {
    if (::fsync(fd_) != 0) return false;
    if (path_.empty() && !GiveName()) return false;
    if (::rename(path_.c_str(), destination.c_str()) != 0) return false;
    committed_ = true;
    const int fd = fd_;
    fd_ = -1;
    // The data is on disk already; what close reports is of no use now.
    ::close(fd);
    return true;
  }

 private:
  // Links the unnamed file under a temporary's name, locked first so that
  // no clean-up takes it for stale.
  bool GiveName() {
    if (::flock(fd_, LOCK_EX) != 0) return false;
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string path = TemporaryPath(folder_);
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0 &&
          (errno == EEXIST || ::linkat(fd_, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) != 0)) {
        if (errno == EEXIST) continue;
        return false;
      }
      path_ = std::move(path);
      return true;
    }
    return false;
  }

  std::string folder_;
  std::string path_;  // empty while the file has no name
  int fd_ = -1;
  bool committed_ = false;
};

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// A destination may be replaced when it is absent, a symbolic link, or a
// regular file that is not read-only.
bool DestinationReplaceable(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT;
  if (S_ISLNK(info.st_mode)) return true;
  if (!S_ISREG(info.st_mode)) return false;
  return !IsReadOnly(info);
}

}  // namespace

void PreferNamedTemporaries(bool named) { gPreferNamedTemporaries = named; }

bool IsWholePath(std::string_view path) { return !path.empty() && path.find('\0') == std::string_view::npos; }

bool IsValidName(std::string_view path) {
  if (!IsWholePath(path)) return false;
  for (char c : path) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
    if (c == '<' || c == '>' || c == '|' || c == '"' || c == '?' || c == '*') return false;
  }
  return true;
}

bool HasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

bool PathExists(const std::string& rawPath) {
  if (!IsWholePath(rawPath)) return false;
  std::string path = StripTrailingSlashes(rawPath);
  PathParts parts = SplitPath(path);
  if (HasWildcard(parts.folder)) return false;
  if (!HasWildcard(parts.name)) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
  }
  return !FindEntries(path).empty();
}

std::vector<FoundEntry> FindEntries(const std::string& pattern) {
  std::vector<FoundEntry> found;
  if (!IsWholePath(pattern)) return found;
  const auto [folder, name] = SplitPath(pattern);
  if (HasWildcard(folder) || name.empty()) return found;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return found;
  while (struct dirent* entry = ::readdir(dir)) {
    std::string entryName = entry->d_name;
    if (!MatchName(name, entryName)) continue;
    struct stat info {};
    std::string full = (folder == "/" ? "" : folder) + "/" + entryName;
    if (::lstat(full.c_str(), &info) != 0) continue;
    EntryKind kind = S_ISDIR(info.st_mode)   ? EntryKind::kFolder
                     : S_ISLNK(info.st_mode) ? EntryKind::kLink
                                             : EntryKind::kFile;
    found.push_back({entryName, kind});
  }
  ::closedir(dir);
  std::sort(found.begin(), found.end(),
            [](const FoundEntry& a, const FoundEntry& b) { return a.name < b.name; });
  return found;
}

bool WriteAll(int fd, const char* data, std::size_t len) {
  while (len > 0) {
    ssize_t written = ::write(fd, data, len);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    len -= static_cast<std::size_t>(written);
  }
  return true;
}

bool CopyFileReplacing(const std::string& source, const std::string& destination,
                       const ChunkWriter& writer, int* error) {
  // The reason is taken at the failing call, before any clean-up can change errno.
  const auto failed = [error](int reason) {
    if (error != nullptr) *error = reason;
    return false;
  };
  if (!IsValidName(source) || !IsValidName(destination)) return failed(0);
  if (destination.back() == '/') return failed(0);
  // Not blocking, so that a pipe or device named as the source is refused
  // below rather than waited on; a regular file reads the same either way.
  FileDescriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (in.get() < 0) return failed(errno);
  struct stat sourceInfo {};
  if (::fstat(in.get(), &sourceInfo) != 0) return failed(errno);
  if (!S_ISREG(sourceInfo.st_mode)) return failed(0);
  if (!DestinationReplaceable(destination)) return failed(0);

  TemporaryFile temporary(destination);
  if (temporary.fd() < 0) return failed(errno);
  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(in.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return failed(errno);
    }
    if (got == 0) break;
    if (!writer(temporary.fd(), buffer, static_cast<std::size_t>(got))) return failed(errno);
  }
  if (::fchmod(temporary.fd(), sourceInfo.st_mode & 07777) != 0) return failed(errno);
  const struct timespec times[2] = {sourceInfo.st_atim, sourceInfo.st_mtim};
  if (::futimens(temporary.fd(), times) != 0) return failed(errno);
  if (!temporary.Commit(destination)) return failed(errno);
  return true;
}

bool WriteFileAtomically(const std::string& path, std::string_view content, unsigned mode,
                         const ChunkWriter& writer) {
  if (!IsValidName(path)) return false;
  TemporaryFile temporary(path);
  if (temporary.fd() < 0) return false;
  if (!writer(temporary.fd(), content.data(), content.size())) return false;
  if (::fchmod(temporary.fd(), mode) != 0) return false;
  return temporary.Commit(path);
}

bool DeleteOneFile(const std::string& path) {
  if (!IsValidName(path)) return false;
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return false;
  if (S_ISDIR(info.st_mode)) return false;
  if (!S_ISLNK(info.st_mode) && IsReadOnly(info)) return false;
  return ::unlink(path.c_str()) == 0;
}

bool SetFileAttributes(const std::string& path, std::uint32_t attributes) {
  if (!IsValidName(path)) return false;
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || S_ISLNK(info.st_mode)) return false;
  mode_t mode = info.st_mode & 07777;
  mode = (attributes & kAttributeReadOnly) != 0 ? (mode & ~kWriteBits) : (mode | S_IWUSR);
  return ::chmod(path.c_str(), mode) == 0;
}

bool CreateOneDirectory(const std::string& path) {
  if (!IsValidName(path)) return false;
  return ::mkdir(path.c_str(), 0777) == 0;
}

bool FileLocalDate(const std::string& path, int& year, int& month, int& day) {
  if (!IsWholePath(path)) return false;
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return false;
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  struct tm local {};
  if (::localtime_r(&info.st_mtime, &local) == nullptr) return false;
  year = local.tm_year + 1900;
  month = local.tm_mon + 1;
  day = local.tm_mday;
  return true;
}

}  // namespace updater::platform
