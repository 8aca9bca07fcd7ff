// A tool's standard output that tells whether all of it was written.
//
// The dumps' output is usually sent into a file, where a full disk or the
// file-size limit can cut it short. Through std::cout the reason of the
// failed write is lost by the time the tool ends (the C library keeps only
// an error flag), and a failure in the last flush, after main() returned,
// is not seen at all; this output writes to the descriptor itself, keeps
// the errno of its first failure, and is finished before the exit code is
// chosen.
#pragma once

#include <memory>
#include <ostream>
#include <string_view>

namespace platform {

class StandardOutput {
 public:
  StandardOutput();
  ~StandardOutput();
  StandardOutput(const StandardOutput&) = delete;
  StandardOutput& operator=(const StandardOutput&) = delete;

  std::ostream& Stream() { return stream_; }

  // Writes what is left. True when every byte reached standard output;
  // otherwise says on standard error "TOOL: cannot write the standard
  // output: REASON" and answers false.
  bool Finish(std::string_view tool);

 private:
  class Buffer;
  std::unique_ptr<Buffer> buffer_;
  std::ostream stream_;
};

}  // namespace platform
