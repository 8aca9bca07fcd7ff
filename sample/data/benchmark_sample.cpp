// The benchmarks' sample folder, given or generated.
#include "sample/data/benchmark_sample.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <system_error>

#include "sample/data/sample_tables.h"

namespace sample_data {

BenchmarkSample::BenchmarkSample(const std::string& name) {
  // A given folder is only borrowed: owned_ stays false, so the destructor leaves it in place.
  if (const char* given = std::getenv("MAREBOOK_SAMPLE_DIR")) {
    folder_ = given;
    return;
  }
  const char* horses = std::getenv("MAREBOOK_SAMPLE_HORSES");
  const int count = horses != nullptr ? std::atoi(horses) : 300000;
  // The process ID in the name keeps benchmark runs that happen at the same time apart.
  folder_ = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
  owned_ = true;
  WriteSampleFolder(folder_, GeneratePopulation({.horses = count, .seed = 1}), 1);
}

BenchmarkSample::~BenchmarkSample() {
  std::error_code ignored;
  if (owned_) std::filesystem::remove_all(folder_, ignored);
}

double StatusMegabytes(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // Matches "key:" only at the start of a line; the kB value read by atof becomes megabytes, so
    // "VmHWM:  204800 kB" gives 200.
    if (line.rfind(key + ":", 0) == 0) return std::atof(line.c_str() + key.size() + 1) / 1024.0;
  }
  return 0.0;
}

// Writing 5 to clear_refs is the Linux way to reset the peak resident size.
void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace sample_data
