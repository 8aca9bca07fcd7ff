// The updater's file operations over POSIX calls.
#include "updater/platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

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

// A temporary file beside the destination, removed again unless committed.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& destination) {
    PathParts parts = SplitPath(destination);
    path_ = (parts.folder == "/" ? "" : parts.folder) + "/." + parts.name + ".XXXXXX";
    fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
  }
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) ::unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int fd() const { return fd_; }

  // Flushes, closes and renames over the destination.
  bool Commit(const std::string& destination) {
    if (::fsync(fd_) != 0) return false;
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return false;
    if (::rename(path_.c_str(), destination.c_str()) != 0) return false;
    committed_ = true;
    return true;
  }

 private:
  std::string path_;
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

bool IsValidName(std::string_view path) {
  if (path.empty()) return false;
  for (char c : path) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
    if (c == '<' || c == '>' || c == '|' || c == '"' || c == '?' || c == '*') return false;
  }
  return true;
}

bool HasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

bool PathExists(const std::string& rawPath) {
  if (rawPath.empty()) return false;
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
                       const ChunkWriter& writer) {
  if (!IsValidName(source) || !IsValidName(destination)) return false;
  if (destination.back() == '/') return false;
  // Not blocking, so that a pipe or device named as the source is refused
  // below rather than waited on; a regular file reads the same either way.
  FileDescriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (in.get() < 0) return false;
  struct stat sourceInfo {};
  if (::fstat(in.get(), &sourceInfo) != 0 || !S_ISREG(sourceInfo.st_mode)) return false;
  if (!DestinationReplaceable(destination)) return false;

  TemporaryFile temporary(destination);
  if (temporary.fd() < 0) return false;
  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(in.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) break;
    if (!writer(temporary.fd(), buffer, static_cast<std::size_t>(got))) return false;
  }
  if (::fchmod(temporary.fd(), sourceInfo.st_mode & 07777) != 0) return false;
  const struct timespec times[2] = {sourceInfo.st_atim, sourceInfo.st_mtim};
  if (::futimens(temporary.fd(), times) != 0) return false;
  return temporary.Commit(destination);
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
