// Replacing files of several tables as one change: the record that makes a
// change all-or-nothing across its files, and the finishing of a change
// that a killed writer (or a lost power supply) left half-way.
//
// A writer first writes every new file aside and flushes it (side files,
// see side_file.h). Then it places the change record, ".marebook-change"
// in the same folder: the side files' names, their targets, and each new
// content's size and digest, flushed and given its name in one link. The
// moment the record has its name, the change counts as made. The writer
// then renames the side files over their targets and removes the record.
//
// Whoever next opens the folder's tables finishes a record it finds before
// anything is read: when every side file is whole (or already renamed, its
// target holding the new content) the rest are renamed and the record
// goes; when one is not whole the change is dropped (its side files and
// the record go, and the old files stand). Finishing twice, or after a
// kill in the middle of finishing, does the same, so every opening shows
// the old files of a change or all of its new ones. Once no record is
// left, the opening also removes the side files of the folder that no
// writer holds (a writer killed before its record was placed, or one that
// wrote a single file), so none outlives its writer past that opening.
//
// A writer holds the folder's change lock, ".marebook-change.lock", for
// the whole of its change: from before its side files get their names
// until its record is removed. An opening finishes a record only while it
// holds that lock itself (shared with other openings), so a running
// writer's change is never finished or cleaned up by anyone else; on
// every file system that has open-file locks at all, whatever its links
// do (a FUSE file system may give a linked name another inode, and with
// it another lock). The lock file is one fixed name that is never renamed
// or removed, so every program locks the same file. A record left by an
// earlier version, whose writer held the record itself, is still told by
// the record's own lock.
//
// A record that cannot be finished now (its writer is running, or the
// folder cannot be written) is read through: OpenThroughPendingChange
// opens a file the record names as the record will leave it, so the
// tables never show a change half-made. Such a record keeps any new
// change out of the folder until an opening that can finishes it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/side_file.h"

namespace platform {

inline constexpr std::string_view kChangeRecordName = ".marebook-change";
inline constexpr std::string_view kChangeLockName = ".marebook-change.lock";

// What a new file holds, as the record keeps it: its size and its MD5
// (lower-case hexadecimal), so that a cut-off side file is told from a
// whole one.
struct FileContent {
  std::size_t size = 0;
  std::string md5;
  static FileContent Of(std::string_view bytes);
};

// One file of a change: its finished side file and the content it holds.
struct ChangedFile {
  std::filesystem::path side;
  std::filesystem::path target;
  FileContent content;
};

class ChangeRecord {
 public:
  ChangeRecord() = default;
  // Lets the record go; it stays in the folder unless Remove ran.
  ~ChangeRecord() = default;
  ChangeRecord(const ChangeRecord&) = delete;
  ChangeRecord& operator=(const ChangeRecord&) = delete;

  // Writes the record of files (all in folder), flushes it and gives it its
  // name, unless a record lies there already (EEXIST). False with the errno
  // in error, and nothing placed.
  bool Place(const std::filesystem::path& folder, const std::vector<ChangedFile>& files, int& error);
  // Removes the placed record, once every file is renamed.
  void Remove();
  // Lets the placed record go without removing it, for the next opening of
  // the folder to finish.
  void Keep() { file_.Keep(); }

 private:
  SideFile file_;
  std::filesystem::path path_;
};

enum class PendingChange {
  None,        // no record in the folder
  Finished,    // the new files are in place
  Dropped,     // the old files stand
  Busy,        // a running writer is making the change
  Unfinished,  // the record stays: it could not be finished now
};

// A writer's hold on a folder's change lock (see above), from Take until
// it is destroyed.
class ChangeLock {
 public:
  ChangeLock() = default;
  ~ChangeLock();
  ChangeLock(const ChangeLock&) = delete;
  ChangeLock& operator=(const ChangeLock&) = delete;

  // Takes the lock of folder, waiting a moment for openings that are
  // finishing a change. False with the errno in error: EBUSY while another
  // writer holds it, or why the lock file cannot be made or opened. On a
  // file system without open-file locks it holds nothing and says true,
  // as nothing there could tell a running writer anyway.
  bool Take(const std::filesystem::path& folder, int& error);
  const std::filesystem::path& Folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  int descriptor_ = -1;
};

// Finishes or drops the change a record in folder describes (see above),
// as an opening of the folder. For Busy and Unfinished, error (when
// given) gets the errno that says why.
PendingChange FinishPendingChange(const std::filesystem::path& folder, int* error = nullptr);
// The same for the writer holding the folder's lock, before its own change.
PendingChange FinishPendingChange(const ChangeLock& held, int* error = nullptr);

// Opens file (open's flags) as the change record in its folder will leave
// it: the side file the record would rename over it, while the record
// cannot be finished yet; else file itself. -1 with errno set on failure.
int OpenThroughPendingChange(const std::filesystem::path& file, int flags);

// How the files of a change go in, for LandTogether: rename(i, error)
// renames file i's side file over its target (false with the errno in
// error); leave() lets every side file go without removing it, as the
// record's to rename; done(), when set, runs after each step (the record
// placed, each rename, the folder flushed, the record removed).
struct ChangeSteps {
  std::function<bool(std::size_t file, int& error)> rename;
  std::function<void()> leave;
  std::function<void()> done;
};

// Why a change did not go in: the file whose rename failed, or files.size()
// for the record that could not be placed; and the errno.
struct ChangeFailure {
  std::size_t file = 0;
  int error = 0;
};

// Puts files, finished side files in the folder of held, in place as one
// change: the record placed, each file renamed in order, the folder
// flushed and the record removed. The caller holds the folder's change
// lock from before the side files were named. A failure before the first
// rename leaves every target as it was; after it, the change counts as
// made and the record finishes it, now or at the folder's next opening. A
// file another program already renamed (a file system without locks lets
// an opening finish the change) counts as renamed. Nothing when every
// target holds its new content.
std::optional<ChangeFailure> LandTogether(const ChangeLock& held, const std::vector<ChangedFile>& files,
                                          const ChangeSteps& steps);

}  // namespace platform
