// Fuzz target for the BMP reader: one input is one mark file as it may lie
// in the "Mark" folder. Any outcome other than a picture or a refusal (a
// crash, a sanitizer report, a hang, a picture of another size than its
// header names) is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/dib.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  const auto picture = platform::DecodeBmp(file);
  if (!picture) return 0;
  const auto format = platform::ReadDibFormat(file.substr(14));
  if (!format || picture->Width() != format->width || picture->Height() != format->height ||
      picture->Pixels().size() != static_cast<std::size_t>(format->width) * static_cast<std::size_t>(format->height)) {
    std::abort();
  }
  return 0;
}
