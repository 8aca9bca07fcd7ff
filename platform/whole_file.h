// A file the tools lay out (the sample's marks and lists, rule files, the
// wait animation), replaced whole as the program replaces the files the user
// keeps (side_file.h): a failure leaves the old file, or none, and nothing
// beside it.
#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

// Writes bytes as target. Throws std::system_error with the errno of the
// failure, whose text names the file and gives the system's reason
// ("TARGET: cannot write: No space left on device"), as the tools print it.
void WriteWholeFile(const std::filesystem::path& target, std::string_view bytes);

}  // namespace platform
