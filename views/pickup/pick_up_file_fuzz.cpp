// libFuzzer target for the ".spl" reader: any bytes are parsed without a
// crash, a hang or a read outside the file, and whatever is accepted
// writes back to a file that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "views/pickup/pick_up_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  views::PickUpFileContents contents;
  if (views::ParsePickUpFile(bytes, contents) != views::PickUpParse::Ok) return 0;
  // An accepted file holds at least its header, a length per text and an
  // ID per entry.
  if (contents.entries.size() > size / 8) std::abort();
  views::PickUpFileContents again;
  if (views::ParsePickUpFile(views::PickUpFileBytes(contents.entries, contents.title), again) !=
          views::PickUpParse::Ok ||
      again.entries != contents.entries || again.title != contents.title) {
    std::abort();
  }
  return 0;
}
