// A file written beside its target and renamed over it; see eval_data_output.h.
#include "engine/eval_data_output.h"

#include <string>
#include <utility>

#include "platform/side_file.h"

namespace engine {
namespace {

// The new content goes into the target's side file (platform/side_file.h),
// which Commit renames over the target.
class AsideFile final : public EvalDataOutput {
 public:
  explicit AsideFile(platform::SideFile side) : side_(std::move(side)) {}

  // Collects small writes (a rebuild writes a record at a time) and hands
  // them to the file in large pieces; a failure shows at a later Write or
  // at Commit.
  bool Write(std::string_view bytes) override {
    if (!side_.IsOpen() || failed_) return false;
    buffer_.append(bytes);
    return buffer_.size() < kBufferSize || Flush();
  }

  bool Sync() override {
    int error = 0;
    return side_.IsOpen() && !failed_ && Flush() && side_.Flush(error);
  }

  bool Commit() override {
    int error = 0;
    return side_.IsOpen() && !failed_ && Flush() && side_.Commit(error);
  }

 private:
  static constexpr std::size_t kBufferSize = 1 << 16;

  // Hands the collected writes to the file. Once a write has failed the
  // file has a gap, and it is never committed.
  bool Flush() {
    int error = 0;
    if (!side_.Write(buffer_, error)) failed_ = true;
    buffer_.clear();
    return !failed_;
  }

  platform::SideFile side_;
  std::string buffer_;
  bool failed_ = false;
};

}  // namespace

std::unique_ptr<EvalDataOutput> OpenAside(const std::filesystem::path& target) {
  platform::SideFile side;
  int error = 0;
  if (!side.Create(target, error)) return nullptr;
  return std::make_unique<AsideFile>(std::move(side));
}

}  // namespace engine
