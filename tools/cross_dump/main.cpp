// cross_dump FOLDER [ID ...]
//
// Opens the horse tables of a program folder, builds the pedigree of each
// horse named (every horse of "PAR.db" and "PAR2.db" when none is) and
// prints one JSON line per horse:
//
//   {"id": 123, "count": 4, "firstGapCrossNo": 2,
//    "entries": [[CrossNo, Generation, Position, HorseId], ...],
//    "MainCount": 2, "CrossNoEnd": 3, "Influence": [..], "BlockRank": [..]}
//
// "entries" are the cross occurrences in the order the pedigree cache holds
// them; the rest are the fields of the horse's cross analysis.
#include <cstdio>
#include <string>
#include <vector>

#include "database/cross_table.h"
#include "database/db_form.h"
#include "platform/file_size_limit.h"
#include "platform/text.h"
#include "tools/horse_dump/horse_dump.h"

namespace {

template <typename Numbers>
void PrintList(std::string& out, const Numbers& numbers) {
  out += '[';
  bool first = true;
  for (auto n : numbers) {
    if (!first) out += ", ";
    out += std::to_string(n);
    first = false;
  }
  out += ']';
}

std::string DumpLine(database::TDbF& db, int id) {
  db.BuildPedigree(id);
  const database::PedigreeCache& cache = db.GetPedigreeCache();
  const database::TCrossTbl table(db, platform::IdText(id));
  std::string out = "{\"id\": " + std::to_string(id) + ", \"count\": " + std::to_string(cache.Count) +
                    ", \"firstGapCrossNo\": " + std::to_string(cache.FirstGapCrossNo) + ", \"entries\": [";
  for (int i = 0; i < cache.Count; ++i) {
    const database::PedigreeEntry& e = cache.Occurrences[static_cast<std::size_t>(i)];
    if (i > 0) out += ", ";
    PrintList(out, std::vector<int>{e.CrossNo, e.Generation, e.Position, e.HorseId});
  }
  out += "], \"MainCount\": " + std::to_string(table.MainCount) +
         ", \"CrossNoEnd\": " + std::to_string(table.CrossNoEnd) + ", \"Influence\": ";
  PrintList(out, table.Influence);
  out += ", \"BlockRank\": ";
  PrintList(out, table.BlockRank);
  out += '}';
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  platform::LetWritesPastTheFileSizeLimitFail();
  return tools::RunHorseDump("cross_dump", argc, argv, [](const std::filesystem::path&, database::TDbF& db) {
    return [&db](int id) { return DumpLine(db, id); };
  });
}
