// The side file of a file the program replaces whole.
//
// Every file the user keeps (tables, stored evaluations, settings, web
// pages, pick-up lists, printed PDFs) is replaced the same way: the new
// content goes into a side file in the same folder, is flushed to the disk
// and renamed over the old file, so a failure or a kill at any point leaves
// the old file or the new one, never a mixture.
//
// Where the file system offers it, the side file has no name until it is
// whole (it vanishes with the program, however that ends); elsewhere it is
// named "." + the file's name + ".marebook-" + six letters or digits. A
// side file that waits for a change record (change_record.h) has that name
// too. A killed writer can leave such a named file behind, so each new
// side file first removes the stale ones of its file, and each opening of
// a folder's tables those of the whole folder: only names of that
// pattern, only files no writer holds, and none while a change record
// lies in the folder (its side files are the record's). A writer holds
// its side file by an open-file lock from the moment it is made until it
// is renamed or removed; the kernel drops the lock when the writer dies,
// which is what tells a stale file from one being written by a running
// copy.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

class SideFile {
 public:
  enum class Naming {
    Unnamed,  // no name until Finish, where the file system allows it
    Named,    // a name from the start (for a writer that opens it by name)
  };

  SideFile() = default;
  ~SideFile();  // removes the side file unless it replaced its target
  SideFile(SideFile&& other) noexcept;
  SideFile& operator=(SideFile&& other) noexcept;
  SideFile(const SideFile&) = delete;
  SideFile& operator=(const SideFile&) = delete;

  // Makes the empty side file of target, in target's folder, after
  // removing target's stale side files. It gets target's permissions when
  // target exists, else the usual ones for a new file. False with the
  // errno in error when no side file could be made.
  bool Create(const std::filesystem::path& target, int& error, Naming naming = Naming::Unnamed);

  bool IsOpen() const { return descriptor_ >= 0; }
  int Descriptor() const { return descriptor_; }
  const std::filesystem::path& Target() const { return target_; }
  // The side file's name; empty while it has none.
  const std::filesystem::path& Path() const { return path_; }

  // Appends all of bytes; false with the errno in error.
  bool Write(std::string_view bytes, int& error);
  // Flushes the content written so far to the disk; the file keeps no
  // name it did not have.
  bool Flush(int& error);
  // Flushes the content to the disk and gives the file its name, so that
  // Replace only has to rename it.
  bool Finish(int& error);
  // Renames the finished side file over its target and lets it go.
  bool Replace(int& error);
  // Finish, Replace, and a flush of the folder so that the rename lasts.
  bool Commit(int& error);
  // Flushes the content and gives the file its target's name, only while
  // nothing has that name (EEXIST otherwise). The file stays open and
  // locked, so other programs can tell that its writer is alive; removing
  // the name again is the caller's part.
  bool Place(int& error);
  // Lets the finished side file go without removing it, for a writer that
  // left a record naming it: whoever finishes the record renames it.
  void Keep();
  // Removes the side file now (as the destructor would).
  void Discard();
  // Whether the side file's name still names this file (another program
  // may have removed it).
  bool HoldsItsName() const { return !path_.empty() && IsStillAt(path_); }

 private:
  // The name under which the open file can be linked.
  std::string SelfLink() const;
  bool GiveName(int& error);
  bool IsStillAt(const std::filesystem::path& path) const;

  std::filesystem::path target_;
  std::filesystem::path path_;
  int descriptor_ = -1;
};

// Writes all of bytes through descriptor, going on after a signal or a
// short write; false with the errno in error.
bool WriteFully(int descriptor, std::string_view bytes, int& error);

// Whether name (a file name without folder) is the name of a side file of
// a file named targetName.
bool IsSideFileName(std::string_view name, std::string_view targetName);

// Removes target's side files that no writer holds. SideFile::Create does
// this; a file system without open-file locks keeps them all, as nothing
// then tells a stale one from one being written.
void RemoveStaleSideFiles(const std::filesystem::path& target);
// The same for the side files of every file in folder; the opening of a
// folder's tables does this (FinishPendingChange).
void RemoveStaleSideFilesIn(const std::filesystem::path& folder);

// Flushes a folder, so that renames in it last; a folder that cannot be
// opened only loses the flush.
void SyncFolder(const std::filesystem::path& folder);

}  // namespace platform
