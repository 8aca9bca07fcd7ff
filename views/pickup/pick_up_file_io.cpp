// Reading a ".spl" file from its path and writing one into place (see
// pick_up_file.h).
#include <fstream>
#include <iterator>
#include <system_error>

#include "views/pickup/pick_up_file.h"

namespace views {

PickUpRead ReadPickUpFile(const std::filesystem::path& path, PickUpFileContents& contents) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return PickUpRead::CannotOpen;
  std::ifstream in(path, std::ios::binary);
  if (!in) return PickUpRead::CannotOpen;
  // The header first: a file of another kind chosen by mistake is refused
  // without being read whole.
  std::string bytes(kPickUpHeaderSize, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  if (in.bad()) return PickUpRead::CannotOpen;
  PickUpFileContents header;
  if (bytes.size() < kPickUpHeaderSize || ParsePickUpFile(bytes, header) == PickUpParse::WrongTag) {
    return PickUpRead::BadFormat;
  }
  bytes.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) return PickUpRead::CannotOpen;
  return ParsePickUpFile(bytes, contents) == PickUpParse::Ok ? PickUpRead::Ok : PickUpRead::BadFormat;
}

platform::gui::SaveOutcome WritePickUpFile(const std::filesystem::path& path, const platform::StringList& entries,
                                           std::string_view title, int& error, std::size_t writeLimit) {
  return platform::gui::SaveChosenFile(path, PickUpFileBytes(entries, title), error, writeLimit);
}

}  // namespace views
