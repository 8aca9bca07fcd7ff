// The program folder a benchmark runs on: MAREBOOK_SAMPLE_DIR when it is
// set (a sample made beforehand with marebook-sample-data, so that a memory
// measurement sees only what the benchmark loads), else a sample of
// MAREBOOK_SAMPLE_HORSES horses (default 300000) generated into a
// temporary folder that goes again with the object. Beside it, the
// process's memory as the benchmarks report it.
#pragma once

#include <filesystem>
#include <string>

namespace sample_data {

class BenchmarkSample {
 public:
  // name: the start of the temporary folder's name.
  explicit BenchmarkSample(const std::string& name);
  ~BenchmarkSample();
  BenchmarkSample(const BenchmarkSample&) = delete;
  BenchmarkSample& operator=(const BenchmarkSample&) = delete;

  const std::filesystem::path& Folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  bool owned_ = false;
};

// The megabytes of a line of /proc/self/status ("RssAnon", "VmHWM", ...);
// 0 when it has none.
double StatusMegabytes(const std::string& key);
// Starts the process's high-water mark of resident memory ("VmHWM") again
// from what it holds now, so a benchmark can read its own peak.
void ResetPeakMemory();

}  // namespace sample_data
