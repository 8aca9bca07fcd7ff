// For tests of what a user may not write: the permissions of files and
// folders bind an ordinary user, not root, and the tests run as root too
// (as the CI does).
//
//   AsOrdinaryUser user;  // from here on this thread's file accesses are
//   if (!user.Binds()) GTEST_SKIP();  // checked as the ordinary user's
//
// As root, the thread's file-system user and group become "nobody"'s, which
// also drops root's right to pass over permissions; they come back when the
// object dies. As any other user nothing changes, since that user's own
// permissions already bind.
#pragma once

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace platform::testing {

class AsOrdinaryUser {
 public:
  AsOrdinaryUser() {
    if (::geteuid() == 0) {
      ::setfsgid(kNobody);
      ::setfsuid(kNobody);
      // setfsuid answers the user it had; with an invalid one it changes
      // nothing, so this asks which user holds now.
      binds_ = static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1))) == kNobody;
    }
  }
  ~AsOrdinaryUser() {
    if (::geteuid() == 0) {
      ::setfsuid(0);
      ::setfsgid(0);
    }
  }
  AsOrdinaryUser(const AsOrdinaryUser&) = delete;
  AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

  // Whether permissions bind this thread now: false only for root where
  // the system would not let it act as another user (a test then skips).
  bool Binds() const { return binds_; }

  // Makes path the ordinary user's own (for a file they may write).
  static void GiveTo(const std::filesystem::path& path) {
    if (::geteuid() == 0 && ::lchown(path.c_str(), kNobody, kNobody) != 0) {
      // The test then finds the file not writable and says so.
    }
  }

 private:
  static constexpr uid_t kNobody = 65534;
  bool binds_ = true;
};

}  // namespace platform::testing
