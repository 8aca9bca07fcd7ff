// The change record and the finishing of a change left half-way; see
// change_record.h.
//
// The record is a short text:
//
//   marebook change 1
//   <digest> TAB <size> TAB <side file name> TAB <target name>    (a line per file)
//   end TAB <digest of every byte before this line>
//
// Digests are lower-case hexadecimal MD5. Names are names within the
// record's own folder; a side file must bear its target's side-file name,
// so a record can never rename anything but a side file over its target.
#include "platform/change_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <utility>

#include "platform/paradox_md5.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using paradox::Md5Hex;

constexpr std::string_view kHeader = "marebook change 1\n";
constexpr std::string_view kEnd = "end\t";
// No change of ours names more than a handful of files.
constexpr std::size_t kMaxRecordSize = 64 * 1024;
constexpr std::size_t kDigestLength = 32;

struct Entry {
  std::string digest;
  std::size_t size = 0;
  std::string side;
  std::string target;
};

bool IsPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\t\n") == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

bool IsDigest(std::string_view text) {
  return text.size() == kDigestLength &&
         text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

std::optional<std::vector<Entry>> ParseRecord(std::string_view text) {
  if (text.substr(0, kHeader.size()) != kHeader || text.empty() || text.back() != '\n') return std::nullopt;
  const std::size_t endLine = text.rfind('\n', text.size() - 2) + 1;
  const std::string_view last = text.substr(endLine, text.size() - 1 - endLine);
  if (endLine < kHeader.size() || last.substr(0, kEnd.size()) != kEnd ||
      last.substr(kEnd.size()) != Md5Hex(text.substr(0, endLine))) {
    return std::nullopt;
  }
  std::vector<Entry> entries;
  std::string_view lines = text.substr(kHeader.size(), endLine - kHeader.size());
  while (!lines.empty()) {
    const std::string_view line = lines.substr(0, lines.find('\n'));
    lines.remove_prefix(line.size() + 1);
    std::string_view fields[4];
    std::string_view rest = line;
    for (int i = 0; i < 3; ++i) {
      const std::size_t tab = rest.find('\t');
      if (tab == std::string_view::npos) return std::nullopt;
      fields[i] = rest.substr(0, tab);
      rest.remove_prefix(tab + 1);
    }
    fields[3] = rest;
    Entry entry{std::string(fields[0]), 0, std::string(fields[2]), std::string(fields[3])};
    const auto [end, error] = std::from_chars(fields[1].data(), fields[1].data() + fields[1].size(), entry.size);
    if (error != std::errc() || end != fields[1].data() + fields[1].size() || !IsDigest(entry.digest) ||
        !IsPlainName(entry.side) || !IsPlainName(entry.target) || !IsSideFileName(entry.side, entry.target)) {
      return std::nullopt;
    }
    entries.push_back(std::move(entry));
  }
  if (entries.empty()) return std::nullopt;
  return entries;
}

// The whole content of a plain file, when it is no longer than limit.
std::optional<std::string> ReadPlainFile(int descriptor, std::size_t limit) {
  struct stat info {};
  if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || static_cast<std::size_t>(info.st_size) > limit) {
    return std::nullopt;
  }
  std::string content(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t got = ::pread(descriptor, content.data() + done, content.size() - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return std::nullopt;
    done += static_cast<std::size_t>(got);
  }
  return content;
}

// Whether path names a plain file holding exactly the given content.
bool Holds(const fs::path& path, std::size_t size, std::string_view digest) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return false;
  const auto content = ReadPlainFile(descriptor, size);
  ::close(descriptor);
  return content && content->size() == size && Md5Hex(*content) == digest;
}

bool Holds(const fs::path& path, const Entry& entry) { return Holds(path, entry.size, entry.digest); }

// Whether another program renamed file's side file over its target: the
// side file's name is gone and the target holds the new content.
bool RenamedElsewhere(const ChangedFile& file) {
  struct stat side {};
  return ::lstat(file.side.c_str(), &side) != 0 && errno == ENOENT &&
         Holds(file.target, file.content.size, file.content.md5);
}

bool LockWhole(int descriptor, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  return ::fcntl(descriptor, F_OFD_SETLK, &lock) == 0;
}

