// Speed of the Paradox reader on a table of 300,000 horses: open, walk in
// key order reading every field, look every horse up by ID; and pxlib
// reading the same table record by record, for comparison. The table is the
// "PAR.db" of the folder in MAREBOOK_SAMPLE_DIR when that is set (the other
// four tables there are opened too), else one made here with the same
// columns.
//
//   platform_benchmarks --benchmark_filter=Paradox
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/paradox_table.h"
#include "platform/text.h"

#if MAREBOOK_HAVE_PXLIB
extern "C" {  // pxlib's header has no C++ guard of its own
#include <paradox.h>
}
#endif

namespace {

namespace fs = std::filesystem;
using platform::paradox::Field;
using platform::paradox::FieldType;
using platform::paradox::Table;
using platform::paradox::Value;

constexpr int kHorses = 300000;

// A folder holding "PAR.db" of kHorses horses, made once per run.
class HorseFolder {
 public:
  HorseFolder() {
    if (const char* sample = std::getenv("MAREBOOK_SAMPLE_DIR"); sample != nullptr && *sample != '\0') {
      path_ = sample;
      return;
    }
    path_ = fs::temp_directory_path() / ("paradox-bench-" + std::to_string(::getpid()));
    fs::create_directories(path_);
    made_ = true;
    const std::vector<Field> fields = {{"ID", FieldType::Alpha, 6},           {"NAME", FieldType::Alpha, 40},
                                       {"SEINEN", FieldType::Alpha, 4},       {"SEIBETSU", FieldType::Alpha, 2},
                                       {"CROSSMARK_FILE", FieldType::Alpha, 6}, {"CODE_DATA", FieldType::Alpha, 6},
                                       {"CODE_FATHER1", FieldType::Alpha, 6}, {"CODE_MOTHER1", FieldType::Alpha, 6}};
    const std::string stem = platform::Sjis("ルーラー");
    const std::string male = platform::Sjis("牡");
    std::vector<std::vector<Value>> rows;
    rows.reserve(kHorses);
    for (int id = 1; id <= kHorses; ++id) {
      rows.push_back({platform::IdText(id), stem + std::to_string(id), std::to_string(1700 + id % 325), male, Value{},
                      Value{}, platform::IdText(id / 3), platform::IdText(id / 2 + 1)});
    }
    Table::Create(path_, "PAR.db", fields, 1, rows);
  }
  ~HorseFolder() {
    if (made_) {
      std::error_code ignored;
      fs::remove_all(path_, ignored);
    }
  }
  HorseFolder(const HorseFolder&) = delete;
  HorseFolder& operator=(const HorseFolder&) = delete;
  const fs::path& Path() const { return path_; }
  bool IsSample() const { return !made_; }

 private:
  fs::path path_;
  bool made_ = false;
};

// Resident memory of the process, in KB, from /proc/self/status: "RssAnon"
// is the heap and other private memory, "RssFile" the mapped table pages
// (page cache, shared and dropped under pressure).
double StatusKilobytes(const std::string& key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(key + ":", 0) == 0) return std::strtod(line.c_str() + key.size() + 1, nullptr);
  }
  return 0;
}

const HorseFolder& Horses() {
  static HorseFolder folder;
  return folder;
}

void BM_ParadoxOpen(benchmark::State& state) {
  for (auto _ : state) {
    auto table = Table::Open(Horses().Path(), "PAR.db");
    benchmark::DoNotOptimize(table->RowCount());
  }
}
BENCHMARK(BM_ParadoxOpen)->Unit(benchmark::kMillisecond);

void BM_ParadoxOpenFiveTables(benchmark::State& state) {
  if (!Horses().IsSample()) {
    state.SkipWithError("set MAREBOOK_SAMPLE_DIR to a sample program folder");
    return;
  }
  for (auto _ : state) {
    std::vector<std::unique_ptr<Table>> tables;
    for (const char* name : {"PAR.db", "QPDATA.db", "NewData.db", "PAR2.db", "QPDATA2.db"}) {
      tables.push_back(Table::Open(Horses().Path(), name));
    }
    state.counters["private_kb"] = StatusKilobytes("RssAnon");  // the whole process's
    state.counters["mapped_kb"] = StatusKilobytes("RssFile");
  }
}
BENCHMARK(BM_ParadoxOpenFiveTables)->Unit(benchmark::kMillisecond);

// Opens the table and reads every field of every row as text.
void BM_ParadoxOpenAndWalk(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto table = Table::Open(Horses().Path(), "PAR.db");
    const int fields = static_cast<int>(table->Fields().size());
    for (std::size_t i = 0; i < table->RowCount(); ++i) {
      auto row = table->RowAt(i);
      for (int field = 0; field < fields; ++field) bytes += row.Text(field).size();
    }
    state.counters["rows"] = static_cast<double>(table->RowCount());
  }
  benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_ParadoxOpenAndWalk)->Unit(benchmark::kMillisecond);

// Every horse by its ID on an open table (the first search also builds
// nothing: keyed tables are searched in place).
void BM_ParadoxFindEveryHorse(benchmark::State& state) {
  auto table = Table::Open(Horses().Path(), "PAR.db");
  std::vector<std::string> ids;
  for (std::size_t i = 0; i < table->RowCount(); ++i) ids.push_back(table->RowAt(i).Text(0));
  std::size_t found = 0;
  for (auto _ : state) {
    for (const auto& id : ids) found += table->Find(id).has_value();
  }
  state.counters["lookups"] = static_cast<double>(ids.size());
  if (found % ids.size() != 0) state.SkipWithError("a horse was not found");
}
BENCHMARK(BM_ParadoxFindEveryHorse)->Unit(benchmark::kMillisecond);

#if MAREBOOK_HAVE_PXLIB
// pxlib opening the same table and fetching every record.
void BM_PxlibOpenAndWalk(benchmark::State& state) {
  PX_boot();
  const std::string path = (Horses().Path() / "PAR.db").string();
  for (auto _ : state) {
    pxdoc_t* doc = PX_new();
    if (PX_open_file(doc, path.c_str()) != 0) {
      state.SkipWithError("pxlib cannot open the table");
      PX_delete(doc);
      break;
    }
    const int records = PX_get_num_records(doc);
    std::vector<char> record(static_cast<std::size_t>(doc->px_head->px_recordsize));
    for (int i = 0; i < records; ++i) benchmark::DoNotOptimize(PX_get_record(doc, i, record.data()));
    state.counters["rows"] = records;
    PX_close(doc);
    PX_delete(doc);
  }
  PX_shutdown();
}
BENCHMARK(BM_PxlibOpenAndWalk)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
