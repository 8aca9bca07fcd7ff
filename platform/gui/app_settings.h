// `AppSettings`: the settings every window of the program shares, kept by
// the main window, and their file "VXDB.dat" in the program's folder.
//
// Column order and the four option blocks exist twice: the working copy the
// windows use and the saved copy that alone goes to the file and becomes
// both copies at the next start. The print margins have one copy.
//
// "VXDB.dat", little-endian, no header:
//   0   saved ColumnOrder, 32 int32
//   128 saved CrossOptions, 20 int32
//   208 saved CrossTblOptions
//   288 saved EvalDispOptions
//   368 PrintMargins: left, top, right, bottom
//   384 saved PickUpOptions
//   464 four string lists: SearchHistory, then the horse histories of the
//       pedigree table, the cross-horse table and the evaluation sheet
// A file of another program, or a damaged one, is read defensively: words a
// short file lacks keep their start-up values, a column order that is not
// an arrangement of the twelve items and margins outside 0 to 40 are
// replaced by the start-up values, and every history keeps at most 20
// entries. Writes go to a file aside that is renamed into place.
//
// A file that cannot be read whole is moved aside to "VXDB.dat.bad" when
// the program starts, so the close does not write over what may still be
// mended by hand, and the caller says once that settings were reset.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <istream>
#include <ostream>
#include <string>

#include "platform/gui/option_words.h"
#include "platform/string_list_stream.h"

namespace platform::gui {

inline constexpr int kColumnItemCount = 12;  // the items a result grid can show
inline constexpr int kHistoryLimit = 20;
inline constexpr int kMarginDefault = 4;
inline constexpr int kMarginMaximum = 40;
inline constexpr const char* kSettingsFileName = "VXDB.dat";
inline constexpr const char* kDamagedSettingsFileName = "VXDB.dat.bad";

template <std::size_t N>
struct SettingCopies {
  std::array<std::int32_t, N> Working{};
  std::array<std::int32_t, N> Saved{};
};
using OptionBlock = SettingCopies<kOptionWordCount>;

// The display windows' horse histories, in file order.
enum HorseHistoryWindow { PedigreeHistory = 0, CrossTableHistory = 1, EvaluationHistory = 2 };

struct AppSettings {
  SettingCopies<32> ColumnOrder;  // item shown in display column k; 12 to 31 never shown
  OptionBlock CrossOptions;
  OptionBlock CrossTblOptions;
  OptionBlock EvalDispOptions;
  std::array<std::int32_t, 4> PrintMargins{};  // percent of the printable page
  OptionBlock PickUpOptions;
  StringList SearchHistory;                    // newest first, object 0
  std::array<StringList, 3> HorseHistory;      // (name, horse ID), newest first
  int PaletteDisplay = 0;                      // never a palette display here
  bool BirthYearRestriction = true;

  // Both copies of every block, the margins and empty histories as a first
  // run has them.
  void SetStartupValues();
};

// The option block of one kind; its words are named in option_words.h.
OptionBlock& OptionBlockOf(AppSettings& settings, OptionBlockKind kind);

// Reads the settings stream into settings (start-up values already set):
// saved copies then working copies, the margins and the histories; then
// the horse histories are emptied, as only the search history lasts.
// True when the stream held a whole settings file: every block and all four
// lists complete, and no value that had to be replaced. Bytes after the
// fourth list are not looked at.
bool ReadSettings(AppSettings& settings, std::istream& in);
// The file's bytes for settings (saved copies only).
std::string SettingsBytes(const AppSettings& settings);

// What the start made of the settings file.
struct SettingsLoad {
  // The file exists but could not be read whole: what could not be read
  // kept its start-up value.
  bool damaged = false;
  // Where the damaged file now lies; empty when it could not be moved.
  std::filesystem::path keptAside;
};

// Reads folder/"VXDB.dat" when it exists, changing nothing on the disk;
// false when it exists but could not be read whole.
bool ReadSettingsFile(AppSettings& settings, const std::filesystem::path& folder);
// Reads folder/"VXDB.dat" when it exists; a damaged one is moved aside to
// "VXDB.dat.bad" (replacing an older one).
SettingsLoad LoadSettingsFile(AppSettings& settings, const std::filesystem::path& folder);
// Writes folder/"VXDB.dat" aside and renames it into place; false with a
// reason (CP932, for a message) when that failed (the old file then stays
// whole).
bool SaveSettingsFile(const AppSettings& settings, const std::filesystem::path& folder, std::string& error);

// Moves text (CP932) to the top of a history, removing an entry equal to
// it without regard to letter case, and keeps at most 20 entries. Texts
// over 4095 bytes are cut on a character boundary first.
void AddToHistory(StringList& history, const std::string& text, std::int32_t object = 0);

// A display window's horse history: moves (name, id) to the top, removing
// the entry of the same horse ID (whatever its name), and keeps at most 20
// entries. Names over 4095 bytes are cut on a character boundary.
void AddHorseToHistory(StringList& history, const std::string& name, std::int32_t id);
// Index of the first entry for horse id; -1 when none.
int HistoryIndexOf(const StringList& history, std::int32_t id);

}  // namespace platform::gui
