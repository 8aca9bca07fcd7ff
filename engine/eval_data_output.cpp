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

class AsideFile final : public EvalDataOutput {
 public:
  AsideFile(std::filesystem::path target, std::string temporary, int descriptor)
      : target_(std::move(target)), temporary_(std::move(temporary)), descriptor_(descriptor) {}

  ~AsideFile() override {
    if (descriptor_ >= 0) ::close(descriptor_);
    if (!committed_) ::unlink(temporary_.c_str());
  }
  AsideFile(const AsideFile&) = delete;
  AsideFile& operator=(const AsideFile&) = delete;

  bool Write(std::string_view bytes) override {
    if (descriptor_ < 0) return false;
    while (!bytes.empty()) {
      ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
  }

  bool Commit() override {
    if (descriptor_ < 0 || committed_) return false;
    // The data must be on disk before the rename makes it the file, or a
    // crash could leave an empty file under the old name.
    bool synced = ::fsync(descriptor_) == 0;
    bool closed = ::close(descriptor_) == 0;
    descriptor_ = -1;
    if (!synced || !closed) return false;
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) return false;
    committed_ = true;
    SyncFolder();
    return true;
  }

 private:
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
};

}  // namespace

std::unique_ptr<EvalDataOutput> OpenAside(const std::filesystem::path& target) {
  std::string pattern = target.string() + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int descriptor = ::mkstemp(name.data());
  if (descriptor < 0) return nullptr;
  // mkstemp makes the file private; the replacement keeps the old file's
  // permissions, or gets the usual ones when there was none.
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0) {
    ::fchmod(descriptor, old.st_mode & 07777);
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(descriptor, 0666 & ~mask);
  }
  return std::make_unique<AsideFile>(target, std::string(name.data()), descriptor);
}

}  // namespace engine
