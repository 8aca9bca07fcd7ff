// Files under the Paradox layer: read-only mappings of the table files,
// case-insensitive lookup of a table's companions, and the write-aside-then-
// rename step that replaces a table's files so that a failure at any point
// leaves the old table whole.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::paradox::detail {

// A whole file mapped read-only. The mapping outlives a rename of a new file
// over the same name, so a table stays readable while it is being replaced.
// Pages are read from the disk only when they are first touched.
//
// A file cut short in place by another program (a rename never does that)
// would end the program with SIGBUS at the next read past its new end: the
// mapped pages are guarded, such a read sees a page of zeros instead, and
// the mapping remembers that it lost pages, so that the reader can report
// the table damaged from then on.
class MappedFile {
 public:
  MappedFile() = default;
  explicit MappedFile(const std::filesystem::path& path);  // throws TableError
  ~MappedFile();
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  const unsigned char* Data() const { return data_; }
  std::size_t Size() const { return size_; }
  // The open file the mapping was made from (the same file even after a
  // rename replaced its name); -1 when there is none.
  int Descriptor() const { return descriptor_; }

  // How the pages will be read, so that the system reads ahead of a walk
  // through the file and reads only the touched pages of scattered reads
  // (a table's first page alone, not the megabytes around it).
  enum class Access { Normal, Scattered, Sequential };
  void Advise(Access access) const;
  // Makes the pages of a range resident at once, for a walk about to read
  // them: one request instead of a page fault for each page.
  void Populate(std::size_t offset, std::size_t length) const;
  // Whether a read met a page the file no longer has (see above). Any
  // thread; once true, true for the mapping's life.
  bool LostPages() const;
  bool Contains(std::size_t offset, std::size_t length) const {
    return offset <= size_ && length <= size_ - offset;
  }

 private:
  void Release();
  const unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
  void* mapping_ = nullptr;
  int descriptor_ = -1;
  int guardSlot_ = -1;     // of the guard watching the mapping; -1 when none
  bool heapCopy_ = false;  // only in fuzzing builds
};

// The entry of folder whose name equals name without regard to ASCII letter
// case (an exact match wins); nullopt when there is none.
std::optional<std::filesystem::path> FindIgnoringCase(const std::filesystem::path& folder, std::string_view name);

// Name of a companion file: the table's stem with the extension, e.g.
// "PAR2.db" + ".PX" -> "PAR2.PX".
std::string CompanionName(std::string_view tableFileName, std::string_view extension);

// One file to be replaced: its final path and its whole new content. An
// empty optional content means "remove the file if present".
struct FileReplacement {
  std::filesystem::path path;
  std::optional<std::string> content;
};

// How the files of one ReplaceFiles land.
enum class Landing {
  InOrder,   // one by one: each moment's files must make sense on their own
  Together,  // as one change (change_record.h): all new files or all old ones
};

// Writes every content to a temporary file beside its target, flushes it to
// disk, then renames them into place in the given order and flushes the
// folder. Nothing is renamed until every file is written whole; on a failure
// before the first rename the temporary files are removed and the targets
// are untouched. All files lie in one folder; a change that a killed writer
// left there is finished first, and while one cannot be, nothing is
// written. Throws TableError naming the file that failed.
void ReplaceFiles(const std::vector<FileReplacement>& files, Landing landing = Landing::InOrder);

// Test seam: makes the next writes fail once this many bytes in total have
// been written (as a full disk would), or never when nullopt.
void FailWritesAfterBytesForTesting(std::optional<std::size_t> bytes);
// Test seam: makes the rename of the n-th file (0-based) of the next
// ReplaceFiles fail, or none when nullopt.
void FailRenameForTesting(std::optional<std::size_t> index);
// Test seam: ends the process by SIGKILL, as kill -9 would, when the next
// ReplaceFiles reaches its step-th step (from 1: each side file written,
// the change record placed, each rename, the folder flushed, the record
// removed), or never when nullopt.
void KillAtReplaceStepForTesting(std::optional<int> step);
// Test seam: calls atStep with each step's number as ReplaceFiles finishes
// it, so a test can hold a writer part-way; nothing when empty.
void OnReplaceStepForTesting(std::function<void(int step)> atStep);

}  // namespace platform::paradox::detail