// Whether a refused lock means another holder, rather than a file system
// without these locks.
bool HeldElsewhere(int error) { return error == EAGAIN || error == EACCES; }

// How a lock file is opened: by a writer (who makes it when missing and
// must be able to write it, or an exclusive lock cannot be had), or by an
// opening (which makes it only for a record to finish, and may hold its
// shared lock through a descriptor for reading).
enum class LockUse { Writer, OpeningThatFinishes, Opening };

// Opens folder's change lock file for use. A new lock file is writable by
// all: its bytes are never read, and a lock file made by one user of a
// shared folder (or by a tool run as root) must not keep another user's
// writer out of it for good.
int OpenLockFile(const fs::path& folder, LockUse use) {
  const fs::path path = folder / std::string(kChangeLockName);
  if (use != LockUse::Opening) {
    const int made = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (made >= 0) {
      ::fchmod(made, 0666);
      return made;
    }
    if (errno != EEXIST) return -1;
  }
  int descriptor = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0 && use != LockUse::Writer && (errno == EACCES || errno == EROFS)) {
    descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  }
  struct stat info {};
  if (descriptor >= 0 && (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode))) {
    ::close(descriptor);
    errno = EINVAL;
    return -1;
  }
  return descriptor;
}

bool StillNamed(int descriptor, const fs::path& path) {
  struct stat opened {};
  struct stat named {};
  return ::fstat(descriptor, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

// Each file of the record is waiting (its side file whole), renamed (no side
// file, the target holds the new content) or lost. With none lost, the
// waiting ones are renamed; else the change is dropped.
// Which files of a record still wait in their side files (the others hold
// their new content in place already); nothing when one is lost, and the
// change will be dropped.
std::optional<std::vector<bool>> WaitingFiles(const fs::path& folder, const std::vector<Entry>& entries) {
  std::vector<bool> waiting(entries.size(), false);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (Holds(folder / entries[i].side, entries[i])) {
      waiting[i] = true;
    } else if (!Holds(folder / entries[i].target, entries[i])) {
      return std::nullopt;
    }
  }
  return waiting;
}

PendingChange Finish(const fs::path& folder, const fs::path& record, int recordDescriptor,
                     const std::vector<Entry>& entries, int& error) {
  // The record goes only while its name is still the record read here.
  const auto removeRecord = [&] {
    return !StillNamed(recordDescriptor, record) || ::unlink(record.c_str()) == 0 || errno == ENOENT;
  };
  if (const auto waiting = WaitingFiles(folder, entries)) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (!(*waiting)[i]) continue;
      const fs::path side = folder / entries[i].side;
      const fs::path target = folder / entries[i].target;
      if (::rename(side.c_str(), target.c_str()) != 0) {
        error = errno;
        // Another opening finishing the same record got there first.
        if (error == ENOENT && Holds(target, entries[i])) continue;
        return PendingChange::Unfinished;
      }
    }
    SyncFolder(folder);
    removeRecord();
    return PendingChange::Finished;
  }
  // A lost file: the record was placed before every side file was on the
  // disk, which a sound writer never does. Nothing can be finished; as no
  // rename comes before the record, the old files are all there.
  for (const Entry& entry : entries) ::unlink((folder / entry.side).c_str());
  if (!removeRecord()) {
    error = errno;
    return PendingChange::Unfinished;
  }
  SyncFolder(folder);
  return PendingChange::Dropped;
}

