// Key reads on the script and error reporting.
#include "updater/script.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdlib>

#include "updater/messages.h"
#include "updater/platform/ini_file.h"
#include "updater/symbols.h"

namespace updater {

AppContext gAppContext;

namespace {

// The slot is created on first use; SetMessageBoxes(nullptr) in RunUpdater empties it.
std::unique_ptr<platform::MessageBox>& MessageBoxSlot() {
  static std::unique_ptr<platform::MessageBox> boxes;
  return boxes;
}

}  // namespace

platform::MessageBox& MessageBoxes() {
  auto& boxes = MessageBoxSlot();
  // The boxes are chosen the first time a message is shown, unless a caller has already set them.
  if (!boxes) boxes = platform::ChooseMessageBox();
  return *boxes;
}

void SetMessageBoxes(std::unique_ptr<platform::MessageBox> boxes) { MessageBoxSlot() = std::move(boxes); }

bool ReadIniString(const TextString& file, const TextString& section, const TextString& key,
                   TextString& out) {
  std::string value = platform::ReadProfileString(file.Str(), section.Str(), key.Str(), kNoData);
  // A missing key yields kNoData as the default, so a stored value equal to it cannot be told from
  // a missing one. out is untouched on false.
  if (TextString(value) == kNoData) return false;
  out = value;
  return true;
}

bool ReadIniInt(const TextString& file, const TextString& section, const TextString& key, int& out) {
  TextString value;
  if (!ReadIniString(file, section, key, value)) return false;
  char* end = nullptr;
  errno = 0;
  // "42x" gives 42, and "abc" leaves out unchanged but still returns true. A value beyond int is
  // clamped, so "99999999999" gives INT_MAX.
  long number = std::strtol(value.CStr(), &end, 10);
  if (end != value.CStr()) {
    out = number > INT_MAX ? INT_MAX : number < INT_MIN ? INT_MIN : static_cast<int>(number);
  }
  return true;
}

int ReadIniSectionLines(const TextString& file, const TextString& section, std::vector<TextString>& out) {
  int appended = 0;
  for (std::string& line : platform::ReadProfileSection(file.Str(), section.Str())) {
    // Only a ';' in the first column marks a comment; a line starting with a blank and then ';' is
    // kept.
    if (!line.empty() && line.front() == ';') continue;
    out.emplace_back(std::move(line));
    ++appended;
  }
  return appended;
}

bool ReadScriptString(const TextString& section, const TextString& key, TextString& out) {
  if (!ReadIniString(gAppContext.scriptPath, section, key, out)) {
    ReportError(2, section.CStr(), key.CStr());
    return false;
  }
  // The expansions run in this order only on a successful read; a failed read leaves out as it
  // was.
  ExpandAngleSymbols(out);
  ExpandAppPathRefs(out);
  CollapseDotDot(out);
  return true;
}

bool ReadScriptInt(const TextString& section, const TextString& key, int& out) {
  // Numbers get none of the string expansions.
  if (!ReadIniInt(gAppContext.scriptPath, section, key, out)) {
    ReportError(2, section.CStr(), key.CStr());
    return false;
  }
  return true;
}

namespace {

void ShowError(const char* reason, int id, va_list args) {
  TextString text;
  // The message id's text serves as the format for the caller's arguments.
  text.FormatV(MessageText(id), args);
  if (reason != nullptr) {
    text += "\n\n";
    text += reason;
  }
  MessageBoxes().Show(gAppContext.caption.Str(), text.Str(), platform::kStyleError);
}

}  // namespace

void ReportError(int id, ...) {
  va_list args;
  // The list is passed on once and closed before returning.
  va_start(args, id);
  ShowError(nullptr, id, args);
  va_end(args);
}

void ReportErrorWithReason(const char* reason, int id, ...) {
  va_list args;
  // The list is started after id, the last named parameter; reason comes before it.
  va_start(args, id);
  ShowError(reason, id, args);
  va_end(args);
}

}  // namespace updater
