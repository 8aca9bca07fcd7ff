// The single-instance guards: one running copy of the program per user,
// and never two copies on one program folder.
//
// Each guard is an flock on a lock file, held until the object dies; the
// kernel drops it when the process ends in any way.
// - The per-user lock lies in a place that depends on nothing but the
//   user's ID, /tmp/marebook-<uid>/, so a copy started from cron, ssh or su
//   (with another environment or none) meets the desktop's copy. The folder
//   is made 0700; one that is not a folder of the user's own, private to
//   them, is refused, as is a lock file that is a link or another user's.
// - The folder lock lies in the program's folder itself, so copies of
//   different users, or on different machines sharing the folder, meet
//   too. It is made readable for everyone (a read-only descriptor can hold
//   an flock), and another user's lock file is fine there.
// The per-user lock is taken before the window system is touched, so a
// second copy needs no display.
//
// A lock file stays when its lock is released, so that a copy that opened
// it meanwhile never holds a lock on a file nobody else can find; only
// Discard removes it, while still holding the lock, and every Acquire
// checks that the file it locked is still the one at the path.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform::gui {

enum class LockResult { Held, AlreadyHeld, Error };

class InstanceLock {
 public:
  // The per-user lock named name ("Sorrelbrooke Quillan"): its file is the
  // name (letters, digits, '-' and '_'; anything else becomes '_') with
  // ".lock" in folder, or in the per-user place when folder is empty.
  explicit InstanceLock(std::string name, std::filesystem::path folder = {});
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // The lock of a program folder.
  static constexpr const char* kFolderLockName = ".marebook";
  static std::filesystem::path FolderLockFile(const std::filesystem::path& programFolder);

  LockResult Acquire();
  void Release();
  // Releases the lock and, when this lock made its file, removes the file:
  // for a folder the program could not use after all.
  void Discard();
  const std::filesystem::path& LockFile() const { return file_; }
  // Why Acquire gave Error, in English for the terminal.
  const std::string& ErrorText() const { return error_; }

 private:
  enum class Kind { PerUser, Folder };
  InstanceLock(Kind kind, std::filesystem::path file);
  friend InstanceLock FolderLock(const std::filesystem::path& programFolder);
  std::optional<LockResult> TryAcquire();

  Kind kind_ = Kind::PerUser;
  std::filesystem::path file_;
  std::string error_;
  int descriptor_ = -1;
  bool created_ = false;  // the held file was made by this Acquire
};

// The lock of a program folder: its file is FolderLockFile(programFolder).
InstanceLock FolderLock(const std::filesystem::path& programFolder);

// The per-user place, /tmp/marebook-<uid>.
std::filesystem::path PerUserLockFolder();

}  // namespace platform::gui
