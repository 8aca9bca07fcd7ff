// The single-instance lock across two processes.
#include "platform/gui/single_instance.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace platform::gui {
namespace {

std::filesystem::path TempFolder() {
  char pattern[] = "/tmp/marebook-lock-XXXXXX";
  return ::mkdtemp(pattern);
}

// Result of Acquire in a child process, as its exit code.
int AcquireInChild(const std::filesystem::path& folder) {
  const pid_t child = ::fork();
  if (child == 0) {
    InstanceLock lock("Sorrelbrooke Quillan", folder);
    ::_exit(static_cast<int>(lock.Acquire()));
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WEXITSTATUS(status);
}

TEST(InstanceLock, SecondProcessIsRefusedUntilTheFirstLets) {
  const auto folder = TempFolder();
  InstanceLock first("Sorrelbrooke Quillan", folder);
  ASSERT_EQ(first.Acquire(), LockResult::Held);
  EXPECT_EQ(first.LockFile().parent_path(), folder);
  EXPECT_EQ(first.LockFile().filename(), "Sorrelbrooke_Quillan.lock");
  struct stat info{};
  ASSERT_EQ(::stat(first.LockFile().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  EXPECT_EQ(AcquireInChild(folder), static_cast<int>(LockResult::AlreadyHeld));
  first.Release();
  EXPECT_EQ(AcquireInChild(folder), static_cast<int>(LockResult::Held));
  std::filesystem::remove_all(folder);
}

TEST(InstanceLock, ALinkInPlaceOfTheFileIsAnError) {
  const auto folder = TempFolder();
  std::filesystem::create_symlink(folder / "elsewhere", folder / "Sorrelbrooke_Quillan.lock");
  InstanceLock lock("Sorrelbrooke Quillan", folder);
  EXPECT_EQ(lock.Acquire(), LockResult::Error);
  EXPECT_FALSE(std::filesystem::exists(folder / "elsewhere"));
  std::filesystem::remove_all(folder);
}

TEST(InstanceLock, AnUnwritableFolderIsAnError) {
  InstanceLock lock("Sorrelbrooke Quillan", "/nonexistent-folder/for/locks");
  EXPECT_EQ(lock.Acquire(), LockResult::Error);
}

}  // namespace
}  // namespace platform::gui
