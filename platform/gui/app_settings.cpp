// Start-up values, the settings file's reader and writer, and the history rule.
#include "platform/gui/app_settings.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/gui/atomic_file.h"
#include "platform/text.h"

namespace platform::gui {
namespace {

constexpr std::size_t kListsOffset = 464;

template <std::size_t N>
void BothCopies(SettingCopies<N>& copies, const std::array<std::int32_t, N>& value) {
  copies.Working = value;
  copies.Saved = value;
}

std::array<std::int32_t, 32> IdentityOrder() {
  std::array<std::int32_t, 32> order{};
  for (int k = 0; k < 32; ++k) order[static_cast<std::size_t>(k)] = k;
  return order;
}

bool ShowsEveryItemOnce(const std::array<std::int32_t, 32>& order) {
  std::array<bool, kColumnItemCount> seen{};
  for (int k = 0; k < kColumnItemCount; ++k) {
    const std::int32_t item = order[static_cast<std::size_t>(k)];
    if (item < 0 || item >= kColumnItemCount || seen[static_cast<std::size_t>(item)]) return false;
    seen[static_cast<std::size_t>(item)] = true;
  }
  return true;
}

// Reads whole little-endian words from bytes at offset into words; a word
// the bytes do not hold completely keeps its value.
template <std::size_t N>
void ReadWords(std::string_view bytes, std::size_t offset, std::array<std::int32_t, N>& words) {
  for (std::size_t k = 0; k < N; ++k) {
    const std::size_t at = offset + 4 * k;
    if (at + 4 > bytes.size()) return;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    words[k] = static_cast<std::int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
  }
}

template <std::size_t N>
void AppendWords(std::string& out, const std::array<std::int32_t, N>& words) {
  for (std::int32_t word : words) {
    const auto value = static_cast<std::uint32_t>(word);
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
  }
}

void CutHistory(StringList& list) {
  if (list.size() > static_cast<std::size_t>(kHistoryLimit)) list.resize(kHistoryLimit);
}

}  // namespace

OptionBlock& OptionBlockOf(AppSettings& settings, OptionBlockKind kind) {
  switch (kind) {
    case OptionBlockKind::Cross: return settings.CrossOptions;
    case OptionBlockKind::CrossTbl: return settings.CrossTblOptions;
    case OptionBlockKind::EvalDisp: return settings.EvalDispOptions;
    case OptionBlockKind::PickUp: break;
  }
  return settings.PickUpOptions;
}

void AppSettings::SetStartupValues() {
  BothCopies(ColumnOrder, IdentityOrder());
  BothCopies(CrossOptions, StartupCrossOptions());
  BothCopies(CrossTblOptions, StartupCrossTblOptions());
  BothCopies(EvalDispOptions, StartupEvalDispOptions());
  BothCopies(PickUpOptions, StartupPickUpOptions());
  PrintMargins.fill(kMarginDefault);
  SearchHistory.clear();
  for (auto& history : HorseHistory) history.clear();
}

bool ReadSettings(AppSettings& settings, std::istream& in) {
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  bool whole = !in.bad() && bytes.size() >= kListsOffset;
  ReadWords(bytes, 0, settings.ColumnOrder.Saved);
  ReadWords(bytes, 128, settings.CrossOptions.Saved);
  ReadWords(bytes, 208, settings.CrossTblOptions.Saved);
  ReadWords(bytes, 288, settings.EvalDispOptions.Saved);
  ReadWords(bytes, 368, settings.PrintMargins);
  ReadWords(bytes, 384, settings.PickUpOptions.Saved);

  // The grids index their items with the order: anything but an
  // arrangement of the twelve items falls back to the natural order.
  if (!ShowsEveryItemOnce(settings.ColumnOrder.Saved)) {
    settings.ColumnOrder.Saved = IdentityOrder();
    whole = false;
  }
  // A margin outside 0..40 would make a negative print area; like the
  // margins dialog, fall back to 4 for all four.
  if (std::any_of(settings.PrintMargins.begin(), settings.PrintMargins.end(),
                  [](std::int32_t m) { return m < 0 || m > kMarginMaximum; })) {
    settings.PrintMargins.fill(kMarginDefault);
    whole = false;
  }
  settings.ColumnOrder.Working = settings.ColumnOrder.Saved;
  settings.CrossOptions.Working = settings.CrossOptions.Saved;
  settings.CrossTblOptions.Working = settings.CrossTblOptions.Saved;
  settings.EvalDispOptions.Working = settings.EvalDispOptions.Saved;
  settings.PickUpOptions.Working = settings.PickUpOptions.Saved;

  settings.SearchHistory.clear();
  for (auto& history : settings.HorseHistory) history.clear();
  if (bytes.size() > kListsOffset) {
    // A list that stops early leaves the next one's start unknown: the
    // lists after it are not read.
    std::istringstream lists(bytes.substr(kListsOffset));
    bool listsWhole = ReadStringList(settings.SearchHistory, lists);
    for (auto& history : settings.HorseHistory) {
      if (!listsWhole) break;
      listsWhole = ReadStringList(history, lists);
    }
    whole = whole && listsWhole;
  } else {
    whole = false;
  }
  CutHistory(settings.SearchHistory);
  // Written for the file's sake, but only the search history lasts.
  for (auto& history : settings.HorseHistory) history.clear();
  return whole;
}

std::string SettingsBytes(const AppSettings& settings) {
  std::string out;
  AppendWords(out, settings.ColumnOrder.Saved);
  AppendWords(out, settings.CrossOptions.Saved);
  AppendWords(out, settings.CrossTblOptions.Saved);
  AppendWords(out, settings.EvalDispOptions.Saved);
  AppendWords(out, settings.PrintMargins);
  AppendWords(out, settings.PickUpOptions.Saved);
  std::ostringstream lists;
  WriteStringList(settings.SearchHistory, lists);
  for (const auto& history : settings.HorseHistory) WriteStringList(history, lists);
  out += lists.str();
  return out;
}

bool ReadSettingsFile(AppSettings& settings, const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / kSettingsFileName;
  std::error_code error;
  const auto status = std::filesystem::symlink_status(file, error);
  if (error || !std::filesystem::exists(status)) return true;  // a first run
  std::ifstream in(file, std::ios::binary);
  // Not a file, or not readable: nothing of it is used.
  return std::filesystem::is_regular_file(file, error) && in && ReadSettings(settings, in);
}

SettingsLoad LoadSettingsFile(AppSettings& settings, const std::filesystem::path& folder) {
  SettingsLoad load;
  load.damaged = !ReadSettingsFile(settings, folder);
  if (load.damaged) {
    std::error_code error;
    // An older damaged file gives way, whatever its kind: a rename could
    // not put a folder over a file or a file over a folder.
    const std::filesystem::path aside = folder / kDamagedSettingsFileName;
    std::filesystem::remove_all(aside, error);
    std::filesystem::rename(folder / kSettingsFileName, aside, error);
    if (!error) load.keptAside = aside;
  }
  return load;
}

bool SaveSettingsFile(const AppSettings& settings, const std::filesystem::path& folder, std::string& error) {
  return ReplaceFile(folder / kSettingsFileName, SettingsBytes(settings), error);
}

void AddToHistory(StringList& history, const std::string& text, std::int32_t object) {
  const std::string kept(CutToBytes(text, kMaxStringListText));
  history.erase(std::remove_if(history.begin(), history.end(),
                               [&](const StringListItem& item) { return EqualsIgnoringCase(item.text, kept); }),
                history.end());
  history.insert(history.begin(), StringListItem{kept, object});
  CutHistory(history);
}

void AddHorseToHistory(StringList& history, const std::string& name, std::int32_t id) {
  const int at = HistoryIndexOf(history, id);
  if (at >= 0) history.erase(history.begin() + at);
  history.insert(history.begin(), StringListItem{std::string(CutToBytes(name, kMaxStringListText)), id});
  CutHistory(history);
}

int HistoryIndexOf(const StringList& history, std::int32_t id) {
  const auto found = std::find_if(history.begin(), history.end(), [&](const StringListItem& item) { return item.object == id; });
  return found == history.end() ? -1 : static_cast<int>(found - history.begin());
}

}  // namespace platform::gui
