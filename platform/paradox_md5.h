// MD5 digests, used by the table dump to stand for binary blobs (pictures,
// formatted memos) in a form a text diff can compare.
#pragma once

#include <string>
#include <string_view>

namespace platform::paradox {

// Lower-case hexadecimal MD5 of bytes.
std::string Md5Hex(std::string_view bytes);

}  // namespace platform::paradox
