// What reading a script value costs as the value grows, from 1 KB to 1 MB:
// the three expansions on texts of unresolved and resolved references, and a
// whole EXIST procedure (key read, expansions, item by item) over a list of
// files. Each should grow in step with the value's length. Also the symbol
// table of a script whose symbols double one another, held to its bounds.
//
//   updater_benchmarks --benchmark_filter='Expand|Collapse|List'
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "updater/proc_list.h"
#include "updater/script.h"
#include "updater/symbols.h"

namespace updater {
namespace {

// Copies of unit up to about bytes long.
std::string Repeated(const std::string& unit, std::int64_t bytes) {
  std::string text;
  text.reserve(static_cast<std::size_t>(bytes) + unit.size());
  while (static_cast<std::int64_t>(text.size()) < bytes) text += unit;
  return text;
}

void ExpandEach(benchmark::State& state, const std::string& text, bool (*expand)(TextString&)) {
  gSymbolTable.entries = {{"<Src>", "/opt/marebook/update"}, {"<Data>", "<Src>/data/"}};
  for (auto _ : state) {
    TextString value(text);
    expand(value);
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
  gSymbolTable.entries.clear();
}

void BM_ExpandUnknownAngles(benchmark::State& state) {
  ExpandEach(state, Repeated("<x> ", state.range(0)), ExpandAngleSymbols);
}
void BM_ExpandKnownAngles(benchmark::State& state) {
  ExpandEach(state, Repeated("<Data>file.dat,", state.range(0)), ExpandAngleSymbols);
}
void BM_ExpandUnknownBraces(benchmark::State& state) {
  ExpandEach(state, Repeated("{a}", state.range(0)), ExpandAppPathRefs);
}
void BM_CollapseDotDot(benchmark::State& state) {
  ExpandEach(state, Repeated("/opt/a/./b//../c.dat,", state.range(0)), CollapseDotDot);
}

// A scratch folder that the updater's program and script are taken to lie
// in, the script holding text; empty (and the benchmark skipped) when none
// can be made.
std::filesystem::path ScriptFolder(benchmark::State& state, const std::string& text) {
  char folder[] = "/tmp/updater-bench-XXXXXX";
  if (::mkdtemp(folder) == nullptr) {
    state.SkipWithError("no scratch folder");
    return {};
  }
  const std::filesystem::path root(folder);
  std::ofstream(root / "updater.ini") << text;
  gAppContext.programPath = (root / "updater").string();
  gAppContext.scriptPath = (root / "updater.ini").string();
  return root;
}

// An EXIST procedure whose FILE lists one existing file again and again.
void BM_ListOfFiles(benchmark::State& state) {
  const std::string list = Repeated("<Src>/f.dat, ", state.range(0));
  const std::filesystem::path root =
      ScriptFolder(state, "[UPDATER]\nNAME=\nPROC=E\n[E]\nMODE=EXIST\nFILE=" + list + "f.dat\n");
  if (root.empty()) return;
  std::ofstream(root / "f.dat") << "x";
  InitSymbols();
  for (auto _ : state) {
    ProcList* procedures = BuildProcList("E", 1);
    if (procedures == nullptr || !RunProcList(procedures)) state.SkipWithError("the list did not run");
    FreeAllProcLists();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(list.size()));
  gSymbolTable.entries.clear();
  std::filesystem::remove_all(root);
}

// The symbol table of a script whose DEFINE lines each double the one
// before, forty times: the bound on one expansion keeps it to megabytes.
void BM_DoublingSymbols(benchmark::State& state) {
  std::string define = "[DEFINE]\n<S0>=xxxxxxxx\n";
  for (int i = 1; i <= 40; ++i) {
    const std::string before = "<S" + std::to_string(i - 1) + ">";
    define += "<S" + std::to_string(i) + ">=" + before + before + "\n";
  }
  const std::filesystem::path root = ScriptFolder(state, define);
  if (root.empty()) return;
  for (auto _ : state) {
    InitSymbols();
    benchmark::DoNotOptimize(gSymbolTable.entries.data());
  }
  gSymbolTable.entries.clear();
  std::filesystem::remove_all(root);
}

constexpr std::int64_t kKilobyte = 1 << 10;
constexpr std::int64_t kMegabyte = 1 << 20;

BENCHMARK(BM_ExpandUnknownAngles)->RangeMultiplier(4)->Range(kKilobyte, kMegabyte)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandKnownAngles)->RangeMultiplier(4)->Range(kKilobyte, kMegabyte)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandUnknownBraces)->RangeMultiplier(4)->Range(kKilobyte, kMegabyte)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollapseDotDot)->RangeMultiplier(4)->Range(kKilobyte, kMegabyte)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DoublingSymbols)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListOfFiles)->RangeMultiplier(4)->Range(kKilobyte, kMegabyte)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace updater
