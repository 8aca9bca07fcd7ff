// Start-up, the building and running of procedure lists, and their stack.
#include "updater/proc_list.h"

#include <unistd.h>

#include <new>

#include "updater/messages.h"
#include "updater/platform/system_info.h"
#include "updater/proc_kinds.h"
#include "updater/script.h"
#include "updater/symbols.h"

namespace updater {

// Holds the UPDATER section's NAME and PROC and the stack of procedure lists; depth is kept equal
// to the stack's size by PushProcList and RemoveProcList.
UpdaterContext gUpdaterContext;

namespace {

// What the lists on the stack hold, by the shares of their records and arrays.
std::size_t gListBytes = 0;

}  // namespace

// bytes_ counts only what Take added to gListBytes, so giving it back cannot take the total below
// zero.
HeldBytes::~HeldBytes() { gListBytes -= bytes_; }

bool HeldBytes::Take(std::size_t bytes) {
  // Written as a subtraction so that a huge request cannot overflow the sum; gListBytes never
  // passes the bound, so the subtraction cannot wrap. With 60 MiB held, a 5 MiB request fails
  // because only 4 MiB remain.
  if (bytes > kMaxProcListBytes - gListBytes) return false;
  gListBytes += bytes;
  bytes_ += bytes;
  return true;
}

// Key i of the kind pairs with values[i]; the search stops at the shorter of the two, so a record
// with fewer values gives the empty text for the keys past them.
const TextString& ProcRecord::Value(std::string_view key) const {
  static const TextString kEmpty;
  if (kind == nullptr) return kEmpty;
  for (std::size_t i = 0; i < kind->keys.size() && i < values.size(); ++i) {
    if (TextString(kind->keys[i]) == key) return values[i];
  }
  return kEmpty;
}

namespace {

// Memory ran out where no step had its own message for it: the lists are
// given back first, so that the message itself can be shown.
void ReportRunOutOfMemory() {
  FreeAllProcLists();
  // If showing the message itself runs out of memory, a raw write to standard error, which needs
  // no allocation, is the last report.
  try {
    ReportError(3, gAppContext.scriptPath.CStr());
  } catch (const std::bad_alloc&) {
    static constexpr char kLastWord[] = "updater: out of memory\n";
    [[maybe_unused]] const auto written = ::write(STDERR_FILENO, kLastWord, sizeof kLastWord - 1);
  }
}

}  // namespace

// Running out of memory anywhere in start-up or in a run lands in the catch. The lists are freed
// on every path, including those a failed run leaves on the stack.
int RunUpdater(const TextString& commandLine) {
  try {
    if (InitUpdater(commandLine)) RunUpdaterProc();
  } catch (const std::bad_alloc&) {
    ReportRunOutOfMemory();
  }
  FreeAllProcLists();
  // The run's boxes end with the run. A window box started the toolkit,
  // which must end while the program and the toolkit's own statics still
  // live: at static destruction its end would crash the process.
  SetMessageBoxes(nullptr);
  return 0;
}

// Word 0 with its quotes stripped; false when the text is empty or that word is only quotes.
bool FirstCommandWord(const TextString& text, TextString& out) {
  if (text.Empty()) return false;
  TextString word = text.Word(0);
  word.Trim("\"");
  if (word.Empty()) return false;
  out = word.Str();
  return true;
}

// "/opt/app/setup.bin" gives "/opt/app/setup.ini". "/opt/app/.cfg" has its dot at nameStart, so it
// gives "/opt/app/.cfg.ini". In "/opt/v1.2/tool" the last dot lies before the name, so it gives
// "/opt/v1.2/tool.ini".
TextString ScriptPathFor(const TextString& programPath) {
  const std::string& path = programPath.Str();
  std::size_t slash = path.rfind('/');
  std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  std::size_t dot = path.rfind('.');
  // A leading dot names a hidden file, not an extension.
  if (dot != std::string::npos && dot > nameStart) return TextString(path.substr(0, dot) + ".ini");
  return TextString(path + ".ini");
}

bool InitUpdater(const TextString& commandLine) {
  gAppContext.commandLine = commandLine.Str();
  // The caption is set before the script is checked, so message 1 about a missing script already
  // has one.
  if (!FirstCommandWord(commandLine, gAppContext.caption)) gAppContext.caption = kDefaultCaption;
  gAppContext.programPath = platform::ModuleFileName();
  gAppContext.programPath.Compact();
  gAppContext.scriptPath = ScriptPathFor(gAppContext.programPath);
  if (!PathExists(gAppContext.scriptPath)) {
    ReportError(1, gAppContext.scriptPath.CStr());
    return false;
  }
  InitSymbols();
  if (!ReadUpdaterSection()) return false;
  // A non-empty NAME becomes the caption of every later message box.
  if (!gUpdaterContext.name.Empty()) gAppContext.caption = gUpdaterContext.name.Str();
  return true;
}

bool ReadUpdaterSection() {
  gUpdaterContext.depth = 0;
  // The && stops at the first missing key, so only one message 2 is shown.
  return ReadScriptString("UPDATER", "NAME", gUpdaterContext.name) &&
         ReadScriptString("UPDATER", "PROC", gUpdaterContext.proc);
}

bool RunUpdaterProc() {
  // An empty PROC has no tokens and is reported as message 4.
  const int count = gUpdaterContext.proc.TokenCount(",");
  if (count == 0) {
    ReportError(4, "UPDATER", "PROC");
    return false;
  }
  // BuildProcList pushes the list, so TopProcList is that list. It is freed here only on success;
  // after a failure, RunUpdater's FreeAllProcLists frees it.
  if (BuildProcList(gUpdaterContext.proc, count) == nullptr) return false;
  if (!RunProcList(TopProcList())) return false;
  FreeProcList(TopProcList());
  return true;
}

ProcList* BuildProcList(const TextString& listText, int count) {
  std::unique_ptr<ProcList> list;
  try {
    list = std::make_unique<ProcList>();
    // The share is taken for the list and count + 1 record slots before any section is read, so an
    // absurd count fails at once as message 3 "ProcList".
    if (list->held.Take(sizeof(ProcList) + (static_cast<std::size_t>(count) + 1) * sizeof(list->records[0]))) {
      list->records.reserve(static_cast<std::size_t>(count));
    } else {
      list.reset();
    }
  } catch (const std::bad_alloc&) {
    list.reset();
  }
  if (!list) {
    ReportError(3, "ProcList");
    return nullptr;
  }
  try {
    TokenCursor sections(listText, ",");
    for (int i = 0; i < count; ++i) {
      TextString section = sections[i];
      // Section names may carry blanks around the commas.
      section.Trim(" ");
      TextString mode;
      // ReadScriptString and ReadProcRecord report their own errors. An early return destroys the
      // unpushed list and gives back its share.
      if (!ReadScriptString(section, "MODE", mode)) return nullptr;
      const ProcKind* kind = FindKind(mode);
      if (kind == nullptr) {
        ReportError(6, mode.CStr());
        return nullptr;
      }
      std::unique_ptr<ProcRecord> record = ReadProcRecord(*kind, section);
      if (!record) return nullptr;
      list->records.push_back(std::move(record));
    }
  } catch (const std::bad_alloc&) {
    // The list is dropped before the message, so its memory is free for the message box.
    list.reset();
    ReportError(3, "ProcList");
    return nullptr;
  }
  // PushProcList refuses at depth 32 or when the stack cannot grow.
  if (!PushProcList(list)) {
    ReportError(3, "ProcListArray");
    return nullptr;
  }
  return TopProcList();
}

bool RunProcList(ProcList* list) {
  if (list == nullptr) return false;
  for (const auto& record : list->records) {
    // Records run in order, and the first false stops the list; nothing after it runs.
    if (!record->kind->run(*record)) return false;
  }
  return true;
}

ProcRecord* FindProc(ProcList* list, const TextString& section) {
  if (list == nullptr) return nullptr;
  for (const auto& record : list->records) {
    // With duplicate sections, the first record wins.
    if (record->section == section) return record.get();
  }
  return nullptr;
}

ProcList* ProcListAt(int index) {
  // At depth 0 TopProcList asks for index -1 and gets nullptr, which is how an empty stack shows.
  if (index < 0 || index >= static_cast<int>(gUpdaterContext.ProcListArray.size())) return nullptr;
  return gUpdaterContext.ProcListArray[index].get();
}

ProcList* TopProcList() { return ProcListAt(gUpdaterContext.depth - 1); }

bool PushProcList(std::unique_ptr<ProcList>& list) {
  // A SWITCH that lists itself fails here, on the 33rd push.
  if (!list || gUpdaterContext.depth >= kMaxProcListDepth) return false;
  try {
    gUpdaterContext.ProcListArray.push_back(std::move(list));
  } catch (const std::bad_alloc&) {
    return false;
  }
  // depth follows the stack size rather than being incremented, so the two cannot drift apart.
  gUpdaterContext.depth = static_cast<int>(gUpdaterContext.ProcListArray.size());
  return true;
}

int RemoveProcList(ProcList* list) {
  auto& stack = gUpdaterContext.ProcListArray;
  // The search starts at the top, where the list being removed normally is. A list not on the
  // stack leaves it unchanged.
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    if (it->get() == list) {
      // std::next(it).base() is the forward iterator to the same element. Erasing it destroys the
      // list and its records, which gives back their shares.
      stack.erase(std::next(it).base());
      break;
    }
  }
  gUpdaterContext.depth = static_cast<int>(stack.size());
  return gUpdaterContext.depth;
}

int FreeProcList(ProcList* list) {
  if (list == nullptr) return 0;
  return RemoveProcList(list);  // the stack owns the list, so removing frees it
}

void FreeAllProcLists() {
  while (TopProcList() != nullptr) FreeProcList(TopProcList());
}

}  // namespace updater
