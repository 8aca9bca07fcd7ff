// Speed of a fresh start: the program itself, started anew for every
// iteration on a sample folder, timed from the start of its process to the
// splash's first paint (the splash writes a byte to the descriptor named by
// MAREBOOK_SPLASH_PAINTED_FD once it is painted). Nothing an earlier start
// built survives into the next one but the page cache.
//
//   BM_FreshStartTablesCached: the folder's tables read once beforehand.
//   BM_FreshStartTablesCold:   the folder's table files dropped from the
//                              page cache before each start (as after a
//                              reboot), so the start reads them from disk.
//
// Counters: median_ms and min_ms of the starts; at the moment the splash is
// painted, rss_mb (the program's resident memory), tables_mb_resident (the
// pages of the folder's tables in the page cache: in the cold run, what the
// start read), read_mb (bytes the program's process read from storage,
// /proc/<pid>/io).
//
// The folder is MAREBOOK_SAMPLE_DIR when set, else a generated sample of
// MAREBOOK_SAMPLE_HORSES horses (default 300000). The program is the
// Marebook beside this benchmark, or MAREBOOK_PROGRAM. Only one copy runs
// per user: the start fails while the user's own copy of the program runs.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sample/data/benchmark_sample.h"

namespace {

namespace fs = std::filesystem;

const fs::path& SampleFolder() {
  static const sample_data::BenchmarkSample sample("marebook_start_bench");
  return sample.Folder();
}

fs::path Program() {
  if (const char* program = std::getenv("MAREBOOK_PROGRAM")) return program;
  std::error_code error;
  return fs::read_symlink("/proc/self/exe", error).parent_path() / "Marebook";
}

// The table files of the folder: .db, .px, .mb in any letter case.
std::vector<fs::path> TableFiles(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::string extension = entry.path().extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (entry.is_regular_file() && (extension == ".db" || extension == ".px" || extension == ".mb")) {
      files.push_back(entry.path());
    }
  }
  return files;
}

// Pages of the file in the page cache, in bytes.
std::size_t ResidentBytes(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat info {};
  std::size_t resident = 0;
  if (::fstat(fd, &info) == 0 && info.st_size > 0) {
    const auto size = static_cast<std::size_t>(info.st_size);
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    if (map != MAP_FAILED) {
      const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
      std::vector<unsigned char> pages((size + page - 1) / page);
      if (::mincore(map, size, pages.data()) == 0) {
        for (unsigned char p : pages) resident += (p & 1) ? page : 0;
      }
      ::munmap(map, size);
    }
  }
  ::close(fd);
  return resident;
}

void DropFromPageCache(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
}

void ReadWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> buffer(1 << 20);
  while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
  }
}

// "Key:   value kB" of /proc/<pid>/status, or "key: value" of /proc/<pid>/io.
double ProcNumber(pid_t pid, const char* file, const std::string& key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key + ":", 0) == 0) return std::strtod(line.c_str() + key.size() + 1, nullptr);
  }
  return 0;
}

struct StartResult {
  bool painted = false;
  double seconds = 0;
  double rssMegabytes = 0;
  double readMegabytes = 0;
};

// Starts the program on folder and waits for its splash's first paint (at
// most a minute); the program is ended either way.
StartResult StartOnce(const fs::path& program, const fs::path& folder) {
  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0) return {};
  const auto begin = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    const int writeEnd = ::dup(pipe[1]);  // without close-on-exec
    const std::string descriptor = std::to_string(writeEnd);
    ::setenv("MAREBOOK_SPLASH_PAINTED_FD", descriptor.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const int quiet = ::open("/dev/null", O_WRONLY);
    if (quiet >= 0) ::dup2(quiet, STDERR_FILENO);
    ::execl(program.c_str(), "Marebook", "--folder", folder.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pipe[1]);
  StartResult result;
  if (child > 0) {
    pollfd wait{pipe[0], POLLIN, 0};
    char byte = 0;
    if (::poll(&wait, 1, 60000) == 1 && ::read(pipe[0], &byte, 1) == 1) {
      result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
      result.painted = true;
      result.rssMegabytes = ProcNumber(child, "status", "VmRSS") / 1024;
      result.readMegabytes = ProcNumber(child, "io", "read_bytes") / (1024 * 1024);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
  ::close(pipe[0]);
  return result;
}

void RunStarts(benchmark::State& state, bool cold) {
  const fs::path program = Program();
  const fs::path& folder = SampleFolder();
  if (!fs::exists(program)) {
    state.SkipWithError("Marebook is not built beside the benchmark (or MAREBOOK_PROGRAM)");
    return;
  }
  const std::vector<fs::path> tables = TableFiles(folder);
  std::size_t tableBytes = 0;
  for (const auto& file : tables) tableBytes += fs::file_size(file);
  if (!cold) {
    for (const auto& file : tables) ReadWhole(file);
    StartOnce(program, folder);  // the program's own files into the cache too
  }
  double rss = 0;
  double read = 0;
  double resident = 0;
  std::vector<double> times;
  for (auto _ : state) {
    if (cold) {
      for (const auto& file : tables) DropFromPageCache(file);
    }
    const StartResult result = StartOnce(program, folder);
    if (!result.painted) {
      state.SkipWithError("the program ended before its splash was painted (is a copy of it running?)");
      return;
    }
    state.SetIterationTime(result.seconds);
    times.push_back(result.seconds * 1000);
    rss = std::max(rss, result.rssMegabytes);
    read = std::max(read, result.readMegabytes);
    if (cold) {
      std::size_t bytes = 0;
      for (const auto& file : tables) bytes += ResidentBytes(file);
      resident = std::max(resident, static_cast<double>(bytes) / (1024 * 1024));
    }
  }
  // On a busy machine the median and the fastest start say more than the mean.
  std::sort(times.begin(), times.end());
  if (!times.empty()) {
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["min_ms"] = times.front();
  }
  state.counters["rss_mb"] = rss;
  state.counters["read_mb"] = read;
  state.counters["tables_mb"] = static_cast<double>(tableBytes) / (1024 * 1024);
  if (cold) state.counters["tables_mb_resident"] = resident;
}

void BM_FreshStartTablesCached(benchmark::State& state) { RunStarts(state, false); }
BENCHMARK(BM_FreshStartTablesCached)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

void BM_FreshStartTablesCold(benchmark::State& state) { RunStarts(state, true); }
BENCHMARK(BM_FreshStartTablesCold)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace
