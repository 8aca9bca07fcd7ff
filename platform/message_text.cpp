// Messages that name a file; see message_text.h.
#include "platform/message_text.h"

#include "platform/text.h"

namespace platform {
namespace {

// Bytes that are neither a CP932 character nor a trail byte.
constexpr char kPathStart = '\xFF';
constexpr char kPathEnd = '\xFE';
// Put before any of the three mark bytes inside a path, so that a path may hold any byte.
constexpr char kPathEscape = '\xFD';

}  // namespace

// Writes the start mark, each path byte with an escape before each mark byte, then the end mark:
// "/a\xFF" becomes FF '/' 'a' FD FF FE.
std::string PathInText(const std::filesystem::path& path) {
  const std::string& bytes = path.native();
  std::string text(1, kPathStart);
  text.reserve(bytes.size() + 2);
  for (char c : bytes) {
    if (c == kPathStart || c == kPathEnd || c == kPathEscape) text += kPathEscape;
    text += c;
  }
  text += kPathEnd;
  return text;
}

void ForEachMessagePart(std::string_view message, const std::function<void(std::string_view)>& text,
                        const std::function<void(std::string_view)>& path) {
  std::size_t pos = 0;
  std::size_t textStart = 0;
  while (pos < message.size()) {
    if (message[pos] != kPathStart) {
      // Steps one whole character at a time through CharLength, so the walk stays on character
      // starts.
      pos += CharLength(message, pos);
      continue;
    }
    if (pos > textStart) text(message.substr(textStart, pos - textStart));
    std::string bytes;
    for (++pos; pos < message.size() && message[pos] != kPathEnd; ++pos) {
      // An escape takes the next byte as it is; an escape that is the message's last byte is kept
      // as a byte of the path.
      if (message[pos] == kPathEscape && pos + 1 < message.size()) ++pos;
      bytes += message[pos];
    }
    // A path with no end mark runs to the end of the message.
    path(bytes);
    if (pos < message.size()) ++pos;  // the end mark
    textStart = pos;
  }
  if (textStart < message.size()) text(message.substr(textStart));
}

std::string MessageToUtf8(std::string_view message, std::string_view lineBreak) {
  std::string utf8;
  ForEachMessagePart(
      message,
      [&](std::string_view cp932) {
        const std::string converted = Cp932ToUtf8(cp932);
        for (std::size_t i = 0; i < converted.size(); ++i) {
          const char c = converted[i];
          if (c != '\r' && c != '\n') {
            utf8 += c;
            continue;
          }
          utf8 += lineBreak;
          // "\r\n" is one break, so it gives one lineBreak, not two.
          if (c == '\r' && i + 1 < converted.size() && converted[i + 1] == '\n') ++i;
        }
      },
      [&](std::string_view path) { utf8 += path; });
  return utf8;
}

}  // namespace platform
