// The script: where it is, how its keys are read, and how an error reaches
// the user.
//
// Every text value read from the script goes through three expansions in
// order: <Symbol> references, {?App\prog} and {?AppPath\prog} look-ups, and
// the collapse of "/.." steps (see symbols.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "updater/platform/message_box.h"
#include "updater/text_string.h"

namespace updater {

// Paths use the system's separator; script examples written with "\" carry
// over one for one.
inline constexpr char kPathSeparator[] = "/";

// The value a key read gives when the key is missing; a value that is this
// word, in any case, counts as missing too.
inline constexpr char kNoData[] = "NO_DATA";

struct AppContext {
  TextString commandLine;  // the first command-line word, as the caption's source
  TextString caption;      // caption of every message box
  TextString programPath;  // the updater's own file
  TextString scriptPath;   // the script beside it
};
extern AppContext gAppContext;

bool ReadIniString(const TextString& file, const TextString& section, const TextString& key,
                   TextString& out);
// "%d" conversion; out stays as it was when no digit is read (still true).
bool ReadIniInt(const TextString& file, const TextString& section, const TextString& key, int& out);
// Appends each line of the section not starting with ';' to out; the count.
int ReadIniSectionLines(const TextString& file, const TextString& section, std::vector<TextString>& out);

// Key reads on the script; a missing key reports message 2 (section, key).
bool ReadScriptString(const TextString& section, const TextString& key, TextString& out);
bool ReadScriptInt(const TextString& section, const TextString& key, int& out);

// Message id of the string table, formatted, in an error box (style 0x10)
// under the current caption.
void ReportError(int id, ...);
// The same, with a reason on its own line under the message when reason is
// not null.
void ReportErrorWithReason(const char* reason, int id, ...);

// The message boxes of this run: chosen from the environment on first use,
// or set by a caller that wants its own; RunUpdater releases them (nullptr)
// at its end.
platform::MessageBox& MessageBoxes();
void SetMessageBoxes(std::unique_ptr<platform::MessageBox> boxes);

}  // namespace updater