bool Exists(const fs::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// What an opening makes of the record in folder, once it knows that no
// writer holds the folder's change lock, or (guarded false) that there was
// no lock file to take.
PendingChange FinishUnlocked(const fs::path& folder, bool guarded, int& reason) {
  const fs::path record = folder / std::string(kChangeRecordName);
  PendingChange outcome = PendingChange::Unfinished;
  const int descriptor = ::open(record.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0 && errno == ENOENT) {
    outcome = PendingChange::None;
  } else if (descriptor < 0) {
    reason = errno;
  } else if (!guarded && Exists(folder / std::string(kChangeLockName))) {
    // A writer made the lock file and placed its record since the opening
    // found neither: its change is left to it.
    outcome = PendingChange::Busy;
    reason = EBUSY;
    ::close(descriptor);
  } else {
    // A record held by its own read lock was placed by an earlier version
    // of the program, whose writer held the record itself: still running.
    // Two programs finishing one record side by side do no harm: each
    // step is a rename or a removal that the other either already did or
    // will find done. A file system without any of these locks cannot
    // tell a running writer, and its record is finished all the same (a
    // folder's one program is the only writer of its tables).
    if ((!LockWhole(descriptor, F_RDLCK) && errno == EAGAIN) || !StillNamed(descriptor, record)) {
      outcome = PendingChange::Busy;  // running, or finished or replaced meanwhile
      reason = EBUSY;
    } else if (auto content = ReadPlainFile(descriptor, kMaxRecordSize)) {
      if (auto entries = ParseRecord(*content)) {
        outcome = Finish(folder, record, descriptor, *entries, reason);
      } else if (::unlink(record.c_str()) == 0) {
        // A record that is not whole was never placed by a writer; its
        // side files go as stale ones below.
        outcome = PendingChange::Dropped;
      } else {
        reason = errno;
      }
    } else {
      reason = EIO;
    }
    ::close(descriptor);
  }
  if (outcome == PendingChange::None || outcome == PendingChange::Finished || outcome == PendingChange::Dropped) {
    RemoveStaleSideFilesIn(folder);
  }
  return outcome;
}

// The side file to read in the place of each target a record names, as
// the record will leave them: none when the change will be dropped.
struct ReadThrough {
  std::map<std::string, std::string> sideOf;  // target name -> side file name
};

// The record's content cannot change under one name and inode: a writer
// places a new record under a new inode. So the verdict on a record is
// kept for as long as the record stands, and the side files are digested
// once, not at every file an opening reads.
ReadThrough ReadThroughRecord(const fs::path& folder) {
  static std::mutex mutex;
  static std::tuple<dev_t, ino_t, off_t, std::int64_t> seen{};
  static ReadThrough verdict;

  const fs::path record = folder / std::string(kChangeRecordName);
  const int descriptor = ::open(record.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return {};
  struct stat info {};
  if (::fstat(descriptor, &info) != 0) {
    ::close(descriptor);
    return {};
  }
  const auto identity = std::make_tuple(info.st_dev, info.st_ino, info.st_size,
                                        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec);
  const std::lock_guard<std::mutex> lock(mutex);
  if (identity == seen) {
    ::close(descriptor);
    return verdict;
  }
  ReadThrough found;
  const auto content = ReadPlainFile(descriptor, kMaxRecordSize);
  ::close(descriptor);
  const auto entries = content ? ParseRecord(*content) : std::nullopt;
  // A change that will be dropped leaves the old files: nothing to read aside.
  if (const auto waiting = entries ? WaitingFiles(folder, *entries) : std::nullopt) {
    for (std::size_t i = 0; i < entries->size(); ++i) {
      if ((*waiting)[i]) found.sideOf[(*entries)[i].target] = (*entries)[i].side;
    }
  }
  seen = identity;
  verdict = found;
  return found;
}

}  // namespace

FileContent FileContent::Of(std::string_view bytes) { return {bytes.size(), Md5Hex(bytes)}; }

bool ChangeRecord::Place(const fs::path& folder, const std::vector<ChangedFile>& files, int& error) {
  std::string text(kHeader);
  for (const ChangedFile& file : files) {
    const std::string side = file.side.filename().string();
    const std::string target = file.target.filename().string();
    if (!IsPlainName(side) || !IsPlainName(target) || !IsSideFileName(side, target)) {
      error = EINVAL;
      return false;
    }
    if (!IsDigest(file.content.md5)) {
      error = EINVAL;
      return false;
    }
    text += file.content.md5 + "\t" + std::to_string(file.content.size) + "\t" + side + "\t" + target + "\n";
  }
  text += std::string(kEnd) + Md5Hex(text) + "\n";

  // The side files' names must last before the record that names them.
  SyncFolder(folder);
  path_ = folder / std::string(kChangeRecordName);
  if (!file_.Create(path_, error) || !file_.Write(text, error)) return false;
  if (!file_.Place(error)) {
    file_.Discard();
    return false;
  }
  SyncFolder(folder);
  return true;
}

void ChangeRecord::Remove() {
  if (!file_.IsOpen()) return;
  // Only while the name is still this record: never another writer's.
  if (StillNamed(file_.Descriptor(), path_)) ::unlink(path_.c_str());
  file_.Discard();
}

ChangeLock::~ChangeLock() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

bool ChangeLock::Take(const fs::path& folder, int& error) {
  // Openings hold the lock only while they finish a record; a writer that
  // holds it for longer than this is making a change of its own.
  constexpr auto kWaitForOpenings = std::chrono::seconds(5);
  constexpr auto kPoll = std::chrono::milliseconds(10);
  folder_ = folder.empty() ? fs::path(".") : folder;
  const int descriptor = OpenLockFile(folder_, LockUse::Writer);
  if (descriptor < 0) {
    error = errno;
    return false;
  }
  const auto giveUp = std::chrono::steady_clock::now() + kWaitForOpenings;
  while (!LockWhole(descriptor, F_WRLCK)) {
    if (!HeldElsewhere(errno)) {
      ::close(descriptor);  // no such locks here: nothing to hold
      return true;
    }
    if (std::chrono::steady_clock::now() >= giveUp) {
      ::close(descriptor);
      error = EBUSY;
      return false;
    }
    std::this_thread::sleep_for(kPoll);
  }
  descriptor_ = descriptor;
  return true;
}

PendingChange FinishPendingChange(const fs::path& folder, int* error) {
  int reason = 0;
  // The lock file is made only for a record to finish: an opening of a
  // folder with none leaves the folder as it found it. A writer makes the
  // lock file before it names any file, so with no lock file no writer
  // of this version is at work.
  int lock = OpenLockFile(folder, LockUse::Opening);
  if (lock < 0 && errno == ENOENT && Exists(folder / std::string(kChangeRecordName))) {
    // Fails where the folder cannot be written, as the finishing would.
    lock = OpenLockFile(folder, LockUse::OpeningThatFinishes);
  }
  PendingChange outcome;
  if (lock >= 0 && !LockWhole(lock, F_RDLCK) && HeldElsewhere(errno)) {
    outcome = PendingChange::Busy;
    reason = EBUSY;
  } else {
    outcome = FinishUnlocked(folder, lock >= 0, reason);
  }
  if (lock >= 0) ::close(lock);
  if (error != nullptr) *error = reason;
  return outcome;
}

PendingChange FinishPendingChange(const ChangeLock& held, int* error) {
  int reason = 0;
  const PendingChange outcome = FinishUnlocked(held.Folder(), true, reason);
  if (error != nullptr) *error = reason;
  return outcome;
}

int OpenThroughPendingChange(const fs::path& file, int flags) {
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  const ReadThrough through = ReadThroughRecord(folder);
  if (const auto side = through.sideOf.find(file.filename().string()); side != through.sideOf.end()) {
    const int descriptor = ::open((folder / side->second).c_str(), flags | O_NOFOLLOW);
    if (descriptor >= 0) return descriptor;
    // Renamed over its target meanwhile: the target holds the new content.
  }
  return ::open(file.c_str(), flags);
}

std::optional<ChangeFailure> LandTogether(const ChangeLock& held, const std::vector<ChangedFile>& files,
                                          const ChangeSteps& steps) {
  const auto done = [&steps] {
    if (steps.done) steps.done();
  };
  const fs::path& folder = held.Folder();
  ChangeRecord record;
  int error = 0;
  if (!record.Place(folder, files, error)) return ChangeFailure{files.size(), error};
  done();
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (steps.rename(i, error) || RenamedElsewhere(files[i])) {
      done();
      continue;
    }
    if (i == 0) {
      record.Remove();  // nothing renamed: the old files stand
      return ChangeFailure{i, error};
    }
    // The change counts as made: the record finishes it, now or at the
    // folder's next opening.
    steps.leave();
    record.Keep();
    if (FinishPendingChange(held) == PendingChange::Finished) return std::nullopt;
    return ChangeFailure{i, error};
  }
  SyncFolder(folder);
  done();
  record.Remove();
  done();
  return std::nullopt;
}

}  // namespace platform
