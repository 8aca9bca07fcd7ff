// The tools' standard output: all of it written, or the failure said with
// its reason, also past the file-size limit and in the last flush.
#include "platform/standard_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/file_size_limit.h"

namespace platform {
namespace {

struct ChildRun {
  int exitCode = -1;
  std::string said;  // on standard error
};

// Writes bytes through a StandardOutput sent into file, in a child process
// whose files may grow to limit bytes, as a tool would.
ChildRun WriteInChild(const std::filesystem::path& file, const std::string& bytes, rlim_t limit) {
  int errors[2];
  if (::pipe(errors) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(errors[0]);
    LetWritesPastTheFileSizeLimitFail();
    rlimit lowered{};
    ::getrlimit(RLIMIT_FSIZE, &lowered);
    lowered.rlim_cur = limit;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
    const int out = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, 1);
    ::dup2(errors[1], 2);
    bool written = false;
    {
      StandardOutput output;
      // Line by line, as the dumps write, the last lines left for Finish.
      for (std::size_t start = 0; start < bytes.size(); start += 100) output.Stream() << bytes.substr(start, 100);
      written = output.Finish("tool");
    }
    std::fflush(stderr);
    ::_exit(written ? 0 : 1);
  }
  ::close(errors[1]);
  ChildRun run;
  char buffer[512];
  for (ssize_t got; (got = ::read(errors[0], buffer, sizeof buffer)) > 0;) run.said.append(buffer, got);
  ::close(errors[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(StandardOutputTest, WritesEverythingOrSaysWhyNot) {
  const std::filesystem::path file =
      std::filesystem::path(::testing::TempDir()) / ("standard_output_" + std::to_string(::getpid()));
  std::string bytes;
  for (int line = 0; bytes.size() < 200000; ++line) bytes += "line " + std::to_string(line) + "\n";

  const ChildRun whole = WriteInChild(file, bytes, RLIM_INFINITY);
  EXPECT_EQ(whole.exitCode, 0) << whole.said;
  EXPECT_EQ(whole.said, "");
  EXPECT_EQ(Read(file), bytes);

  // Cut short in the middle, and only in the last flush.
  for (const rlim_t limit : {rlim_t{50 * 1024}, rlim_t{bytes.size() - 10}}) {
    const ChildRun cut = WriteInChild(file, bytes, limit);
    EXPECT_EQ(cut.exitCode, 1) << limit;
    EXPECT_EQ(cut.said, "tool: cannot write the standard output: " + std::string(std::strerror(EFBIG)) + "\n")
        << limit;
  }
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace platform
