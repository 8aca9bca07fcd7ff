// The side folder of a lay, its lock, and the moves that bring it in; see
// folder_lay.h.
#include "tools/sample_data/folder_lay.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/program_folder_files.h"
#include "platform/side_file.h"

namespace sample_data {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kLayInfix = ".marebook-lay-";
constexpr std::string_view kLaidInfix = ".marebook-laid-";
constexpr std::size_t kRandomLength = 6;  // what mkdtemp puts for "XXXXXX"
// Names tried before giving up; each try fails only when another lay's
// clean-up took the new folder for a stale one.
constexpr int kNameAttempts = 100;

[[noreturn]] void Fail(const std::string& what, const fs::path& path, int error) {
  throw std::runtime_error(path.string() + ": " + what + ": " + std::strerror(error));
}

bool IsSideFolderName(std::string_view name, std::string_view prefix) {
  if (name.size() != prefix.size() + kRandomLength || name.substr(0, prefix.size()) != prefix) return false;
  for (char c : name.substr(prefix.size())) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// A side folder held by this lay through an flock on its descriptor. The
// folder is removed when the object dies, unless it was released.
class HeldFolder {
 public:
  HeldFolder() = default;
  ~HeldFolder() { Remove(); }
  HeldFolder(HeldFolder&& other) noexcept
      : path_(std::exchange(other.path_, {})), descriptor_(std::exchange(other.descriptor_, -1)) {}
  HeldFolder& operator=(HeldFolder&& other) noexcept {
    if (this != &other) {
      Remove();
      path_ = std::exchange(other.path_, {});
      descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
  }
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;

  // The folder at path, when no other lay holds it and it is a folder of
  // its own (not a link).
  static std::optional<HeldFolder> Take(const fs::path& path) {
    HeldFolder folder;
    folder.descriptor_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder.descriptor_ < 0 || ::flock(folder.descriptor_, LOCK_EX | LOCK_NB) != 0) {
      folder.Release();
      return std::nullopt;
    }
    // A clean-up that took the folder first may have removed it meanwhile,
    // and its name may have gone to another folder since.
    struct stat opened {};
    struct stat named {};
    if (::fstat(folder.descriptor_, &opened) != 0 || ::lstat(path.c_str(), &named) != 0 ||
        opened.st_dev != named.st_dev || opened.st_ino != named.st_ino) {
      folder.Release();
      return std::nullopt;
    }
    folder.path_ = path;
    return folder;
  }

  // A new, empty side folder in parent named prefix + six letters or digits.
  static HeldFolder Make(const fs::path& parent, std::string_view prefix) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
      std::string pattern = (parent / (std::string(prefix) + "XXXXXX")).string();
      if (::mkdtemp(pattern.data()) == nullptr) Fail("cannot make a folder", pattern, errno);
      // Between the making and the lock another lay's clean-up may take the
      // new folder for a stale one; it then removes it, and a new name is
      // tried.
      if (std::optional<HeldFolder> held = Take(pattern)) return std::move(*held);
    }
    Fail("cannot make a folder", parent / (std::string(prefix) + "XXXXXX"), EEXIST);
  }

  const fs::path& Path() const { return path_; }
  // The six letters or digits that tell the folder from other lays'.
  std::string Suffix() const {
    const std::string name = path_.filename().string();
    return name.substr(name.size() - kRandomLength);
  }

  // Renames the folder to to, only while nothing has that name; false
  // (with errno set) when the rename failed.
  bool RenameTo(const fs::path& to) {
    if (!RenameWithoutReplacing(path_, to)) return false;
    path_ = to;
    return true;
  }

  // Removes the folder and all in it, still holding it, and lets it go.
  void Remove() {
    if (descriptor_ < 0) return;
    std::error_code ignored;
    fs::remove_all(path_, ignored);
    Release();
  }

  // Lets the folder go without removing it: it is the target now.
  void Release() {
    if (descriptor_ >= 0) ::close(std::exchange(descriptor_, -1));
    path_.clear();
  }

  // Renames from to to unless to names something already, where the file
  // system can tell the two apart in one step; elsewhere a look first.
  static bool RenameWithoutReplacing(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    struct stat there {};
    if (::lstat(to.c_str(), &there) == 0) {
      errno = EEXIST;
      return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
  }

 private:
  fs::path path_;
  int descriptor_ = -1;
};

// The target folder itself, locked while a lay moves into it, so two lays
// never bring their entries in at once; a lay waits for the other.
class LockedTarget {
 public:
  explicit LockedTarget(const fs::path& folder) {
    descriptor_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor_ < 0) Fail("cannot open the folder", folder, errno);
    while (::flock(descriptor_, LOCK_EX) != 0) {
      if (errno != EINTR) break;  // a folder without locks is only unguarded
    }
  }
  ~LockedTarget() { ::close(descriptor_); }
  LockedTarget(const LockedTarget&) = delete;
  LockedTarget& operator=(const LockedTarget&) = delete;

