// Writing a stored-evaluation file so that it is never half-written.
//
// The new content goes into a fresh file beside the target, is synced, and
// replaces the target in one rename; until then the old file stays as it
// was, and a writer that gives up (a failed write, an interrupted program)
// leaves it untouched. Two files rebuilt in one run replace theirs as one
// change, through the folder's change record (platform/change_record.h):
// a kill at any point leaves, from the folder's next opening on, both old
// files or both new ones. The writers of "EVAL_DATA.dat" and "EVAL_DATA2.dat"
// reach the disk only through this interface, so tests can hand them an
// output that fails after a given number of bytes.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/change_record.h"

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

  // For CommitTogether: puts what was written on the disk under a side
  // file's name and says what it holds; nothing when it could not, and
  // the output is then never committed.
  virtual std::optional<platform::ChangedFile> Stage() = 0;
  // Renames the staged file over its target; false when it could not.
  virtual bool Land() = 0;
  // Lets the staged file go without removing it: the change record that
  // names it renames it.
  virtual void Leave() = 0;
  // The errno of the output's failure, for the message; 0 while none is
  // known.
  virtual int Error() const { return 0; }
};

// Puts synced outputs whose targets lie in folder in place as one change:
// every target takes its new content, or (a failure before the change
// counts as made) none does. True when every target holds its new content.
// A change that counts as made but could not be finished now is finished
// by the folder's next opening.
bool CommitTogether(const std::filesystem::path& folder, const std::vector<EvalDataOutput*>& outputs);

// Kills the process (SIGKILL) once CommitTogether has done step steps:
// each file staged, the record placed, each file renamed, the folder
// flushed, the record removed. The folder's change lock is taken before
// the first step. For the tests of a kill; nothing when empty.
void KillAtCommitStepForTesting(std::optional<int> step);
// Calls atStep with each of those steps' numbers as CommitTogether
// finishes it, so a test can hold a writer part-way; nothing when empty.
void OnCommitStepForTesting(std::function<void(int step)> atStep);

// Opens an output that replaces target on Commit; null when no file can be
// made beside it. An output destroyed without a Commit removes its file.
std::unique_ptr<EvalDataOutput> OpenAside(const std::filesystem::path& target);

// How the stored-evaluation writers open their outputs; OpenAside unless a
// test says otherwise.
using EvalDataOutputFactory =
    std::function<std::unique_ptr<EvalDataOutput>(const std::filesystem::path& target)>;

}  // namespace engine
