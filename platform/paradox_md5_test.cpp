// MD5 against RFC 1321's own digests, whole and handed over in pieces that
// cut its 64-byte blocks anywhere.
#include "platform/paradox_md5.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::paradox {
namespace {

TEST(Md5Test, GivesTheKnownDigestsWholeAndInPieces) {
  struct Case {
    std::string bytes;
    const char* digest;
  };
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Md5Hex(c.bytes), c.digest) << c.bytes;
    for (std::size_t piece : {1u, 7u, 55u, 56u, 63u, 64u, 65u}) {
      Md5 digest;
      for (std::size_t at = 0; at < c.bytes.size(); at += piece) digest.Add(std::string_view(c.bytes).substr(at, piece));
      EXPECT_EQ(digest.Hex(), c.digest) << c.bytes << " in pieces of " << piece;
      EXPECT_EQ(digest.Length(), c.bytes.size());
    }
  }
}

}  // namespace
}  // namespace platform::paradox
