// Write aside, flush, rename; and the saves of files the user chose.
#include "platform/gui/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/side_file.h"
#include "platform/system_reason.h"

namespace platform::gui {
namespace {

namespace fs = std::filesystem;

// Links followed before a name counts as a loop, as the system counts them.
constexpr int kMaxLinkHops = 40;

// Writes all of bytes through descriptor, but no more than writeLimit of
// them in all (a test's full disk); false with the errno in error.
bool WriteLimited(int descriptor, std::string_view bytes, std::size_t writeLimit, int& error) {
  if (bytes.size() <= writeLimit) return WriteFully(descriptor, bytes, error);
  if (!WriteFully(descriptor, bytes.substr(0, writeLimit), error)) return false;
  error = ENOSPC;
  return false;
}

// The file a chosen name stands for: the name itself, or the file at the
// end of its chain of symbolic links (which need not exist yet). False,
// with the errno in error, for a chain that loops or cannot be read.
bool FollowLinks(const fs::path& file, fs::path& target, int& error) {
  fs::path path = file;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      target = path;
      return true;
    }
    std::error_code code;
    const fs::path link = fs::read_symlink(path, code);
    if (code) {
      error = code.value();
      return false;
    }
    path = link.is_absolute() ? link : path.parent_path() / link;
  }
  error = ELOOP;
  return false;
}

// Why a side file could not be made or put in place that writing the file
// itself may get around: a folder the user may not write (or whose sticky
// bit keeps others' names), or a name too long for the side file's.
bool FolderRefuses(int error) {
  return error == EACCES || error == EPERM || error == EROFS || error == ENAMETOOLONG;
}

// Writes the file where it is, as the only way left. Not truncated first:
// a new content no longer than the old one then needs no more room on the
// disk, so a full disk spoils the old file less often.
SaveOutcome WriteInPlace(const fs::path& file, std::string_view bytes, std::size_t writeLimit, int& error) {
  // O_NONBLOCK: a pipe under the name must not hold the window; it is
  // refused below.
  const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (descriptor < 0) {
    error = errno;
    return SaveOutcome::CannotOpen;
  }
  struct stat info {};
  if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(descriptor);
    error = EINVAL;
    return SaveOutcome::CannotOpen;
  }
  bool written = WriteLimited(descriptor, bytes, writeLimit, error);
  if (written && (::ftruncate(descriptor, static_cast<off_t>(bytes.size())) != 0 || ::fsync(descriptor) != 0)) {
    error = errno;
    written = false;
  }
  if (::close(descriptor) != 0 && written) {
    error = errno;
    written = false;
  }
  return written ? SaveOutcome::Saved : SaveOutcome::CannotWrite;
}

}  // namespace

bool ReplaceFile(const fs::path& file, std::string_view bytes, std::string& error, std::size_t writeLimit) {
  SideFile side;
  int code = 0;
  if (!side.Create(file, code) || !WriteLimited(side.Descriptor(), bytes, writeLimit, code) || !side.Commit(code)) {
    error = SystemReason(code);
    return false;
  }
  return true;
}

SaveOutcome SaveChosenFile(const fs::path& file, std::string_view bytes, std::size_t writeLimit) {
  int ignored = 0;
  return SaveChosenFile(file, bytes, ignored, writeLimit);
}

SaveOutcome SaveChosenFile(const fs::path& file, std::string_view bytes, int& error, std::size_t writeLimit) {
  fs::path target;
  if (!FollowLinks(file, target, error)) return SaveOutcome::CannotOpen;
  if (target.filename().empty()) {
    error = EISDIR;
    return SaveOutcome::CannotOpen;
  }
  // What opening the file for writing would refuse: a name that is a
  // folder or no plain file, a file the user may not write.
  struct stat info {};
  if (::stat(target.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) {
      error = EISDIR;
      return SaveOutcome::CannotOpen;
    }
    if (!S_ISREG(info.st_mode)) {
      error = EINVAL;
      return SaveOutcome::CannotOpen;
    }
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
      error = errno;
      return SaveOutcome::CannotOpen;
    }
  }
  SideFile side;
  if (side.Create(target, error)) {
    // From here on the old file stays whole whatever fails.
    if (!WriteLimited(side.Descriptor(), bytes, writeLimit, error) || !side.Finish(error)) {
      return SaveOutcome::CannotWrite;
    }
    if (side.Replace(error)) {
      SyncFolder(target.parent_path());
      return SaveOutcome::Saved;
    }
    if (!FolderRefuses(error)) return SaveOutcome::CannotWrite;
    side.Discard();
  } else if (!FolderRefuses(error)) {
    return SaveOutcome::CannotOpen;  // a folder that does not exist, say
  }
  return WriteInPlace(target, bytes, writeLimit, error);
}

}  // namespace platform::gui
