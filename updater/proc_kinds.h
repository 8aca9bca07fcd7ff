// The eleven procedure kinds: the keys each reads and what each does.
//
// Kinds with a list key work item by item: item i of a key is its i-th
// ","-separated part with blanks trimmed (the empty text past its end). An
// empty list key is an error; when every item is done the flag becomes 1.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "updater/proc_list.h"
#include "updater/text_string.h"

namespace updater {

struct ProcKind {
  std::string_view mode;
  std::string_view recordName;          // the object message 3 names
  std::vector<std::string_view> keys;   // in reading order
  bool (*run)(ProcRecord& record);
};

// The kind of a MODE value, ignoring case; nullptr when unknown.
const ProcKind* FindKind(const TextString& mode);

// Reads every key of the kind from the section; nullptr after reporting
// the first missing key.
std::unique_ptr<ProcRecord> ReadProcRecord(const ProcKind& kind, const TextString& section);

// The text before the last separator; false when there is none or it is
// the first character.
bool DirectoryOf(const TextString& path, TextString& out);
bool LaunchProgram(const TextString& program, const TextString& parameters, bool wait);
// True when the file's last-write date (local time) is on or after the
// "Y/M/D" date; false when it is older or cannot be opened.
bool FileDateNotBefore(const TextString& file, const TextString& date);
bool CreateShortcut(const TextString& target, const TextString& shortcutPath, const TextString& arguments,
                    int showKind);

}  // namespace updater
