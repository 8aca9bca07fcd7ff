// Fuzz target for the settings file reader: any bytes given as "VXDB.dat"
// are read into settings the windows can use (a column order that shows
// every item once, margins from 0 to 40, at most 20 search texts, no horse
// history), and what the close would write reads back whole and unchanged.
// Anything else (a crash, a sanitizer report, a broken promise) is a finding.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/gui/app_settings.h"

namespace {

using platform::gui::AppSettings;

void Require(bool promise) {
  if (!promise) std::abort();
}

void CheckUsable(const AppSettings& settings) {
  for (const auto* order : {&settings.ColumnOrder.Saved, &settings.ColumnOrder.Working}) {
    std::array<bool, platform::gui::kColumnItemCount> seen{};
    for (int k = 0; k < platform::gui::kColumnItemCount; ++k) {
      const std::int32_t item = (*order)[static_cast<std::size_t>(k)];
      Require(item >= 0 && item < platform::gui::kColumnItemCount && !seen[static_cast<std::size_t>(item)]);
      seen[static_cast<std::size_t>(item)] = true;
    }
  }
  Require(std::all_of(settings.PrintMargins.begin(), settings.PrintMargins.end(),
                      [](std::int32_t m) { return m >= 0 && m <= platform::gui::kMarginMaximum; }));
  Require(settings.SearchHistory.size() <= static_cast<std::size_t>(platform::gui::kHistoryLimit));
  for (const auto& item : settings.SearchHistory) Require(item.text.size() <= platform::kMaxStringListText);
  for (const auto& history : settings.HorseHistory) Require(history.empty());
  Require(settings.CrossOptions.Working == settings.CrossOptions.Saved);
  Require(settings.PickUpOptions.Working == settings.PickUpOptions.Saved);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  AppSettings settings;
  settings.SetStartupValues();
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  platform::gui::ReadSettings(settings, in);
  CheckUsable(settings);

  const std::string written = platform::gui::SettingsBytes(settings);
  AppSettings back;
  back.SetStartupValues();
  std::istringstream again(written);
  Require(platform::gui::ReadSettings(back, again));
  CheckUsable(back);
  Require(platform::gui::SettingsBytes(back) == written);
  return 0;
}
