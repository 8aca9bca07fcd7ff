// The boundary between the program's CP932 texts and Qt's Unicode strings.
//
// Every text the program keeps is CP932 bytes; a text becomes a QString only
// where a widget shows it, and a typed text comes back as CP932 at once.
#pragma once

#include <QString>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform::gui {

// A CP932 text for a widget.
QString ToQString(std::string_view cp932);
// A typed or shown text back in CP932 (characters CP932 lacks become '?').
std::string FromQString(const QString& text);
// Whether FromQString keeps every character of text, none becoming '?'.
bool FitsCp932(const QString& text);
// A message text for a box or a label: the stored texts break lines with a
// lone carriage return, which Qt needs as "\n"; a path in it (PathInText)
// comes out as the file system has it.
QString MessageText(std::string_view cp932);

// A file name as the toolkit shows it or the user typed or chose it, and
// the bytes the file system names the file by: a name is never CP932, and
// never passes through it.
std::filesystem::path FilePath(const QString& name);
QString FileName(const std::filesystem::path& path);

}  // namespace platform::gui
