// The horse dump tools' command line and loop (see horse_dump.h).
#include "tools/horse_dump/horse_dump.h"

#include <iostream>
#include <unordered_set>
#include <vector>

#include "platform/message_text.h"
#include "platform/standard_output.h"
#include "platform/text.h"

namespace tools {

void PrintMessage(const std::string& text) { std::cerr << platform::MessageToUtf8(text) << '\n'; }

int RunHorseDump(std::string_view tool, int argc, char** argv, const PrepareHorseLines& prepare) {
  if (argc < 2) {
    std::cerr << "usage: " << tool << " FOLDER [ID ...]\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::vector<int> ids;
  for (int i = 2; i < argc; ++i) {
    const int id = platform::ParseIntOr(argv[i], -1);
    if (id < 0) {
      std::cerr << tool << ": not a horse ID: " << argv[i] << '\n';
      return 2;
    }
    ids.push_back(id);
  }
  StderrNotifier notifier;
  platform::StandardOutput out;
  try {
    database::TDbF db(folder, notifier);
    const HorseLine line = prepare(folder, db);
    if (ids.empty()) {
      // Every horse once: a horse a damaged or merged folder has in both
      // tables is the shipped one, which the program finds first.
      std::vector<int> all;
      db.GetAllIds(all, false);
      db.GetAllIds(all, true);
      std::unordered_set<int> seen;
      for (int id : all) {
        if (seen.insert(id).second) ids.push_back(id);
      }
    }
    for (int id : ids) {
      if (!(out.Stream() << line(id) << '\n')) break;  // said below
    }
  } catch (const std::exception& error) {
    std::cerr << tool << ": " << error.what() << '\n';
    return 1;
  }
  return out.Finish(tool) ? 0 : 1;
}

}  // namespace tools
