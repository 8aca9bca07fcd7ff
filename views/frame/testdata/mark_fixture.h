// Test fixtures for the marks: a throw-away "Mark" folder written with the
// sample marks' BMP writer, and a real cross analysis whose crosses a test
// sets by hand, so each case of the mark rules fits in a few lines.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "database/cross_table.h"
#include "engine/testdata/pedigree_folder.h"
#include "platform/canvas.h"
#include "sample/data/sample_marks.h"
#include "views/frame/mark_list.h"

namespace views::testing {

class RecordedMessages : public MarkMessages {
 public:
  void ShowMessage(const std::string& text) override { shown.push_back(text); }
  std::vector<std::string> shown;
};

class MarkFolder {
 public:
  MarkFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "marebook-marks-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~MarkFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  MarkFolder(const MarkFolder&) = delete;
  MarkFolder& operator=(const MarkFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path File(const std::string& name) const { return path_ / name; }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ / name, std::ios::binary | std::ios::trunc) << bytes;
  }
  // A picture as a BMP file (1 bit when it has two colours at most).
  void Write(const std::string& name, const platform::Bitmap& picture, int bits = 1) const {
    Write(name, sample_data::BmpBytes(picture, bits));
  }
  // The generic marks Temp0001 to Temp<count>, each a different picture.
  void WriteGeneric(int count) const {
    for (int number = 1; number <= count; ++number) Write(GenericName(number), sample_data::GenericMarkPicture(number));
  }
  static std::string GenericName(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "Temp%04d.bmp", number);
    return name;
  }

 private:
  std::filesystem::path path_;
};

// A cross analysis of a small real pedigree whose cross fields are then
// set by hand: crossNoEnd entries, main crosses 1 to firstGap - 1, and the
// main-cross occurrences as (cross number, horse ID).
class HandCrosses {
 public:
  HandCrosses() : pedigree_({{100, 10, 11}, {10, 1, 2}, {11, 3, 4}}), table_(pedigree_.Build(100)) {}

  database::TCrossTbl& Set(int firstGapCrossNo, int crossNoEnd, const std::vector<std::pair<int, int>>& occurrences) {
    table_->FirstGapCrossNo = firstGapCrossNo;
    table_->CrossNoEnd = crossNoEnd;
    table_->MainCount = static_cast<int>(occurrences.size());
    for (std::size_t i = 0; i < occurrences.size(); ++i) {
      table_->Entries[i] = {occurrences[i].first, 3, static_cast<int>(i), 0, occurrences[i].second};
    }
    return *table_;
  }

 private:
  ruletest::PedigreeFolder pedigree_;
  std::unique_ptr<database::TCrossTbl> table_;
};

// A 16 × 16 white picture with the given pixels black.
inline platform::Bitmap MarkWithBlack(const std::vector<platform::Point>& black, int width = 16, int height = 16) {
  platform::Bitmap picture(width, height, platform::kWhite);
  for (const platform::Point& point : black) picture.SetPixel(point.x, point.y, platform::kBlack);
  return picture;
}

}  // namespace views::testing
