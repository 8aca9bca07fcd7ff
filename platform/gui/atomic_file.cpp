// Write aside, flush, rename.
#include "platform/gui/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::gui {

bool ReplaceFile(const std::filesystem::path& file, std::string_view bytes, std::string& error,
                 std::size_t writeLimit) {
  std::string aside = (file.parent_path() / ("." + file.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkostemp(aside.data(), O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  auto fail = [&](int code) {
    ::close(fd);
    ::unlink(aside.c_str());
    error = std::strerror(code);
    return false;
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
  if (::fchmod(fd, 0644) != 0 || ::fsync(fd) != 0) return fail(errno);
  if (::close(fd) != 0) {
    const int code = errno;
    ::unlink(aside.c_str());
    error = std::strerror(code);
    return false;
  }
  if (::rename(aside.c_str(), file.c_str()) != 0) {
    const int code = errno;
    ::unlink(aside.c_str());
    error = std::strerror(code);
    return false;
  }
  return true;
}

}  // namespace platform::gui
