// The ".spl" layout: the bytes of a list and the parse of a file (see
// pick_up_file.h). No file access here, so the fuzz target runs this alone.
#include "views/pickup/pick_up_file.h"

#include <cstdint>
#include <cstring>

namespace views {
namespace {

void PutInt32(std::string& out, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((bits >> shift) & 0xFF));
}

void PutText(std::string& out, std::string_view text) {
  PutInt32(out, static_cast<std::int32_t>(text.size()));
  out.append(text);
}

// Reads the file front to back; every read checks the bytes left first.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  bool Int32(std::int32_t& value) {
    if (Left() < 4) return false;
    std::uint32_t bits = 0;
    for (int i = 3; i >= 0; --i) bits = (bits << 8) | static_cast<unsigned char>(bytes_[position_ + i]);
    position_ += 4;
    value = static_cast<std::int32_t>(bits);
    return true;
  }
  // A length, then that many bytes; the text is cut at its first zero
  // byte. A negative length or one past the end refuses the file.
  bool Text(std::string& text) {
    std::int32_t length = 0;
    if (!Int32(length) || length < 0 || static_cast<std::size_t>(length) > Left()) return false;
    std::string_view raw = bytes_.substr(position_, static_cast<std::size_t>(length));
    position_ += static_cast<std::size_t>(length);
    text.assign(raw.substr(0, raw.find('\0')));
    return true;
  }
  void Skip(std::size_t count) { position_ += count; }
  std::size_t Left() const { return bytes_.size() - position_; }

 private:
  std::string_view bytes_;
  std::size_t position_ = 0;
};

// The smallest entry: its length, no text, its ID.
constexpr std::size_t kSmallestEntry = 8;

}  // namespace

std::string PickUpFileBytes(const platform::StringList& entries, std::string_view title) {
  std::string out;
  PutInt32(out, static_cast<std::int32_t>(entries.size()));
  out.append(kPickUpFileTag);
  out.append(kPickUpTagFieldSize - kPickUpFileTag.size(), '\0');
  for (const auto& entry : entries) {
    PutText(out, entry.text);
    PutInt32(out, entry.object);
  }
  PutText(out, title);
  return out;
}

PickUpParse ParsePickUpFile(std::string_view bytes, PickUpFileContents& contents) {
  if (bytes.size() < kPickUpHeaderSize) return PickUpParse::WrongTag;
  // The tag and the zero byte after it; what follows in the field is not
  // looked at, as the program has always written it with zeros.
  const std::string_view tagField = bytes.substr(4, kPickUpFileTag.size() + 1);
  if (tagField.substr(0, kPickUpFileTag.size()) != kPickUpFileTag || tagField.back() != '\0') {
    return PickUpParse::WrongTag;
  }
  Reader reader(bytes);
  std::int32_t count = 0;
  reader.Int32(count);
  reader.Skip(kPickUpTagFieldSize);
  // A count the file cannot hold is refused before anything is reserved
  // for it.
  if (count < 0 || static_cast<std::size_t>(count) > reader.Left() / kSmallestEntry) return PickUpParse::Damaged;

  PickUpFileContents parsed;
  parsed.entries.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    platform::StringListItem entry;
    if (!reader.Text(entry.text) || !reader.Int32(entry.object)) return PickUpParse::Damaged;
    parsed.entries.push_back(std::move(entry));
  }
  if (!reader.Text(parsed.title)) return PickUpParse::Damaged;
  contents = std::move(parsed);
  return PickUpParse::Ok;
}

}  // namespace views
