// Script bytes to the updater's UTF-8: a byte-order mark is dropped, valid
// UTF-8 stays as it is, and anything else is taken as Shift-JIS (CP932), the
// encoding older scripts were written in, and converted once.
#pragma once

#include <string>
#include <string_view>

namespace updater::platform {

bool IsValidUtf8(std::string_view bytes);
std::string DecodeScriptBytes(std::string_view bytes);

}  // namespace updater::platform
