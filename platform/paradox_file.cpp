// Mapped table files, companion lookup and atomic replacement of a table's
// files (see paradox_file.h).
#include "platform/paradox_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <system_error>
#include <utility>

#include "platform/change_record.h"
#include "platform/paradox_table.h"
#include "platform/side_file.h"
#include "platform/system_reason.h"

namespace platform::paradox::detail {

namespace fs = std::filesystem;

namespace {

std::optional<std::size_t> gFailAfterBytes;
std::optional<std::size_t> gFailRenameIndex;

// The detail of a failed system call stays English, for the developer
// tools; the user is told by the error's kind and its errno.
std::string ErrnoText(int error) { return SystemReasonInEnglish(error); }

TableError WriteError(const fs::path& path, const char* what, int error) {
  return TableError(path, std::string(what) + ": " + ErrnoText(error), TableErrorKind::WriteFailed, error);
}

TableErrorKind OpenFailureKind(int error) {
  if (error == ENOENT) return TableErrorKind::Missing;
  if (error == EACCES || error == EPERM) return TableErrorKind::NoAccess;
  return TableErrorKind::Unreadable;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return LowerAscii(x) == LowerAscii(y);
         });
}

// Writes all of content to fd, honouring the failure seam.
void WriteAll(int fd, std::string_view content, const fs::path& path) {
  // The seam's budget runs over every file written until it is reset.
  const bool cut = gFailAfterBytes && *gFailAfterBytes < content.size();
  if (cut) content = content.substr(0, *gFailAfterBytes);
  if (gFailAfterBytes) *gFailAfterBytes -= content.size();
  int error = 0;
  if (!WriteFully(fd, content, error)) throw WriteError(path, "cannot write", error);
  if (cut) throw WriteError(path, "cannot write", ENOSPC);
}

}  // namespace

// ---- the guard against files cut short under their mapping ----------------
//
// Every mapping is registered in a fixed table that the SIGBUS handler reads
// without locks. A bus error inside a registered mapping is a read past the
// end of a file that shrank: the handler marks the mapping as having lost
// pages, maps a page of zeros over the page and lets the read go on. Any
// other bus error is left to the handler that was there before (by
// default, the end of the program).
namespace {

constexpr std::size_t kGuardSlots = 256;
struct GuardSlot {
  std::atomic<std::uintptr_t> begin{0};
  std::atomic<std::uintptr_t> end{0};
  std::atomic<bool> lost{false};
};
static_assert(std::atomic<bool>::is_always_lock_free, "the bus error handler sets it");
GuardSlot gGuards[kGuardSlots];
struct sigaction gPreviousBusAction {};
std::uintptr_t gPageSize = 4096;

void OnBusError(int signal, siginfo_t* info, void* context) {
  const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  if (info->si_code > 0) {  // raised by a fault, not sent by another process
    for (auto& slot : gGuards) {
      const std::uintptr_t begin = slot.begin.load(std::memory_order_acquire);
      if (begin == 0 || address < begin || address >= slot.end.load(std::memory_order_acquire)) continue;
      slot.lost.store(true, std::memory_order_release);
      void* page = reinterpret_cast<void*>(address & ~(gPageSize - 1));
      if (::mmap(page, gPageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) return;
      break;
    }
  }
  // Not ours: the earlier handler takes this and every later bus error.
  ::sigaction(SIGBUS, &gPreviousBusAction, nullptr);
  if (gPreviousBusAction.sa_flags & SA_SIGINFO) {
    if (gPreviousBusAction.sa_sigaction != nullptr) gPreviousBusAction.sa_sigaction(signal, info, context);
  } else if (gPreviousBusAction.sa_handler != SIG_DFL && gPreviousBusAction.sa_handler != SIG_IGN) {
    gPreviousBusAction.sa_handler(signal);
  } else if (info->si_code <= 0) {
    ::raise(signal);
  }
  // A fault under the default action happens again on return, and ends the
  // program as it would have without this handler.
}

void InstallBusErrorGuard() {
  static std::once_flag once;
  std::call_once(once, [] {
    gPageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &gPreviousBusAction);
  });
}

// Slots are taken and given back under a lock; the handler needs none,
// since a slot's end is stored before its beginning makes it live.
std::mutex gGuardLock;

// The slot now guarding the mapping, or -1 when every slot is taken (the
// mapping then goes unguarded).
int GuardMapping(const void* data, std::size_t size) {
  InstallBusErrorGuard();
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::lock_guard<std::mutex> lock(gGuardLock);
  for (std::size_t i = 0; i < kGuardSlots; ++i) {
    GuardSlot& slot = gGuards[i];
    if (slot.begin.load(std::memory_order_relaxed) != 0) continue;
    slot.lost.store(false, std::memory_order_relaxed);
    slot.end.store(begin + size, std::memory_order_release);
    slot.begin.store(begin, std::memory_order_release);
    return static_cast<int>(i);
  }
  return -1;
}

void UnguardMapping(int slot) {
  if (slot < 0) return;
  const std::lock_guard<std::mutex> lock(gGuardLock);
  gGuards[static_cast<std::size_t>(slot)].begin.store(0, std::memory_order_release);
}

}  // namespace

