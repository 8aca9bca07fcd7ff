// A file written beside its target and renamed over it; see eval_data_output.h.
#include "engine/eval_data_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace engine {
namespace {

// The new content is written into a file without a name where the file
// system offers one (it vanishes with the program, however that ends), or
// else into a named file beside the target; at Commit it gets a name beside
// the target and is renamed over it.
class AsideFile final : public EvalDataOutput {
 public:
  AsideFile(std::filesystem::path target, std::string temporary, int descriptor)
      : target_(std::move(target)), temporary_(std::move(temporary)), descriptor_(descriptor) {}

  ~AsideFile() override {
    if (descriptor_ >= 0) ::close(descriptor_);
    if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
  }
  AsideFile(const AsideFile&) = delete;
  AsideFile& operator=(const AsideFile&) = delete;

  // Collects small writes (a rebuild writes a record at a time) and hands
  // them to the file in large pieces; a failure shows at a later Write or
  // at Commit.
  bool Write(std::string_view bytes) override {
    if (descriptor_ < 0) return false;
    buffer_.append(bytes);
    return buffer_.size() < kBufferSize || Flush();
  }

  bool Commit() override {
    if (descriptor_ < 0 || committed_ || !Flush()) return false;
    // The data must be on disk before the rename makes it the file, or a
    // crash could leave an empty file under the old name.
    if (::fsync(descriptor_) != 0) return false;
    if (temporary_.empty() && !GiveName()) return false;
    bool closed = ::close(descriptor_) == 0;
    descriptor_ = -1;
    if (!closed) return false;
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) return false;
    committed_ = true;
    SyncFolder();
    return true;
  }

 private:
  static constexpr std::size_t kBufferSize = 1 << 16;

  bool Flush() {
    std::string_view bytes = buffer_;
    while (!bytes.empty()) {
      ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    buffer_.clear();
    return true;
  }

  // Links the unnamed file into the target's folder under a fresh name.
  bool GiveName() {
    std::string self = "/proc/self/fd/" + std::to_string(descriptor_);
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
      std::string name = target_.string() + ".new" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        temporary_ = name;
        return true;
      }
      if (errno != EEXIST) return false;
    }
    return false;
  }

  // Makes the rename itself durable; a failure here changes nothing the
  // program can act on, so it is not reported.
  void SyncFolder() const {
    std::filesystem::path folder = target_.parent_path();
    if (folder.empty()) folder = ".";
    int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (descriptor < 0) return;
    ::fsync(descriptor);
    ::close(descriptor);
  }

  std::filesystem::path target_;
  std::string temporary_;
  int descriptor_ = -1;
  bool committed_ = false;
  std::string buffer_;
};

}  // namespace

std::unique_ptr<EvalDataOutput> OpenAside(const std::filesystem::path& target) {
  // The replacement keeps the old file's permissions, or gets the usual
  // ones when there was none.
  mode_t mode = 0666;
  struct stat old {};
  bool keepMode = ::stat(target.c_str(), &old) == 0;
  if (keepMode) mode = old.st_mode & 07777;

  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  int descriptor = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  std::string temporary;
  if (descriptor < 0) {
    std::string pattern = target.string() + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    descriptor = ::mkstemp(name.data());
    if (descriptor < 0) return nullptr;
    temporary = name.data();
    if (!keepMode) {
      mode_t mask = ::umask(0);
      ::umask(mask);
      mode = 0666 & ~mask;
      keepMode = true;
    }
  }
  // A new file already has the usual permissions; mkstemp makes its file
  // private, and a replaced file keeps its own.
  if (keepMode) ::fchmod(descriptor, mode);
  return std::make_unique<AsideFile>(target, std::move(temporary), descriptor);
}

}  // namespace engine
