// make_wait_avi FILE: writes the wait window's animation "wait.avi".
#include <cstdio>
#include <system_error>

#include "platform/file_size_limit.h"
#include "platform/whole_file.h"
#include "tools/make_pictures/wait_animation.h"

int main(int argc, char** argv) {
  // Called first, so that a write past the file-size limit fails as an error the catch below
  // reports, instead of ending the process.
  platform::LetWritesPastTheFileSizeLimitFail();
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_wait_avi FILE\n");
    return 2;
  }
  try {
    // A failed write arrives as std::system_error; its text goes to standard error with exit code
    // 1.
    platform::WriteWholeFile(argv[1], WaitAnimationBytes());
  } catch (const std::system_error& error) {
    std::fprintf(stderr, "make_wait_avi: %s\n", error.what());
    return 1;
  }
  return 0;
}
