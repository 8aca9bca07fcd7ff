// Reading and looking up "SD_Data.csv" (see chef_de_race_list.h).
#include "views/colours/chef_de_race_list.h"

#include <cstdio>
#include <memory>

#include "platform/text.h"

namespace views {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// The whole file; false when it cannot be opened or read (a folder of that
// name, an I/O error). A read failure half-way counts as unreadable, so the
// list never holds a part of the file.
bool ReadWholeFile(const std::filesystem::path& file, std::string& contents) {
  std::unique_ptr<std::FILE, FileCloser> in(std::fopen(file.c_str(), "rb"));
  if (!in) return false;
  char buffer[65536];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, in.get())) > 0) contents.append(buffer, got);
  return !std::ferror(in.get());
}

}  // namespace

bool HasDosageCategory(std::string_view categoryText, int category) {
  return categoryText.find(kDosageTags[static_cast<std::size_t>(category)]) != std::string_view::npos;
}

std::vector<ChefDeRaceEntry> ParseChefDeRaceList(std::string_view contents) {
  std::vector<ChefDeRaceEntry> entries;
  std::size_t start = 0;
  while (start < contents.size()) {
    std::size_t end = contents.find('\n', start);
    end = end == std::string_view::npos ? contents.size() : end + 1;
    const std::string_view line = contents.substr(start, end - start);
    start = end;
    const std::size_t firstComma = line.find(',');
    if (firstComma == std::string_view::npos) continue;
    const std::size_t secondComma = line.find(',', firstComma + 1);
    if (secondComma == std::string_view::npos) continue;
    const int horseId = platform::LeadingInt(line);
    if (horseId == 0) continue;
    entries.push_back({horseId, std::string(line.substr(secondComma + 1))});
  }
  return entries;
}

ChefDeRaceList::ChefDeRaceList(std::filesystem::path file, ChefDeRaceNotifier& notifier)
    : file_(std::move(file)), notifier_(&notifier) {}

ChefDeRaceList::ChefDeRaceList(std::string_view contents) : loaded_(true), entries_(ParseChefDeRaceList(contents)) {
  Index();
}

ChefDeRaceList ChefDeRaceList::FromContents(std::string_view contents) { return ChefDeRaceList(contents); }

void ChefDeRaceList::Index() const {
  firstEntry_.reserve(entries_.size());
  for (std::size_t i = 0; i < entries_.size(); ++i) firstEntry_.emplace(entries_[i].HorseId, i);
}

void ChefDeRaceList::LoadOnce() const {
  if (loaded_) return;
  // Marked first: the message box lets paint events through, and a page
  // they redraw must find the list settled, not read the file again.
  loaded_ = true;
  std::string contents;
  if (!ReadWholeFile(file_, contents)) {
    notifier_->ShowMessage(platform::Sjis(kCannotOpenChefDeRaceList));
    return;
  }
  entries_ = ParseChefDeRaceList(contents);
  Index();
}

const std::string& ChefDeRaceList::Lookup(std::int32_t horseId) const {
  static const std::string kNone;
  LoadOnce();
  if (horseId == 0) return kNone;
  const auto found = firstEntry_.find(horseId);
  return found == firstEntry_.end() ? kNone : entries_[found->second].Categories;
}

const std::vector<ChefDeRaceEntry>& ChefDeRaceList::Entries() const {
  LoadOnce();
  return entries_;
}

}  // namespace views
