// Whole files for the tools; see whole_file.h.
#include "platform/whole_file.h"

#include <string>
#include <system_error>

#include "platform/side_file.h"

namespace platform {

void WriteWholeFile(const std::filesystem::path& target, std::string_view bytes) {
  SideFile side;
  int error = 0;
  // The steps run in order and stop at the first failure, whose errno is left in error and becomes
  // the exception's code.
  if (!side.Create(target, error) || !side.Write(bytes, error) || !side.Commit(error)) {
    throw std::system_error(error, std::generic_category(), target.string() + ": cannot write");
  }
}

}  // namespace platform
