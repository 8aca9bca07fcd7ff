// Writing a stored-evaluation file so that it is never half-written.
//
// The new content goes into a fresh file beside the target, is synced, and
// replaces the target in one rename; until then the old file stays as it
// was, and a writer that gives up (a failed write, an interrupted program)
// leaves it untouched. The writers of "EVAL_DATA.dat" and "EVAL_DATA2.dat"
// reach the disk only through this interface, so tests can hand them an
// output that fails after a given number of bytes.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

namespace engine {

class EvalDataOutput {
 public:
  virtual ~EvalDataOutput() = default;
  // Appends bytes; false when they could not all be written.
  virtual bool Write(std::string_view bytes) = 0;
  // Puts what was written on the disk, so that a Commit after it only has
  // to rename (a file that waits to be committed together with another
  // waits synced); false when it could not, and the output is then never
  // committed.
  virtual bool Sync() = 0;
  // Puts the written content in place of the target; false when it could
  // not, and the target is then as it was.
  virtual bool Commit() = 0;
};

// Opens an output that replaces target on Commit; null when no file can be
// made beside it. An output destroyed without a Commit removes its file.
std::unique_ptr<EvalDataOutput> OpenAside(const std::filesystem::path& target);

// How the stored-evaluation writers open their outputs; OpenAside unless a
// test says otherwise.
using EvalDataOutputFactory =
    std::function<std::unique_ptr<EvalDataOutput>(const std::filesystem::path& target)>;

}  // namespace engine
