// Write aside, flush, rename; and the saves of files the user chose.
#include "platform/gui/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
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

// Reads the whole content of descriptor from its start; false with the
// errno in error.
bool ReadWhole(int descriptor, off_t size, std::string& bytes, int& error) {
  bytes.assign(static_cast<std::size_t>(size), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::pread(descriptor, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = errno;
      return false;
    }
    if (got == 0) break;  // cut short under us: what is there is the old file
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return true;
}

// Whether an error of fallocate only says that the file system cannot
// reserve room ahead (as opposed to having no room).
bool CannotReserve(int error) { return error == EOPNOTSUPP || error == ENOSYS || error == EINVAL; }

// Reserves the room of a content of newSize bytes in a file of oldSize
// bytes before anything of it changes, so that a full disk refuses the
// save while the old content is still whole. Where the file system cannot
// reserve ahead, true with nothing reserved: the old content kept in
// memory then has to put the file back. False with the errno in error for
// a disk without the room.
bool ReserveRoom(int descriptor, off_t oldSize, off_t newSize, int& error) {
  if (newSize <= oldSize) return true;
  if (::fallocate(descriptor, FALLOC_FL_KEEP_SIZE, oldSize, newSize - oldSize) == 0) return true;
  if (!CannotReserve(errno)) {
    error = errno;
    return false;
  }
  // posix_fallocate makes the file longer (with zeros, where the library
  // has to write them itself); the old length comes back on a failure.
  const int code = ::posix_fallocate(descriptor, oldSize, newSize - oldSize);
  if (code == 0) return true;
  if (::ftruncate(descriptor, oldSize) != 0) {
    // The zeros stay after the old content; the content itself is whole.
  }
  if (CannotReserve(code)) return true;
  error = code;
  return false;
}

// Writes the file where it is, as the only way left. The old content is
// kept in memory and the room of the new one reserved first, so a failure
// on the way puts the old file back byte for byte; a file whose content
// cannot be read (and so not kept) is refused before anything of it
// changes. A file this save made is removed again on a failure.
SaveOutcome WriteInPlace(const fs::path& file, std::string_view bytes, std::size_t writeLimit, int& error) {
  // O_NONBLOCK: a pipe put under the name since it was looked at must not
  // hold the window; it is refused below.
  const int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  bool made = false;
  int descriptor = ::open(file.c_str(), O_RDWR | flags);
  if (descriptor < 0 && errno == ENOENT) {
    descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | flags, 0666);
    made = descriptor >= 0;
  }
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
  std::string old;
  if (!ReadWhole(descriptor, info.st_size, old, error)) {
    ::close(descriptor);
    return SaveOutcome::CannotOpen;
  }
  const auto oldSize = static_cast<off_t>(old.size());
  const auto newSize = static_cast<off_t>(bytes.size());
  auto fail = [&](int code) {
    if (made) {
      ::unlink(file.c_str());
    } else {
      // The old content back over what was written, then its length. Its
      // blocks were the file's before, so they need no new room.
      int ignored = 0;
      if (::lseek(descriptor, 0, SEEK_SET) == 0 && WriteFully(descriptor, old, ignored) &&
          ::ftruncate(descriptor, oldSize) == 0) {
        ::fsync(descriptor);
      }
      // Room reserved past the old end is given back.
      if (newSize > oldSize) {
        ::fallocate(descriptor, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, oldSize, newSize - oldSize);
      }
    }
    ::close(descriptor);
    error = code;
    return SaveOutcome::CannotWrite;
  };
  int code = 0;
  if (!ReserveRoom(descriptor, oldSize, newSize, code)) return fail(code);
  if (!WriteLimited(descriptor, bytes, writeLimit, code)) return fail(code);
  if (::ftruncate(descriptor, newSize) != 0 || ::fsync(descriptor) != 0) return fail(errno);
  if (::close(descriptor) != 0) {
    error = errno;
    return SaveOutcome::CannotWrite;
  }
  return SaveOutcome::Saved;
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

bool NamesSpecialFile(const fs::path& file) {
  struct stat info {};
  return ::stat(file.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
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
    // A file nobody may write is kept as it is, also for a user whose
    // rights pass over its permissions.
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
      error = EACCES;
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
