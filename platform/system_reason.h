// Why a call to the system failed, said in the program's language.
//
// The messages the program shows are CP932 (Shift-JIS); the C library says
// its reasons in the locale's language and encoding, which under a
// Japanese UTF-8 locale would show as garbage if appended as they are. The
// causes a user meets and can act on get the program's own Japanese texts;
// any other reason of the system is decoded from the locale's encoding.
#pragma once

#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

namespace paradox {
class TableError;
enum class TableErrorKind;
}  // namespace paradox

// The reason of an errno value, as CP932 text for a message box. No
// permission, a read-only file system, a full disk, a quota, no such file
// or folder, an input/output error, a name already taken, too many open
// files, a name that is a folder (or runs through something that is not
// one), a name too long, links in a loop, a file too large and a name that
// is no plain file or that the file system cannot hold (EINVAL) have texts
// of the program's own.
std::string SystemReason(int error);

// The message of a file the user named that could not be written (or
// opened): firstLine (CP932), then the file and the reason of the errno
// value, each on a line of its own, as every save of such a file says it.
std::string FileFailureMessage(std::string_view firstLine, const std::filesystem::path& file, int error);

// A text of the system (strerror, a library's message) in the encoding of
// the locale's character type, as CP932. Characters CP932 lacks become '?'.
std::string LocaleTextToCp932(std::string_view text);
// The same from a named encoding ("UTF-8", "EUC-JP", ...); an encoding
// iconv does not know keeps the ASCII characters only.
std::string SystemTextToCp932(std::string_view text, const char* encoding);

// The reason of an errno value in English whatever the locale, for lines
// on the terminal that are English.
std::string SystemReasonInEnglish(int error);

// What to tell the user about an exception that reached a message: the
// system's reason of a system error (after the file's name for a file
// operation), a table error's file and reason, a lack of memory; else the
// exception's own text, which the program's own exceptions give in CP932.
std::string ExceptionReason(const std::exception& error);

// The reason of a table error for the user: a missing or forbidden table by
// its kind, a read or a write the system refused by the system's reason,
// anything else by its kind.
std::string TableErrorReason(const paradox::TableError& error);
std::string TableErrorReason(paradox::TableErrorKind kind);

}  // namespace platform
