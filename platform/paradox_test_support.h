// Helpers shared by the Paradox table tests: a scratch folder removed at the
// end of each test, the shapes of the program's tables, and file byte access.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/paradox_table.h"
#include "platform/text.h"

namespace platform::paradox::testing {

class ScratchFolder {
 public:
  ScratchFolder() {
    static int counter = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("paradox-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The columns of the horse table the user keeps (the same as the shipped one).
inline std::vector<Field> HorseFields() {
  return {{"ID", FieldType::Alpha, 6},           {"NAME", FieldType::Alpha, 40},
          {"SEINEN", FieldType::Alpha, 4},       {"SEIBETSU", FieldType::Alpha, 2},
          {"CROSSMARK_FILE", FieldType::Alpha, 6}, {"CODE_DATA", FieldType::Alpha, 6},
          {"CODE_FATHER1", FieldType::Alpha, 6}, {"CODE_MOTHER1", FieldType::Alpha, 6}};
}

// A few columns of the horse data table, with its two memos.
inline std::vector<Field> DataFields() {
  return {{"ID", FieldType::Alpha, 6},
          {"NAME_SPECIAL", FieldType::Alpha, 40},
          {"CYOUKYOUSHI_1", FieldType::Alpha, 32},
          {"COMMENT_3GYOU", FieldType::Memo, 11 + 10},
          {"COMMENT_SYOUSAI", FieldType::Memo, 1 + 10}};
}

}  // namespace platform::paradox::testing
