// Write aside, flush, rename.
#include "platform/gui/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

namespace platform::gui {
namespace {

std::string AsideTemplate(const std::filesystem::path& file) {
  return (file.parent_path() / ("." + file.filename().string() + ".XXXXXX")).string();
}

bool Fail(const std::string& aside, int code, std::string& error) {
  ::unlink(aside.c_str());
  error = std::strerror(code);
  return false;
}

// Makes the aside file readable like any other, flushes it, closes fd and
// renames the file into place.
bool FlushAndRename(int fd, const std::string& aside, const std::filesystem::path& file, std::string& error) {
  if (::fchmod(fd, 0644) != 0 || ::fsync(fd) != 0) {
    const int code = errno;
    ::close(fd);
    return Fail(aside, code, error);
  }
  if (::close(fd) != 0) return Fail(aside, errno, error);
  if (::rename(aside.c_str(), file.c_str()) != 0) return Fail(aside, errno, error);
  return true;
}

}  // namespace

bool ReplaceFile(const std::filesystem::path& file, std::string_view bytes, std::string& error,
                 std::size_t writeLimit) {
  std::string aside = AsideTemplate(file);
  const int fd = ::mkostemp(aside.data(), O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  auto fail = [&](int code) {
    ::close(fd);
    return Fail(aside, code, error);
  };
  std::size_t written = 0;
  while (written < bytes.size()) {
    const std::size_t allowed = std::min(bytes.size() - written, writeLimit - std::min(writeLimit, written));
    if (allowed == 0) return fail(ENOSPC);
    const ssize_t n = ::write(fd, bytes.data() + written, allowed);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    written += static_cast<std::size_t>(n);
  }
  return FlushAndRename(fd, aside, file, error);
}

SaveOutcome SaveChosenFile(const std::filesystem::path& file, std::string_view bytes, std::size_t writeLimit) {
  std::error_code error;
  const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
  const bool folderExists = std::filesystem::is_directory(folder, error);
  const auto status = std::filesystem::status(file, error);
  const bool exists = std::filesystem::exists(status);
  if (!folderExists || file.filename().empty() || (exists && !std::filesystem::is_regular_file(status)) ||
      (exists && ::access(file.c_str(), W_OK) != 0)) {
    return SaveOutcome::CannotOpen;
  }
  std::string reason;
  return ReplaceFile(file, bytes, reason, writeLimit) ? SaveOutcome::Saved : SaveOutcome::CannotWrite;
}

std::filesystem::path MakeAsideFile(const std::filesystem::path& file, std::string& error) {
  std::string aside = AsideTemplate(file);
  const int fd = ::mkostemp(aside.data(), O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return {};
  }
  ::close(fd);
  return aside;
}

bool CommitFile(const std::filesystem::path& aside, const std::filesystem::path& file, std::string& error) {
  const int fd = ::open(aside.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return Fail(aside.string(), errno, error);
  return FlushAndRename(fd, aside.string(), file, error);
}

}  // namespace platform::gui
