// A file written beside its target and renamed over it; see eval_data_output.h.
#include "engine/eval_data_output.h"

#include <signal.h>

#include <functional>
#include <string>
#include <utility>

#include "platform/paradox_md5.h"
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

  bool Sync() override { return side_.IsOpen() && !failed_ && Flush() && side_.Flush(error_); }

  bool Commit() override { return side_.IsOpen() && !failed_ && Flush() && side_.Commit(error_); }

  std::optional<platform::ChangedFile> Stage() override {
    if (!side_.IsOpen() || failed_ || !Flush() || !side_.Finish(error_)) return std::nullopt;
    return platform::ChangedFile{side_.Path(), side_.Target(), {digest_.Length(), digest_.Hex()}};
  }

  bool Land() override { return side_.Replace(error_); }

  void Leave() override { side_.Keep(); }

  int Error() const override { return error_; }

 private:
  static constexpr std::size_t kBufferSize = 1 << 16;

  // Hands the collected writes to the file. Once a write has failed the
  // file has a gap, and it is never committed.
  bool Flush() {
    if (side_.Write(buffer_, error_)) {
      digest_.Add(buffer_);
    } else {
      failed_ = true;
    }
    buffer_.clear();
    return !failed_;
  }

  platform::SideFile side_;
  std::string buffer_;
  platform::paradox::Md5 digest_;  // of what reached the file
  bool failed_ = false;
  int error_ = 0;  // of the last failure
};

std::optional<int> gKillAtStep;
std::function<void(int)> gAtStep;
int gStepsDone = 0;

void StepDone() {
  ++gStepsDone;
  if (gAtStep) gAtStep(gStepsDone);
  if (gKillAtStep && gStepsDone == *gKillAtStep) ::raise(SIGKILL);
}

}  // namespace

std::unique_ptr<EvalDataOutput> OpenAside(const std::filesystem::path& target) {
  platform::SideFile side;
  int error = 0;
  if (!side.Create(target, error)) return nullptr;
  return std::make_unique<AsideFile>(std::move(side));
}

bool CommitTogether(const std::filesystem::path& folder, const std::vector<EvalDataOutput*>& outputs) {
  if (outputs.size() == 1) return outputs.front()->Commit();
  if (outputs.empty()) return true;
  gStepsDone = 0;
  // The folder's change lock is held from before the files get their
  // names until the change is in, so no opening finishes it under us.
  platform::ChangeLock lock;
  int error = 0;
  if (!lock.Take(folder, error)) return false;
  std::vector<platform::ChangedFile> files;
  for (EvalDataOutput* output : outputs) {
    auto staged = output->Stage();
    if (!staged) return false;
    files.push_back(std::move(*staged));
    StepDone();
  }
  // A change a killed writer left in the folder lands (or goes) first.
  const platform::PendingChange pending = platform::FinishPendingChange(lock);
  if (pending == platform::PendingChange::Busy || pending == platform::PendingChange::Unfinished) return false;
  const auto land = [&](std::size_t i, int&) { return outputs[i]->Land(); };
  const auto leave = [&] {
    for (EvalDataOutput* output : outputs) output->Leave();
  };
  return !platform::LandTogether(lock, files, {land, leave, StepDone});
}

void KillAtCommitStepForTesting(std::optional<int> step) { gKillAtStep = step; }
void OnCommitStepForTesting(std::function<void(int step)> atStep) { gAtStep = std::move(atStep); }

}  // namespace engine
