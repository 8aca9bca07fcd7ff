// The single-instance locks across processes with different environments.
#include "platform/gui/single_instance.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

namespace platform::gui {
namespace {

std::filesystem::path TempFolder() {
  char pattern[] = "/tmp/marebook-lock-XXXXXX";
  return ::mkdtemp(pattern);
}

// Result of Acquire in a child process (whose environment setUp changes
// first), as its exit code.
int AcquireInChild(const std::function<LockResult()>& acquire, const std::function<void()>& setUp = [] {}) {
  const pid_t child = ::fork();
  if (child == 0) {
    setUp();
    ::_exit(static_cast<int>(acquire()));
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WEXITSTATUS(status);
}

// Environments a copy may be started from: a desktop, cron, su, ssh.
const std::function<void()> kEnvironments[] = {
    [] { ::setenv("XDG_RUNTIME_DIR", "/nonexistent-runtime", 1); },
    [] {
      ::unsetenv("XDG_RUNTIME_DIR");
      ::unsetenv("HOME");
      ::unsetenv("TMPDIR");
    },
    [] {
      ::setenv("HOME", "/root-of-another", 1);
      ::setenv("TMPDIR", "/var/tmp", 1);
      ::setenv("XDG_RUNTIME_DIR", "/tmp", 1);
    },
};

TEST(InstanceLock, SecondProcessIsRefusedUntilTheFirstLets) {
  const auto folder = TempFolder();
  InstanceLock first("Sorrelbrooke Quillan", folder);
  ASSERT_EQ(first.Acquire(), LockResult::Held);
  EXPECT_EQ(first.LockFile().parent_path(), folder);
  EXPECT_EQ(first.LockFile().filename(), "Sorrelbrooke_Quillan.lock");
  struct stat info{};
  ASSERT_EQ(::stat(first.LockFile().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  auto acquire = [&] { return InstanceLock("Sorrelbrooke Quillan", folder).Acquire(); };
  EXPECT_EQ(AcquireInChild(acquire), static_cast<int>(LockResult::AlreadyHeld));
  first.Release();
  EXPECT_EQ(AcquireInChild(acquire), static_cast<int>(LockResult::Held));
  std::filesystem::remove_all(folder);
}

// The user's lock lies in one place whatever the environment says, so a
// copy from cron, ssh or su meets the desktop's copy. A name of its own
// keeps this test apart from a real copy and from other test runs.
TEST(InstanceLock, ThePerUserPlaceIsTheSameFromEveryEnvironment) {
  const std::string name = "marebook-test-" + std::to_string(::getpid());
  InstanceLock first(name);
  ASSERT_EQ(first.Acquire(), LockResult::Held) << first.ErrorText();
  EXPECT_EQ(first.LockFile().parent_path(), "/tmp/marebook-" + std::to_string(::getuid()));
  struct stat info{};
  ASSERT_EQ(::lstat(first.LockFile().parent_path().c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 077, 0u);
  for (const auto& environment : kEnvironments) {
    EXPECT_EQ(AcquireInChild([&] { return InstanceLock(name).Acquire(); }, environment),
              static_cast<int>(LockResult::AlreadyHeld));
  }
  first.Release();
  EXPECT_EQ(AcquireInChild([&] { return InstanceLock(name).Acquire(); }, kEnvironments[1]),
            static_cast<int>(LockResult::Held));
  std::filesystem::remove(first.LockFile());
}

// Whoever could reach the lock's folder could take the lock away or hold
// it for the user: such a folder is refused.
TEST(InstanceLock, AFolderOthersCanWriteOrALinkIsAnError) {
  const auto folder = TempFolder();
  std::filesystem::create_directory(folder / "open");
  std::filesystem::permissions(folder / "open", std::filesystem::perms::all);
  std::filesystem::create_directory_symlink(folder / "open", folder / "link");
  std::filesystem::create_directory(folder / "private");
  std::filesystem::create_symlink(folder / "elsewhere", folder / "private" / "Sorrelbrooke_Quillan.lock");
  for (const char* sub : {"open", "link", "private"}) {
    InstanceLock lock("Sorrelbrooke Quillan", folder / sub);
    EXPECT_EQ(lock.Acquire(), LockResult::Error) << sub;
    EXPECT_FALSE(lock.ErrorText().empty()) << sub;
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "elsewhere"));
  InstanceLock missing("Sorrelbrooke Quillan", "/nonexistent-folder/for/locks");
  EXPECT_EQ(missing.Acquire(), LockResult::Error);
  std::filesystem::remove_all(folder);
}

// Two copies never open one program folder, whatever their environments.
TEST(FolderLock, ASecondCopyOnTheSameFolderIsRefused) {
  const auto folder = TempFolder();
  const auto other = TempFolder();
  InstanceLock first = FolderLock(folder);
  ASSERT_EQ(first.Acquire(), LockResult::Held) << first.ErrorText();
  EXPECT_EQ(first.LockFile(), folder / ".marebook.lock");
  for (const auto& environment : kEnvironments) {
    EXPECT_EQ(AcquireInChild([&] { return FolderLock(folder).Acquire(); }, environment),
              static_cast<int>(LockResult::AlreadyHeld));
    EXPECT_EQ(AcquireInChild([&] { return FolderLock(other).Acquire(); }, environment),
              static_cast<int>(LockResult::Held));
  }
  first.Release();
  EXPECT_EQ(AcquireInChild([&] { return FolderLock(folder).Acquire(); }), static_cast<int>(LockResult::Held));
  // A missing folder cannot be locked: the start goes on and says what is wrong.
  EXPECT_EQ(FolderLock(folder / "missing").Acquire(), LockResult::Error);
  std::filesystem::remove_all(folder);
  std::filesystem::remove_all(other);
}

// A start that could not use its folder takes its lock file away again,
// but never one that was there before it.
TEST(FolderLock, DiscardRemovesOnlyALockFileItMade) {
  const auto folder = TempFolder();
  const auto file = folder / ".marebook.lock";
  InstanceLock first = FolderLock(folder);
  ASSERT_EQ(first.Acquire(), LockResult::Held) << first.ErrorText();
  ASSERT_TRUE(std::filesystem::exists(file));
  first.Discard();
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(AcquireInChild([&] { return FolderLock(folder).Acquire(); }), static_cast<int>(LockResult::Held));
  ASSERT_TRUE(std::filesystem::exists(file));  // the child's, left as a normal run leaves it
  InstanceLock again = FolderLock(folder);
  ASSERT_EQ(again.Acquire(), LockResult::Held);
  EXPECT_EQ(AcquireInChild([&] { return FolderLock(folder).Acquire(); }), static_cast<int>(LockResult::AlreadyHeld));
  again.Discard();
  EXPECT_TRUE(std::filesystem::exists(file));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace platform::gui
