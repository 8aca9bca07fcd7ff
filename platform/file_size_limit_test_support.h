// For tests of a write past the file-size limit (ulimit -f), tried for real
// inside the test process:
//
//   platform::testing::FileSizeLimit limit(4096);
//   ... a save of more than 4096 bytes fails with EFBIG ...
//
// The process ignores SIGXFSZ as every program of ours does
// (file_size_limit.h), so the write fails instead of ending the test; the
// limit is lowered for the object's life only. Files only: pipes, and so
// the test's own output, are not limited.
#pragma once

#include <sys/resource.h>

#include "platform/file_size_limit.h"

namespace platform::testing {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    LetWritesPastTheFileSizeLimitFail();
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit lowered = old_;
    lowered.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &old_); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
};

}  // namespace platform::testing
