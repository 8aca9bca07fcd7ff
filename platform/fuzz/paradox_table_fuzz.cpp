// Fuzz target for the Paradox reader: one input holds a .DB, a .MB and a
// .PX, each read as a damaged table may be. Layout of an input:
//   u32 LE length of the .DB part, u32 LE length of the .MB part,
//   the .DB bytes, the .MB bytes, the rest is the .PX.
// Lengths beyond the input are cut to what is there. Any outcome other
// than rows read or a TableError (a crash, a sanitizer report, a hang, a
// key that does not find its own row, a key search through the index,
// made before any row is read, that answers otherwise than the walk of
// the block chain) is a finding.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/paradox_test_support.h"

namespace {

std::uint32_t ReadLength(const std::uint8_t* data) {
  return data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<std::uint32_t>(data[3]) << 24);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path folder = [] {
    // Memory-backed when possible: every run writes three files.
    std::filesystem::path base = std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                      : std::filesystem::temp_directory_path();
    std::filesystem::path path = base / ("paradox-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  if (size < 8) return 0;
  std::size_t dbLength = ReadLength(data);
  std::size_t mbLength = ReadLength(data + 4);
  data += 8;
  size -= 8;
  dbLength = std::min(dbLength, size);
  mbLength = std::min(mbLength, size - dbLength);
  const auto* bytes = reinterpret_cast<const char*>(data);
  using platform::paradox::testing::WriteBytes;
  WriteBytes(folder / "T.DB", std::string(bytes, dbLength));
  WriteBytes(folder / "T.MB", std::string(bytes + dbLength, mbLength));
  WriteBytes(folder / "T.PX", std::string(bytes + dbLength + mbLength, size - dbLength - mbLength));
  platform::paradox::testing::ExerciseTable(folder, "T.DB");
  return 0;
}
