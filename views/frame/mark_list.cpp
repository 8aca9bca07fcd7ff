// LoadMarks over one listing of the "Mark" folder, and the pictures read
// on first use.
#include "views/frame/mark_list.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <system_error>

#include "database/cross_table.h"
#include "platform/dib.h"
#include "platform/text.h"

namespace views {
namespace {

const std::string kTooFewGenericMarks = platform::Sjis("汎用マークが足りません。");
// Followed by the file names (NamedFiles) and kUnreadableMarkEnd.
const std::string kUnreadableMark = platform::Sjis("マークのファイル");
const std::string kFileNameOpen = platform::Sjis("「");
const std::string kFileNameClose = platform::Sjis("」");
const std::string kFileNameJoin = platform::Sjis("、");
const std::string kFileRangeJoin = platform::Sjis("～");
const std::string kUnreadableMarkEnd = platform::Sjis("が読み込めません。");

std::string LowerAscii(std::string name) {
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

// The folder's files (not its sub-folders) by name, letter case ignored;
// a name spelled exactly as asked wins over one that differs only in case.
class FolderListing {
 public:
  explicit FolderListing(const std::filesystem::path& folder) : folder_(folder) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      std::error_code kind;
      if (it->is_directory(kind)) continue;
      const std::string name = it->path().filename().string();
      exact_.emplace(name, name);
      folded_.emplace(LowerAscii(name), name);
    }
  }

  // The path of the file called name; nullopt when the folder has none.
  std::optional<std::filesystem::path> Find(const std::string& name) const {
    if (exact_.count(name) != 0) return folder_ / name;
    const auto found = folded_.find(LowerAscii(name));
    if (found == folded_.end()) return std::nullopt;
    return folder_ / found->second;
  }

 private:
  std::filesystem::path folder_;
  std::map<std::string, std::string> exact_;
  std::map<std::string, std::string> folded_;
};

std::string GenericMarkName(int number) {
  char name[32];
  std::snprintf(name, sizeof name, "Temp%04d.bmp", number);
  return name;
}

// The number of a generic mark's file ("Temp0012.bmp" gives 12, letter
// case ignored); -1 for any other name.
int GenericMarkNumber(const std::string& name) {
  const std::string lower = LowerAscii(name);
  if (lower.size() != 12 || lower.compare(0, 4, "temp") != 0 || lower.compare(8, 4, ".bmp") != 0) return -1;
  int number = 0;
  for (std::size_t i = 4; i < 8; ++i) {
    if (lower[i] < '0' || lower[i] > '9') return -1;
    number = number * 10 + (lower[i] - '0');
  }
  return number;
}

// The files as the message names them: the generic marks in number order,
// three or more of consecutive numbers as the first and the last of them
// (a folder of generic marks the program cannot read shows as one run),
// then the others in the order they were tried.
std::string NamedFiles(const std::vector<std::string>& files) {
  std::vector<std::pair<int, std::string>> generic;
  std::vector<std::string> parts;
  for (const std::string& file : files) {
    const int number = GenericMarkNumber(file);
    if (number >= 0) generic.emplace_back(number, file);
  }
  std::sort(generic.begin(), generic.end());
  auto quoted = [](const std::string& file) { return kFileNameOpen + file + kFileNameClose; };
  for (std::size_t first = 0; first < generic.size();) {
    std::size_t last = first;
    while (last + 1 < generic.size() && generic[last + 1].first == generic[last].first + 1) ++last;
    if (last - first >= 2) {
      parts.push_back(quoted(generic[first].second) + kFileRangeJoin + quoted(generic[last].second));
    } else {
      for (std::size_t i = first; i <= last; ++i) parts.push_back(quoted(generic[i].second));
    }
    first = last + 1;
  }
  for (const std::string& file : files) {
    if (GenericMarkNumber(file) < 0) parts.push_back(quoted(file));
  }
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : kFileNameJoin) + part;
  return text;
}

}  // namespace

MarkList::MarkList(std::filesystem::path folder, MarkMessages& messages)
    : folder_(std::move(folder)), messages_(messages) {}

void MarkList::Clear() {
  entries_.clear();
  firstGapCrossNo_ = 0;
  unreadable_.clear();
  reported_ = 0;
}

void MarkList::Load(const database::TCrossTbl& table) {
  Clear();
  const FolderListing listing(folder_);
  // A cross number never reaches the number of entries a table can hold.
  const int count = std::clamp(table.CrossNoEnd, 0, database::TCrossTbl::MaxEntries);
  firstGapCrossNo_ = table.FirstGapCrossNo;
  entries_.resize(static_cast<std::size_t>(count));

  // Generation-gap crosses: the one picture, entered whether it exists or
  // not (a missing one is reported when it is drawn).
  const std::filesystem::path gapMark = listing.Find(kGapMarkFileName).value_or(folder_ / kGapMarkFileName);
  for (int k = std::max(firstGapCrossNo_, 0); k < count; ++k) entries_[static_cast<std::size_t>(k)].path = gapMark;

  // Own marks, in the order of the main-cross occurrences.
  const int mainCount = std::clamp(table.MainCount, 0, static_cast<int>(table.Entries.size()));
  for (int i = 0; i < mainCount; ++i) {
    const database::PedigreeEntry& occurrence = table.Entries[static_cast<std::size_t>(i)];
    if (occurrence.CrossNo < 0 || occurrence.CrossNo >= count) continue;
    Entry& entry = entries_[static_cast<std::size_t>(occurrence.CrossNo)];
    if (!entry.path.empty()) continue;
    if (auto own = listing.Find(platform::IdText(occurrence.HorseId) + ".bmp")) entry.path = std::move(*own);
  }

  // Generic marks for every entry still without one, entry 0 included.
  int number = 1;
  for (Entry& entry : entries_) {
    if (!entry.path.empty()) continue;
    auto generic = listing.Find(GenericMarkName(number++));
    if (!generic) {
      messages_.ShowMessage(kTooFewGenericMarks);
      break;
    }
    entry.path = std::move(*generic);
  }
}

std::filesystem::path MarkList::Path(int k) const {
  if (k < 0 || k >= Count()) return {};
  return entries_[static_cast<std::size_t>(k)].path;
}

const platform::Bitmap* MarkList::Picture(int k) {
  if (k < 0 || k >= Count()) return nullptr;
  Entry& entry = entries_[static_cast<std::size_t>(k)];
  if (entry.path.empty()) return nullptr;
  if (!entry.read) {
    entry.read = true;
    entry.picture = platform::LoadBmp(entry.path);
    // Every generation-gap cross shares one file: it is named once.
    const std::string name = entry.path.filename().string();
    if (!entry.picture && std::find(unreadable_.begin(), unreadable_.end(), name) == unreadable_.end()) {
      unreadable_.push_back(name);
    }
  }
  return entry.picture ? &*entry.picture : nullptr;
}

void MarkList::ReportUnreadable() {
  if (reported_ == unreadable_.size()) return;
  // Each file the user has to mend, not only the first: a folder of
  // generic marks in a form that cannot be read loses them all at once.
  const std::vector<std::string> files(unreadable_.begin() + static_cast<std::ptrdiff_t>(reported_), unreadable_.end());
  reported_ = unreadable_.size();
  messages_.ShowMessage(kUnreadableMark + NamedFiles(files) + kUnreadableMarkEnd);
}

}  // namespace views
