// Messages that name a file.
//
// A message is CP932, but a path is the file system's bytes, and CP932
// lacks many of their characters or changes them ("〜" becomes "～", "¥"
// becomes "\\"): a path passed through CP932 would name another file. So a
// message carries a path as it is, between marker bytes that no CP932 text
// holds, and the path is put in only where the message becomes Unicode
// (MessageToUtf8 for a terminal, MessageText of platform/gui for a box).
// Anything that converts such a message as plain CP932 shows the marks as
// U+FFFD.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// The path, for a place in a message.
std::string PathInText(const std::filesystem::path& path);

// Calls text(cp932) and path(bytes) for the parts of a message, in order.
void ForEachMessagePart(std::string_view message, const std::function<void(std::string_view)>& text,
                        const std::function<void(std::string_view)>& path);

// A message for a terminal: its CP932 text as UTF-8, each line break of it
// ("\r\n", "\r" or "\n") as lineBreak, its paths exactly as the file system
// has them.
std::string MessageToUtf8(std::string_view message, std::string_view lineBreak = "\n");

}  // namespace platform
