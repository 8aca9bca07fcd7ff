// What a rebuild of the stored evaluations tells the window that shows it,
// and the texts that window shows.
//
// The rebuild itself (TEvalF::Rebuild) knows no window: after each horse it
// reports its progress to an observer, which draws the count line, the time
// line and the bar and lets pending window messages through, so that the
// interrupt button can be pressed; notices and errors go to the observer
// too.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

class RebuildObserver {
 public:
  virtual ~RebuildObserver() = default;
  // Horse done (counting from 0) of total is finished, elapsedMs after the
  // rebuild's first horse started.
  virtual void Progress(int done, int total, std::int64_t elapsedMs) = 0;
  // A notice or an error for a message box (CP932).
  virtual void Notify(const std::string& text) = 0;
};

// The window's lines after horse done of total: "評価中 (done+1/total)",
// "Time=<ms>ms AveTime = <ms per horse>ms", and the bar at done * 100 /
// total, so a finished rebuild shows its last count and a bar at 99.
struct RebuildProgressTexts {
  std::string CountLine;  // CP932
  std::string TimeLine;
  int Bar = 0;
};
RebuildProgressTexts MakeRebuildProgressTexts(int done, int total, std::int64_t elapsedMs);

// The number of workers a rebuild uses unless told otherwise: the value of
// the environment variable MAREBOOK_REBUILD_WORKERS when it is a whole
// number from 1 (for a user who wants the machine kept free), else the
// processor cores the program may run on; at most MostRebuildWorkers.
inline constexpr int MostRebuildWorkers = 64;
inline constexpr const char* RebuildWorkersVariable = "MAREBOOK_REBUILD_WORKERS";
int DefaultRebuildWorkers();

// The file whose presence in the current folder offers the rebuild at
// start-up, and the question asked then (CP932).
std::string RebuildMarkerName();
std::string RebuildQuestion();
// Whether the marker file is in folder (the current folder at start-up).
bool RebuildMarkerPresent(const std::filesystem::path& folder);

}  // namespace engine
