// Reading and writing the stored form of a string list (see the header).
#include "platform/string_list_stream.h"

#include <array>

#include "platform/text.h"

namespace platform {
namespace {

void WriteInt32(std::ostream& out, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  const std::array<char, 4> bytes{static_cast<char>(bits & 0xFF), static_cast<char>((bits >> 8) & 0xFF),
                                  static_cast<char>((bits >> 16) & 0xFF), static_cast<char>((bits >> 24) & 0xFF)};
  out.write(bytes.data(), bytes.size());
}

bool ReadInt32(std::istream& in, std::int32_t& value) {
  std::array<unsigned char, 4> bytes{};
  if (!in.read(reinterpret_cast<char*>(bytes.data()), bytes.size())) return false;
  const std::uint32_t bits = bytes[0] | (std::uint32_t{bytes[1]} << 8) | (std::uint32_t{bytes[2]} << 16) |
                             (std::uint32_t{bytes[3]} << 24);
  value = static_cast<std::int32_t>(bits);
  return true;
}

}  // namespace

void WriteStringList(const StringList& list, std::ostream& out) {
  WriteInt32(out, static_cast<std::int32_t>(list.size()));
  for (const StringListItem& item : list) {
    // A text the reader would refuse is cut here, so one long text (a pasted
    // search, say) cannot end the list early and misalign what follows it.
    const std::string_view text = CutToBytes(item.text, kMaxStringListText);
    WriteInt32(out, static_cast<std::int32_t>(text.size()));
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    WriteInt32(out, item.object);
  }
}

bool ReadStringList(StringList& list, std::istream& in) {
  list.clear();
  std::int32_t count = 0;
  if (!ReadInt32(in, count) || count < 0) return false;
  // The count is not trusted for a reservation: a damaged file ends at its
  // first bad length or at its end long before a wild count is reached.
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t length = 0;
    if (!ReadInt32(in, length)) return false;
    if (length < 0 || static_cast<std::size_t>(length) > kMaxStringListText) return false;
    StringListItem item;
    item.text.resize(static_cast<std::size_t>(length));
    if (length > 0 && !in.read(item.text.data(), length)) return false;
    if (!ReadInt32(in, item.object)) return false;
    list.push_back(std::move(item));
  }
  return true;
}

}  // namespace platform
