// The workers of a rebuild and the order their results come back in; see
// rebuild_pool.h.
#include "engine/rebuild_pool.h"

#include <system_error>
#include <utility>

namespace engine {

RebuildPool::RebuildPool(std::vector<std::unique_ptr<EvalWorker>> workers, std::vector<int> ids)
    : workers_(std::move(workers)), ids_(std::move(ids)) {
  if (workers_.size() <= 1) return;
  window_.resize(workers_.size() * WindowPerWorker);
  try {
    threads_.reserve(workers_.size());
    for (auto& worker : workers_) threads_.emplace_back([this, &worker] { Work(*worker); });
  } catch (const std::system_error&) {
    // Fewer threads than asked for: those started share the work, and with
    // none the caller's thread does it.
  }
}

RebuildPool::~RebuildPool() { Stop(); }

RebuildPool::Result RebuildPool::Evaluate(EvalWorker& worker, int horseId) {
  ResultSlots slots;
  Result result;
  result.Beeps = worker.Run(horseId, slots);
  result.Record = EvalDataRecord::FromSlots(horseId, slots);
  return result;
}

void RebuildPool::Work(EvalWorker& worker) {
  for (;;) {
    std::size_t index = 0;
    {
      std::unique_lock lock(mutex_);
      roomFree_.wait(lock, [&] {
        return stopping_ || claimed_ == ids_.size() || claimed_ < handedOut_ + window_.size();
      });
      if (stopping_ || claimed_ == ids_.size()) return;
      index = claimed_++;
    }
    Slot slot;
    try {
      slot.Done = Evaluate(worker, ids_[index]);
    } catch (...) {
      slot.Error = std::current_exception();
    }
    slot.Ready = true;
    bool awaited = false;
    {
      std::lock_guard lock(mutex_);
      window_[index % window_.size()] = std::move(slot);
      // The caller waits only ever for the next horse in order.
      awaited = index == handedOut_;
    }
    if (awaited) resultReady_.notify_one();
  }
}

RebuildPool::Result RebuildPool::Next() {
  if (threads_.empty()) return Evaluate(*workers_.front(), ids_[handedOut_++]);
  Slot slot;
  {
    std::unique_lock lock(mutex_);
    Slot& next = window_[handedOut_ % window_.size()];
    resultReady_.wait(lock, [&] { return next.Ready; });
    slot = std::move(next);
    next.Ready = false;
    ++handedOut_;
  }
  roomFree_.notify_all();
  if (slot.Error) {
    Stop();
    std::rethrow_exception(slot.Error);
  }
  return slot.Done;
}

void RebuildPool::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  roomFree_.notify_all();
  for (auto& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
}

}  // namespace engine
