// table_dump: prints a Paradox table's field names and rows as CSV in UTF-8,
// in the form the expected files of the table tests use, so that a table
// can be compared with one by diff.
//
//   table_dump [--encoding NAME] PATH/TO/TABLE.DB
//
// The text is decoded with the code page of the table's header unless
// --encoding gives an iconv name (for tables whose header is wrong).
#include <filesystem>
#include <iostream>
#include <string>

#include "platform/file_size_limit.h"
#include "platform/paradox_dump.h"
#include "platform/standard_output.h"

int main(int argc, char** argv) {
  platform::LetWritesPastTheFileSizeLimitFail();
  std::string encoding;
  std::filesystem::path path;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument == "--encoding" && i + 1 < argc) {
      encoding = argv[++i];
    } else if (path.empty() && !argument.starts_with("--")) {
      path = argument;
    } else {
      path.clear();
      break;
    }
  }
  if (path.empty()) {
    std::cerr << "usage: table_dump [--encoding NAME] TABLE.DB\n";
    return 2;
  }
  platform::StandardOutput out;
  try {
    auto table = platform::paradox::Table::Open(path.has_parent_path() ? path.parent_path() : ".",
                                                path.filename().string());
    platform::paradox::DumpCsv(*table, out.Stream(), encoding);
  } catch (const std::exception& error) {
    std::cerr << "table_dump: " << error.what() << '\n';
    return 1;
  }
  return out.Finish("table_dump") ? 0 : 1;
}