 private:
  int descriptor_ = -1;
};

// Moves every entry of the whole side folder from into folder, leaving out
// those whose names folder holds already. When a move fails, those made
// before it go back into from, so the folder is as it was.
void MoveEntriesIn(const fs::path& from, const fs::path& folder) {
  std::vector<fs::path> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(from)) names.push_back(entry.path().filename());
  std::vector<fs::path> moved;
  for (const fs::path& name : names) {
    if (HeldFolder::RenameWithoutReplacing(from / name, folder / name)) {
      moved.push_back(name);
    } else if (errno != EEXIST && errno != ENOTEMPTY) {
      const int error = errno;
      for (const fs::path& back : moved) HeldFolder::RenameWithoutReplacing(folder / back, from / back);
      Fail("cannot move in", folder / name, error);
    }
  }
  platform::SyncFolder(folder);
}

// The side folders of folder whose names start with prefix and that no lay
// holds, taken by this one.
std::vector<HeldFolder> StaleSideFolders(const fs::path& parent, std::string_view prefix) {
  std::vector<HeldFolder> stale;
  std::error_code error;
  for (fs::directory_iterator it(parent, error), end; !error && it != end; it.increment(error)) {
    if (!IsSideFolderName(it->path().filename().string(), prefix)) continue;
    if (std::optional<HeldFolder> held = HeldFolder::Take(it->path())) stale.push_back(std::move(*held));
  }
  return stale;
}

// Removes the lays of folder that died before they were whole, and
// finishes those that died while being moved in; true when one was
// finished.
bool DealWithStaleLays(const fs::path& folder) {
  const std::string besidePrefix = "." + folder.filename().string() + std::string(kLayInfix);
  for (HeldFolder& stale : StaleSideFolders(folder.parent_path(), besidePrefix)) stale.Remove();
  if (!fs::is_directory(folder)) return false;
  for (HeldFolder& stale : StaleSideFolders(folder, kLayInfix)) stale.Remove();
  std::vector<HeldFolder> broken = StaleSideFolders(folder, kLaidInfix);
  if (broken.empty()) return false;
  const LockedTarget locked(folder);
  for (HeldFolder& laid : broken) {
    try {
      MoveEntriesIn(laid.Path(), folder);
    } catch (const std::exception& error) {
      laid.Release();  // kept whole for the next run to finish
      throw std::runtime_error("cannot finish the sample an earlier run was moving into " + folder.string() + ": " +
                               error.what());
    }
    laid.Remove();
  }
  return true;
}

// The permissions a folder made by the user's hand would have.
void GiveUsualPermissions(const fs::path& folder) {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  if (::chmod(folder.c_str(), 0777 & ~mask) != 0) Fail("cannot set the permissions of", folder, errno);
}

}  // namespace

FolderLayResult LayFolder(const fs::path& target, const std::function<void(const fs::path&)>& write) {
  const fs::path folder = target.has_filename() ? target : target.parent_path();
  FolderLayResult result;
  result.finishedEarlierLay = DealWithStaleLays(folder);
  result.present = platform::ProgramFolderFilesPresent(folder);
  if (result.finishedEarlierLay || !result.present.empty()) return result;

  HeldFolder side;
  if (!fs::exists(folder)) {
    // Beside the folder, on the file system it will be made on: one rename
    // turns the whole lay into it.
    const fs::path parent = folder.parent_path();
    fs::create_directories(parent);
    side = HeldFolder::Make(parent, "." + folder.filename().string() + std::string(kLayInfix));
    write(side.Path());
    GiveUsualPermissions(side.Path());
    if (HeldFolder::RenameWithoutReplacing(side.Path(), folder)) {
      side.Release();
      platform::SyncFolder(parent);
      return result;
    }
    if (errno != EEXIST && errno != ENOTEMPTY) Fail("cannot move in", folder, errno);
    // The folder was made meanwhile: the lay moves in as into any folder
    // that exists.
    if (!side.RenameTo(folder / (std::string(kLayInfix) + side.Suffix()))) Fail("cannot move in", folder, errno);
  } else {
    side = HeldFolder::Make(folder, kLayInfix);
    write(side.Path());
  }

  const LockedTarget locked(folder);
  result.present = platform::ProgramFolderFilesPresent(folder);
  if (!result.present.empty()) return result;  // laid meanwhile by another
  // From here on the lay is whole: one that dies is finished by the next.
  if (!side.RenameTo(folder / (std::string(kLaidInfix) + side.Suffix()))) Fail("cannot move in", folder, errno);
  MoveEntriesIn(side.Path(), folder);
  side.Remove();
  return result;
}

}  // namespace sample_data
