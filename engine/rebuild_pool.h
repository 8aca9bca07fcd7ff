// The workers of a rebuild of the stored evaluations: they evaluate the
// rebuild's horses side by side and hand the results back one at a time in
// the horses' order, so the file is written exactly as a single worker
// would write it.
//
// With one worker nothing runs beside the caller: each result is computed
// on the caller's thread when it is asked for. With more, each worker has a
// thread; they take the next horse in turn and run at most a window of
// horses ahead of the results handed out, so an interrupted rebuild has
// little to throw away. Stop (or the destructor) lets each worker finish
// the horse it is on and joins it; nothing of the pool runs after that.
//
//   RebuildPool pool(std::move(workers), ids);
//   for (std::size_t i = 0; i < ids.size(); ++i) Write(pool.Next());
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/eval_data.h"
#include "engine/eval_driver.h"

namespace engine {

class RebuildPool {
 public:
  struct Result {
    EvalDataRecord Record;  // the horse's record, leading ID from slot 2
    int Beeps = 0;          // warning beeps its pedigree build asked for
  };

  // Horses a worker may run ahead of the results handed out: enough that
  // the workers need not wait while a busy machine keeps the caller's
  // thread from taking results for a while, few enough that an interrupt
  // throws away only a fraction of a second's work.
  static constexpr std::size_t WindowPerWorker = 256;

  // workers must not be empty. When the system gives fewer threads than
  // workers, the threads it gives share the work.
  RebuildPool(std::vector<std::unique_ptr<EvalWorker>> workers, std::vector<int> ids);
  ~RebuildPool();
  RebuildPool(const RebuildPool&) = delete;
  RebuildPool& operator=(const RebuildPool&) = delete;

  // The result of the next horse in the order of ids, waiting for it; at
  // most ids.size() calls, none after Stop. A worker's failure (an
  // exception) is thrown here, at its horse's turn, after the pool stopped.
  Result Next();
  // Lets each worker finish its horse, then joins them all.
  void Stop();
  // Threads evaluating; 1 when the caller's thread does the work.
  std::size_t ThreadsUsed() const { return threads_.empty() ? 1 : threads_.size(); }

 private:
  struct Slot {
    bool Ready = false;
    Result Done;
    std::exception_ptr Error;
  };

  static Result Evaluate(EvalWorker& worker, int horseId);
  void Work(EvalWorker& worker);

  std::vector<std::unique_ptr<EvalWorker>> workers_;
  const std::vector<int> ids_;

  std::mutex mutex_;
  std::condition_variable resultReady_;  // the caller waits for its next horse
  std::condition_variable roomFree_;     // workers wait for the window to move
  std::vector<Slot> window_;             // horse i in slot i % size
  std::size_t claimed_ = 0;              // horses taken by a worker
  std::size_t handedOut_ = 0;            // results given to the caller
  bool stopping_ = false;

  std::vector<std::thread> threads_;  // last: they use everything above
};

}  // namespace engine
