// The single-instance guard: one running copy of the program per user.
//
// The lock is an flock on a file in the user's runtime folder (or, without
// one, a per-user file in the temporary folder, opened without following
// links and checked to be the user's own). It is taken before the GUI
// starts, so a second copy needs no display, and it is held until the
// object dies. The kernel drops it when the process ends in any way.
#pragma once

#include <filesystem>
#include <string>

namespace platform::gui {

enum class LockResult { Held, AlreadyHeld, Error };

class InstanceLock {
 public:
  // name: the lock's name ("Sorrelbrooke Quillan"); folder: where the lock
  // file goes, empty for the user's runtime folder.
  explicit InstanceLock(std::string name, std::filesystem::path folder = {});
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  LockResult Acquire();
  void Release();
  const std::filesystem::path& LockFile() const { return file_; }

 private:
  std::string name_;
  std::filesystem::path file_;
  int descriptor_ = -1;
};

}  // namespace platform::gui
