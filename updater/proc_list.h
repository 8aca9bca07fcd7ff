// The updater's program flow: start-up, procedure lists and their stack.
//
// A list names procedure sections; it is read whole (every section through
// its kind's reader) before any of it runs, then its records run in order
// until one fails. A SWITCH procedure runs a list of its own on top of the
// stack; MSGBOX and SWITCH conditions look only at the list on top, the one
// that is running. The first failure ends the run; nothing done is undone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "updater/text_string.h"

namespace updater {

struct ProcKind;

// What the procedure lists on the stack may hold together, their records'
// texts included: far above any real script, it keeps a list that names
// sections millions of times, or records of huge values, from taking the
// machine's memory. A record or list past it is one whose memory could not
// be had (message 3).
inline constexpr std::size_t kMaxProcListBytes = std::size_t{64} << 20;

// A share of kMaxProcListBytes, given back when its owner goes.
class HeldBytes {
 public:
  HeldBytes() = default;
  ~HeldBytes();
  HeldBytes(const HeldBytes&) = delete;
  HeldBytes& operator=(const HeldBytes&) = delete;

  // Adds bytes to the share; false, with nothing taken, when the lists
  // would then hold more than the bound.
  bool Take(std::size_t bytes);

 private:
  std::size_t bytes_ = 0;
};

// One procedure: its section, its MODE, its flag and its kind's keys in the
// kind's reading order.
struct ProcRecord {
  TextString section;
  TextString mode;
  std::uint8_t flag = 0;
  const ProcKind* kind = nullptr;
  std::vector<TextString> values;
  int isWait = 0;  // LAUNCH's ISWAIT, read as a number, 0 unless given
  HeldBytes held;   // what the record's texts take

  // The value read for key (the empty text for a key the kind lacks).
  const TextString& Value(std::string_view key) const;
};

struct ProcList {
  std::vector<std::unique_ptr<ProcRecord>> records;
  HeldBytes held;  // what the list's own array takes
};

// Lists may nest this deep; a SWITCH that lists itself stops here.
inline constexpr int kMaxProcListDepth = 32;

struct UpdaterContext {
  TextString name;
  TextString proc;
  int depth = 0;
  std::vector<std::unique_ptr<ProcList>> ProcListArray;  // bottom first
};
extern UpdaterContext gUpdaterContext;

// The whole run: start-up, the UPDATER list, release of the lists and of
// the message boxes. Always 0.
int RunUpdater(const TextString& commandLine);

bool InitUpdater(const TextString& commandLine);
bool FirstCommandWord(const TextString& text, TextString& out);
// The script beside the program: its file name's extension replaced by
// "ini", or ".ini" appended when it has none.
TextString ScriptPathFor(const TextString& programPath);
bool ReadUpdaterSection();
bool RunUpdaterProc();

// A list of count sections read from list text and pushed; nullptr on
// failure (already reported).
ProcList* BuildProcList(const TextString& listText, int count);
bool RunProcList(ProcList* list);
ProcRecord* FindProc(ProcList* list, const TextString& section);
ProcList* ProcListAt(int index);
ProcList* TopProcList();
bool PushProcList(std::unique_ptr<ProcList>& list);
int RemoveProcList(ProcList* list);
int FreeProcList(ProcList* list);
void FreeAllProcLists();

}  // namespace updater