MappedFile::MappedFile(const fs::path& path) {
  // While a change of the folder is pending, the table is read as the
  // change will leave it.
  int fd = OpenThroughPendingChange(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    throw TableError(path, "cannot open: " + ErrnoText(error), OpenFailureKind(error), error);
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    int error = errno;
    ::close(fd);
    throw TableError(path, "cannot read: " + ErrnoText(error), TableErrorKind::Unreadable, error);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    throw TableError(path, "not a file", TableErrorKind::Unreadable);
  }
  size_ = static_cast<std::size_t>(info.st_size);
#if defined(MAREBOOK_FUZZING)
  // Under the fuzzer the file is copied into a heap block of its exact
  // size, so that AddressSanitizer sees a read past its end, which a
  // mapping (rounded up to whole pages of zeros) would hide.
  if (size_ > 0) {
    auto* copy = new unsigned char[size_];
    std::size_t done = 0;
    while (done < size_) {
      ssize_t got = ::read(fd, copy + done, size_ - done);
      if (got <= 0) {
        delete[] copy;
        ::close(fd);
        throw TableError(path, "cannot read", TableErrorKind::Unreadable);
      }
      done += static_cast<std::size_t>(got);
    }
    data_ = copy;
    heapCopy_ = true;
  }
  ::close(fd);
  return;
#endif
  if (size_ > 0) {
    void* mapping = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapping == MAP_FAILED) {
      int error = errno;
      ::close(fd);
      throw TableError(path, "cannot map: " + ErrnoText(error), TableErrorKind::Unreadable, error);
    }
    mapping_ = mapping;
    data_ = static_cast<const unsigned char*>(mapping);
    guardSlot_ = GuardMapping(mapping_, size_);
  }
  descriptor_ = fd;
}

MappedFile::~MappedFile() { Release(); }

bool MappedFile::LostPages() const {
  return guardSlot_ >= 0 && gGuards[static_cast<std::size_t>(guardSlot_)].lost.load(std::memory_order_acquire);
}

void MappedFile::Advise(Access access) const {
  if (mapping_ == nullptr) return;
  const int advice = access == Access::Scattered ? MADV_RANDOM : access == Access::Sequential ? MADV_SEQUENTIAL : MADV_NORMAL;
  ::madvise(mapping_, size_, advice);  // only advice: a refusal changes nothing else
}

void MappedFile::Populate(std::size_t offset, std::size_t length) const {
#if !defined(MADV_POPULATE_READ)
  constexpr int MADV_POPULATE_READ = 22;  // Linux 5.14; older systems refuse it and fault the pages in
#endif
  if (mapping_ == nullptr || offset >= size_) return;
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const std::size_t begin = offset / page * page;
  const std::size_t end = std::min(size_, offset + length);
  ::madvise(static_cast<char*>(mapping_) + begin, end - begin, MADV_POPULATE_READ);
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapping_(std::exchange(other.mapping_, nullptr)),
      descriptor_(std::exchange(other.descriptor_, -1)),
      guardSlot_(std::exchange(other.guardSlot_, -1)),
      heapCopy_(std::exchange(other.heapCopy_, false)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mapping_ = std::exchange(other.mapping_, nullptr);
    descriptor_ = std::exchange(other.descriptor_, -1);
    guardSlot_ = std::exchange(other.guardSlot_, -1);
    heapCopy_ = std::exchange(other.heapCopy_, false);
  }
  return *this;
}

void MappedFile::Release() {
  if (heapCopy_) delete[] data_;
  heapCopy_ = false;
  if (mapping_ != nullptr) {
    UnguardMapping(std::exchange(guardSlot_, -1));
    ::munmap(mapping_, size_);
  }
  mapping_ = nullptr;
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
  data_ = nullptr;
  size_ = 0;
}

std::optional<fs::path> FindIgnoringCase(const fs::path& folder, std::string_view name) {
  std::error_code error;
  if (fs::exists(folder / std::string(name), error)) return folder / std::string(name);
  std::optional<fs::path> found;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::string entry = it->path().filename().string();
    if (EqualsIgnoringAsciiCase(entry, name) && (!found || entry < found->filename().string())) {
      found = it->path();
    }
  }
  return found;
}

