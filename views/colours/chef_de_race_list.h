// The chef-de-race list "SD_Data.csv": the horses that the Dosage method
// counts, each with the text naming its categories. The Dosage profile and
// the chef-de-race cell colours both look horses up in it.
//
// The file lies in the program's folder, Shift-JIS, one horse per line:
// the horse ID as a decimal number at the line's start, a comma, a field we
// do not use, a comma, and the category text -- everything after the second
// comma, the line end included. The categories are named by the tags "sp",
// "ml", "md", "cl" and "lo", found anywhere in the text, so their order and
// separators do not matter.
//
// One list serves every window for the whole run: it is read on the first
// look-up and kept, so a changed file is seen at the next start. A file
// that cannot be read is reported once, and the list stays empty for the
// run.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace views {

inline constexpr const char* kChefDeRaceFileName = "SD_Data.csv";
// Shown when the file cannot be read (UTF-8 here; shown as CP932).
inline constexpr const char* kCannotOpenChefDeRaceList = "SD_Data.csv ファイルが開けません。";

// The five Dosage categories, always in this order: Sp, Ml, Md, Cl, Lo.
inline constexpr int kDosageCategoryCount = 5;
inline constexpr std::array<std::string_view, kDosageCategoryCount> kDosageTags = {"sp", "ml", "md", "cl", "lo"};

// Whether a category text names category (0 to 4): a plain, case-sensitive
// search for its tag over the bytes of the text.
bool HasDosageCategory(std::string_view categoryText, int category);

// How the list tells the user that the file cannot be read; the program
// shows the text in a message box.
class ChefDeRaceNotifier {
 public:
  virtual ~ChefDeRaceNotifier() = default;
  virtual void ShowMessage(const std::string& text) = 0;  // CP932
};

struct ChefDeRaceEntry {
  std::int32_t HorseId = 0;
  std::string Categories;  // CP932, line end included
};

// The lines of the file's contents that name a horse, in file order. A line
// counts when its leading number (blanks and a sign allowed before the
// digits, as atoi reads it) is not 0 and a second comma follows its first.
// Lines are whole however long; the last may lack its line end.
std::vector<ChefDeRaceEntry> ParseChefDeRaceList(std::string_view contents);

class ChefDeRaceList {
 public:
  // The list of the file, read on the first look-up; notifier (which must
  // outlive the list) hears of a file that cannot be read.
  ChefDeRaceList(std::filesystem::path file, ChefDeRaceNotifier& notifier);
  // A list made at once from a file's contents (tests and tools).
  static ChefDeRaceList FromContents(std::string_view contents);

  ChefDeRaceList(const ChefDeRaceList&) = delete;
  ChefDeRaceList& operator=(const ChefDeRaceList&) = delete;

  // The category text of the horse's first line in the file; empty when
  // the horse is not listed, and always for horse 0.
  const std::string& Lookup(std::int32_t horseId) const;

  // The kept lines in file order.
  const std::vector<ChefDeRaceEntry>& Entries() const;

 private:
  explicit ChefDeRaceList(std::string_view contents);
  void LoadOnce() const;
  void Index() const;

  std::filesystem::path file_;
  ChefDeRaceNotifier* notifier_ = nullptr;
  // Loading on the first look-up is not a change anyone sees: look-ups are
  // const, the list is read at most once.
  mutable bool loaded_ = false;
  mutable std::vector<ChefDeRaceEntry> entries_;
  // Horse ID -> index of its first entry, so a page's hundred and more
  // look-ups do not each walk the list.
  mutable std::unordered_map<std::int32_t, std::size_t> firstEntry_;
};

}  // namespace views
