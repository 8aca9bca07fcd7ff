// The tools' checked standard output; see standard_output.h.
#include "platform/standard_output.h"

#include <unistd.h>

#include <cstring>
#include <iostream>
#include <streambuf>
#include <string>

#include "platform/side_file.h"

namespace platform {

// Collects the output and hands it to descriptor 1 in large pieces. After
// the first failure everything more is refused, so the stream goes bad
// and its writers may stop early.
class StandardOutput::Buffer final : public std::streambuf {
 public:
  Buffer() : bytes_(kSize, '\0') { setp(bytes_.data(), bytes_.data() + bytes_.size()); }

  int Error() const { return error_; }

 protected:
  int_type overflow(int_type c) override {
    if (!Empty()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }

  int sync() override { return Empty() ? 0 : -1; }

 private:
  static constexpr std::size_t kSize = 1 << 16;

  // Writes the collected bytes out; false once a write has failed.
  bool Empty() {
    if (error_ != 0) return false;
    const std::string_view collected(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    if (!WriteFully(STDOUT_FILENO, collected, error_)) return false;
    setp(bytes_.data(), bytes_.data() + bytes_.size());
    return true;
  }

  std::string bytes_;
  int error_ = 0;
};

StandardOutput::StandardOutput() : buffer_(std::make_unique<Buffer>()), stream_(buffer_.get()) {}

StandardOutput::~StandardOutput() { stream_.flush(); }

bool StandardOutput::Finish(std::string_view tool) {
  stream_.flush();
  if (buffer_->Error() == 0 && stream_.good()) return true;
  std::cerr << tool << ": cannot write the standard output";
  if (buffer_->Error() != 0) std::cerr << ": " << std::strerror(buffer_->Error());
  std::cerr << '\n';
  return false;
}

}  // namespace platform