std::string CompanionName(std::string_view tableFileName, std::string_view extension) {
  std::size_t dot = tableFileName.rfind('.');
  std::string_view stem = dot == std::string_view::npos ? tableFileName : tableFileName.substr(0, dot);
  return std::string(stem) + std::string(extension);
}

namespace {

std::optional<int> gKillAtStep;
std::function<void(int)> gAtStep;
int gStepsDone = 0;

// The test seams' count of ReplaceFiles' steps.
void StepDone() {
  ++gStepsDone;
  if (gAtStep) gAtStep(gStepsDone);
  if (gKillAtStep && gStepsDone == *gKillAtStep) ::raise(SIGKILL);
}

fs::path FolderOf(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

}  // namespace

void ReplaceFiles(const std::vector<FileReplacement>& files, Landing landing) {
  if (files.empty()) return;
  gStepsDone = 0;
  const fs::path folder = FolderOf(files.front().path);
  // A change of several files holds the folder's change lock from before
  // its side files have names, so that no opening takes them for stale
  // ones or finishes the change under it.
  ChangeLock lock;
  int pendingError = 0;
  if (landing == Landing::Together && !lock.Take(folder, pendingError)) {
    throw WriteError(files.front().path,
                     pendingError == EBUSY ? "another change of its folder is being made" : "cannot lock its folder",
                     pendingError);
  }
  // A change left half-way is finished first: its side files would else
  // look stale to the new ones, and go.
  const PendingChange pending =
      landing == Landing::Together ? FinishPendingChange(lock, &pendingError) : FinishPendingChange(folder, &pendingError);
  if (pending == PendingChange::Busy || pending == PendingChange::Unfinished) {
    throw WriteError(files.front().path, "an earlier change in its folder is not finished", pendingError);
  }
  // A side file destroyed before it replaced its target is removed, so a
  // failure before the first rename leaves every target untouched.
  std::vector<SideFile> sides(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    const auto& file = files[i];
    if (!file.content) continue;
    int error = 0;
    if (!sides[i].Create(file.path, error)) throw WriteError(file.path, "cannot write", error);
    WriteAll(sides[i].Descriptor(), *file.content, file.path);
    if (!sides[i].Finish(error)) throw WriteError(file.path, "cannot flush", error);
    StepDone();
  }
  // Puts file i in place: its side file renamed over it, or for a removal
  // the file removed.
  const auto land = [&](std::size_t i, int& error) {
    if (gFailRenameIndex && *gFailRenameIndex == i) {
      gFailRenameIndex.reset();
      error = EIO;
      return false;
    }
    if (files[i].content) return sides[i].Replace(error);
    if (::unlink(files[i].path.c_str()) == 0 || errno == ENOENT) return true;
    error = errno;
    return false;
  };
  if (landing == Landing::Together) {
    std::vector<ChangedFile> changed;
    for (std::size_t i = 0; i < files.size(); ++i) {
      // A folder in a target's place would refuse the rename once the
      // change counts as made; a removal has no side file to name.
      std::error_code ignored;
      if (!files[i].content) throw WriteError(files[i].path, "cannot remove as part of a change", EINVAL);
      if (fs::is_directory(fs::symlink_status(files[i].path, ignored))) {
        throw WriteError(files[i].path, "cannot replace", EISDIR);
      }
      changed.push_back({sides[i].Path(), files[i].path, FileContent::Of(*files[i].content)});
    }
    const auto leave = [&] {
      for (SideFile& side : sides) side.Keep();
    };
    if (const std::optional<ChangeFailure> failure = LandTogether(lock, changed, {land, leave, StepDone})) {
      // The user knows the tables, not the record: its failure names the
      // first table.
      if (failure->file == files.size()) {
        throw WriteError(files.front().path, "cannot write the change record", failure->error);
      }
      throw WriteError(files[failure->file].path, "cannot replace", failure->error);
    }
    return;
  }
  // Every new file is whole on disk; now put them in place in order.
  for (std::size_t i = 0; i < files.size(); ++i) {
    int error = 0;
    if (!land(i, error)) throw WriteError(files[i].path, "cannot replace", error);
    StepDone();
  }
  SyncFolder(folder);
  StepDone();
}

void FailWritesAfterBytesForTesting(std::optional<std::size_t> bytes) { gFailAfterBytes = bytes; }
void FailRenameForTesting(std::optional<std::size_t> index) { gFailRenameIndex = index; }
void KillAtReplaceStepForTesting(std::optional<int> step) { gKillAtStep = step; }
void OnReplaceStepForTesting(std::function<void(int step)> atStep) { gAtStep = std::move(atStep); }

}  // namespace platform::paradox::detail
