// Readers and run operations of the procedure kinds.
#include "updater/proc_kinds.h"

#include <cerrno>
#include <cstdint>
#include <map>
#include <new>

#include "updater/messages.h"
#include "updater/platform/files.h"
#include "updater/platform/message_box.h"
#include "updater/platform/process.h"
#include "updater/platform/shortcut.h"
#include "updater/script.h"
#include "updater/symbols.h"

namespace updater {
namespace {

// The items of a record's list keys, each key walked once from its start:
// a list of thousands of files then takes time linear in its length, and
// only the item in use is held.
class ListItems {
 public:
  explicit ListItems(const ProcRecord& record) : record_(record) {}
  ListItems(const ListItems&) = delete;
  ListItems& operator=(const ListItems&) = delete;

  // Item i (0 or more) of the key, blanks trimmed; the empty text past its end.
  TextString operator()(std::string_view key, int i) {
    auto cursor = cursors_.find(key);
    if (cursor == cursors_.end()) cursor = cursors_.emplace(key, TokenCursor(record_.Value(key), ",")).first;
    TextString item = cursor->second[i];
    item.Trim(" ");
    return item;
  }

 private:
  const ProcRecord& record_;
  std::map<std::string_view, TokenCursor> cursors_;
};

// A path or parameter as a message shows it: a NUL byte, which would end
// the text there, is written as "\0", so the box names what was refused.
std::string Shown(const TextString& text) {
  std::string shown;
  for (char c : text.Str()) {
    if (c == '\0') {
      shown += "\\0";
    } else {
      shown.push_back(c);
    }
  }
  return shown;
}

// What one item of a list kind did.
enum class ItemResult {
  kDone,         // go on with the next item
  kFailed,       // reported; the run stops
  kEndProcedure  // the procedure ends here, the run goes on
};

// Walks the items of the counted key (message 4 when it is empty). The flag
// becomes 1 when every item was done.
template <typename Step>
bool ForEachItem(ProcRecord& record, std::string_view countedKey, Step step) {
  const int count = record.Value(countedKey).TokenCount(",");
  if (count == 0) {
    ReportError(4, record.section.CStr(), std::string(countedKey).c_str());
    return false;
  }
  ListItems items(record);
  for (int i = 0; i < count; ++i) {
    switch (step(items, i)) {
      case ItemResult::kDone: break;
      case ItemResult::kFailed: return false;
      case ItemResult::kEndProcedure: return true;
    }
  }
  record.flag = 1;
  return true;
}

ItemResult SetAttributes(const TextString& path, std::uint32_t attributes) {
  if (platform::SetFileAttributes(path.Str(), attributes)) return ItemResult::kDone;
  ReportError(12, Shown(path).c_str(), attributes);
  return ItemResult::kFailed;
}

bool RunAttr(ProcRecord& record) {
  return ForEachItem(record, "FILE", [&](ListItems& items, int i) {
    const std::uint32_t attributes = items("ARG", i).ToHex();
    const TextString item = items("FILE", i);
    if (item.Token(-1, kPathSeparator) != "*.*") return SetAttributes(item, attributes);
    // The entries' folder; a bare "*.*" means the current folder, never the root.
    const bool hasFolder = item.TokenCount(kPathSeparator) > 1;
    const TextString folder = item.Tokens(0, -2, kPathSeparator);
    for (const platform::FoundEntry& entry : platform::FindEntries(item.Str())) {
      if (entry.kind != platform::EntryKind::kFile) continue;
      TextString path;
      if (hasFolder) {
        path.Format("%s%s%s", folder.CStr(), kPathSeparator, entry.name.c_str());
      } else {
        path = entry.name;
      }
      if (SetAttributes(path, attributes) == ItemResult::kFailed) return ItemResult::kFailed;
    }
    return ItemResult::kDone;
  });
}

bool RunMakedir(ProcRecord& record) {
  return ForEachItem(record, "DIR", [&](ListItems& items, int i) {
    const TextString item = items("DIR", i);
    if (PathExists(item) || platform::CreateOneDirectory(item.Str())) return ItemResult::kDone;
    ReportError(13, Shown(item).c_str());
    return ItemResult::kFailed;
  });
}

bool RunOsver(ProcRecord& record) {
  record.flag = IsWindowsNT() ? 1 : 0;
  return true;
}

bool RunLink(ProcRecord& record) {
  return ForEachItem(record, "SRC", [&](ListItems& items, int i) {
    const TextString destination = items("DST", i);
    // A shortcut that cannot be written (no name for it included) ends this
    // procedure only, silently.
    if (destination.Empty() || !CreateShortcut(items("SRC", i), destination, items("PARAM", i),
                                               items("SHOWCMD", i).ToInt())) {
      return ItemResult::kEndProcedure;
    }
    return ItemResult::kDone;
  });
}

bool RunDelete(ProcRecord& record) {
  return ForEachItem(record, "FILE", [&](ListItems& items, int i) {
    const TextString item = items("FILE", i);
    if (platform::DeleteOneFile(item.Str())) return ItemResult::kDone;
    ReportError(10, Shown(item).c_str());
    return ItemResult::kFailed;
  });
}

bool RunLaunch(ProcRecord& record) {
  return ForEachItem(record, "FILE", [&](ListItems& items, int i) {
    const TextString program = items("FILE", i);
    const TextString parameters = items("PARAM", i);
    if (LaunchProgram(program, parameters, record.isWait != 0)) return ItemResult::kDone;
    ReportError(9, Shown(program).c_str(), Shown(parameters).c_str());
    return ItemResult::kFailed;
  });
}

bool RunCopy(ProcRecord& record) {
  return ForEachItem(record, "FROM", [&](ListItems& items, int i) {
    const TextString source = items("FROM", i);
    const TextString destination = items("TO", i);
    int error = 0;
    if (platform::CopyFileReplacing(source.Str(), destination.Str(), platform::WriteAll, &error)) {
      return ItemResult::kDone;
    }
    // A copy stopped by the file-size limit says so under the message.
    ReportErrorWithReason(error == EFBIG ? kFileTooLarge : nullptr, 8, Shown(source).c_str(),
                          Shown(destination).c_str());
    return ItemResult::kFailed;
  });
}

bool RunMsgbox(ProcRecord& record) {
  ListItems items(record);
  const TextString& condition = record.Value("FLAG");
  if (condition.TokenCount(",") >= 2) {
    const ProcRecord* tested = FindProc(TopProcList(), items("FLAG", 0));
    if (tested == nullptr) {
      ReportError(6, condition.CStr());
      return false;
    }
    if (tested->flag != items("FLAG", 1).ToInt()) return true;
  }
  const TextString& type = record.Value("TYPE");
  unsigned style = 0;
  if (type == "ERROR") {
    style = platform::kStyleError;
  } else if (type == "INFORMATION") {
    style = platform::kStyleInformation;
  } else if (type == "WARNING") {
    style = platform::kStyleWarning;
  } else if (type == "QUESTION") {
    style = platform::kStyleQuestion;
  } else {
    ReportError(6, type.CStr());
    return false;
  }
  TextString text = record.Value("TEXT");
  text.ReplaceAll("%n", "\n");
  text.ReplaceAll("%t", "\t");
  const int answer = MessageBoxes().Show(gAppContext.caption.Str(), text.Str(), style);
  if (answer == platform::kAnswerOk || answer == platform::kAnswerYes) {
    record.flag = 1;
    return items("ISABORT", 0).ToInt() == 0;
  }
  if (answer == platform::kAnswerCancel || answer == platform::kAnswerNo) {
    return items("ISABORT", 1).ToInt() == 0;
  }
  return true;
}

bool RunSwitch(ProcRecord& record) {
  TextString name = record.Value("PROC");
  name.Trim(" ");
  const ProcRecord* tested = FindProc(TopProcList(), name);
  if (tested == nullptr) {
    ReportError(6, record.Value("PROC").CStr());
    return false;
  }
  const TextString& list = record.Value(tested->flag != 0 ? "1" : "0");
  const int count = list.TokenCount(",");
  if (count == 0) return true;
  if (BuildProcList(list, count) == nullptr) return false;
  if (!RunProcList(TopProcList())) return false;
  FreeProcList(TopProcList());
  return true;
}

bool RunDate(ProcRecord& record) {
  // The flag here means "an update is needed": the first file older than the
  // date, or that cannot be opened, sets it and ends the procedure.
  bool older = false;
  const bool ran = ForEachItem(record, "FILE", [&](ListItems& items, int i) {
    if (FileDateNotBefore(items("FILE", i), record.Value("DATE"))) return ItemResult::kDone;
    older = true;
    return ItemResult::kEndProcedure;
  });
  if (ran) record.flag = older ? 1 : 0;
  return ran;
}

bool RunExist(ProcRecord& record) {
  return ForEachItem(record, "FILE", [&](ListItems& items, int i) {
    return PathExists(items("FILE", i)) ? ItemResult::kDone : ItemResult::kEndProcedure;
  });
}

const std::vector<ProcKind>& Kinds() {
  static const std::vector<ProcKind> kinds = {
      {"ATTR", "ATTR_INFO", {"MODE", "FILE", "ARG"}, RunAttr},
      {"MAKEDIR", "MAKEDIR_INFO", {"MODE", "DIR"}, RunMakedir},
      {"OSVER", "OSVER_INFO", {"MODE"}, RunOsver},
      {"LINK", "SHORTCUT_INFO", {"MODE", "SRC", "PARAM", "SHOWCMD", "DST"}, RunLink},
      {"DELETE", "DELETE_INFO", {"MODE", "FILE"}, RunDelete},
      {"LAUNCH", "LAUNCH_INFO", {"MODE", "FILE", "PARAM", "ISWAIT"}, RunLaunch},
      {"COPY", "COPY_INFO", {"MODE", "FROM", "TO"}, RunCopy},
      {"MSGBOX", "MSGBOX_INFO", {"MODE", "FLAG", "TYPE", "TEXT", "ISABORT"}, RunMsgbox},
      {"SWITCH", "SWITCH_INFO", {"MODE", "PROC", "0", "1"}, RunSwitch},
      {"DATE", "DATE_INFO", {"MODE", "FILE", "DATE"}, RunDate},
      {"EXIST", "EXIST_INFO", {"MODE", "FILE"}, RunExist},
  };
  return kinds;
}

}  // namespace

const ProcKind* FindKind(const TextString& mode) {
  for (const ProcKind& kind : Kinds()) {
    if (mode == kind.mode) return &kind;
  }
  return nullptr;
}

namespace {

// What a record's texts take from the lists' bound.
std::size_t RecordBytes(const ProcRecord& record) {
  std::size_t bytes = sizeof record + record.section.Str().capacity() + record.mode.Str().capacity() +
                      record.values.capacity() * sizeof(TextString);
  for (const TextString& value : record.values) bytes += value.Str().capacity();
  return bytes;
}

}  // namespace

std::unique_ptr<ProcRecord> ReadProcRecord(const ProcKind& kind, const TextString& section) {
  try {
    auto record = std::make_unique<ProcRecord>();
    record->values.resize(kind.keys.size());
    record->section = section;
    record->kind = &kind;
    for (std::size_t i = 0; i < kind.keys.size(); ++i) {
      const TextString key(std::string(kind.keys[i]));
      if (key == "ISWAIT") {
        if (!ReadScriptInt(section, key, record->isWait)) return nullptr;
      } else if (!ReadScriptString(section, key, record->values[i])) {
        return nullptr;
      }
    }
    record->mode = record->values[0];
    if (record->held.Take(RecordBytes(*record))) return record;
  } catch (const std::bad_alloc&) {
    // Reported below, once the record's memory is given back.
  }
  ReportError(3, std::string(kind.recordName).c_str());
  return nullptr;
}

bool DirectoryOf(const TextString& path, TextString& out) {
  std::size_t last = path.Str().rfind(kPathSeparator);
  if (last == std::string::npos || last == 0) return false;
  out = path.Str().substr(0, last);
  return true;
}

bool LaunchProgram(const TextString& program, const TextString& parameters, bool wait) {
  TextString folder;
  if (!DirectoryOf(program, folder) || folder.Empty()) return false;
  return platform::StartProgram(program.Str(), platform::SplitArguments(parameters.Str()), folder.Str(), wait);
}

bool FileDateNotBefore(const TextString& file, const TextString& date) {
  int fileYear = 0, fileMonth = 0, fileDay = 0;
  if (!platform::FileLocalDate(file.Str(), fileYear, fileMonth, fileDay)) return false;
  // Both sides compare as unsigned 16-bit numbers, so "-1" is 65535.
  const auto year = static_cast<std::uint16_t>(date.Token(0, "/").ToInt());
  const auto month = static_cast<std::uint16_t>(date.Token(1, "/").ToInt());
  const auto day = static_cast<std::uint16_t>(date.Token(2, "/").ToInt());
  const auto y = static_cast<std::uint16_t>(fileYear);
  const auto m = static_cast<std::uint16_t>(fileMonth);
  const auto d = static_cast<std::uint16_t>(fileDay);
  if (y != year) return y > year;
  if (m != month) return m > month;
  return d >= day;
}

bool CreateShortcut(const TextString& target, const TextString& shortcutPath, const TextString& arguments,
                    int /*showKind: a desktop entry has no window state*/) {
  TextString workingFolder;
  if (!DirectoryOf(target, workingFolder)) workingFolder = "";
  return platform::WriteShortcut(target.Str(), workingFolder.Str(), arguments.Str(), shortcutPath.Str());
}

}  // namespace updater
