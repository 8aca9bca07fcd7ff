// MD5 digests, used by the table dump to stand for binary blobs (pictures,
// formatted memos) in a form a text diff can compare, and by the change
// record to tell a whole new file from a cut-off one.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::paradox {

// The MD5 of bytes handed over in pieces, for a file too large to hold.
class Md5 {
 public:
  void Add(std::string_view bytes);
  // Lower-case hexadecimal digest of everything added so far.
  std::string Hex() const;
  std::size_t Length() const { return length_; }

 private:
  void Block(const char* block);

  std::array<std::uint32_t, 4> state_ = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  std::string pending_;  // fewer than 64 bytes
  std::size_t length_ = 0;
};

// Lower-case hexadecimal MD5 of bytes.
std::string Md5Hex(std::string_view bytes);

}  // namespace platform::paradox
