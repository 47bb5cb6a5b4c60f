#pragma once
// Work that would hold up the main thread, and with it the MIDI notes queued for the playing
// keyboard (copying a large file into the media folder), runs on a worker thread of its own, one
// job after another in the order given; each result comes back on the main thread through the
// event loop. The owner's end asks what still runs to stop (stopping()) and waits for it.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "common/MainThread.h"

namespace fenz {

class WorkerQueue {
 public:
  WorkerQueue() = default;
  WorkerQueue(const WorkerQueue&) = delete;
  WorkerQueue& operator=(const WorkerQueue&) = delete;
  ~WorkerQueue() { stopAndWait(); }

  // Queues work; then(result) runs afterwards on the main thread, through the installed
  // main-thread poster (whose queue ThreadSanitizer sees, as it does not see Qt's). A result that
  // arrives once the queue has stopped is dropped: its owner may be gone.
  template <class Result>
  void run(std::function<Result()> work, std::function<void(Result)> then) {
    post([alive = alive_, work = std::move(work), then = std::move(then)]() mutable {
      postToMainThread([alive, then = std::move(then), result = work()]() mutable {
        if (*alive) then(std::move(result));
      });
    });
  }

  // Work queued or running.
  bool busy() const { return pending_.load(std::memory_order_acquire) > 0; }
  // Set at the end: long work stops early and leaves nothing half done.
  const std::atomic<bool>& stopping() const { return stopping_; }

  // The queued work still runs, seeing stopping().
  // On the main thread, as the owner ends.
  void stopAndWait() {
    *alive_ = false;  // read only on the main thread
    {
      std::lock_guard<std::mutex> g(mutex_);
      stopping_.store(true, std::memory_order_release);
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

 private:
  void post(std::function<void()> job) {
    {
      std::lock_guard<std::mutex> g(mutex_);
      jobs_.push_back(std::move(job));
      pending_.fetch_add(1, std::memory_order_acq_rel);
      if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
    }
    wake_.notify_all();
  }

  void loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return !jobs_.empty() || stopping_.load(std::memory_order_acquire); });
      if (jobs_.empty()) return;  // stopping, and nothing left
      std::function<void()> job = std::move(jobs_.front());
      jobs_.pop_front();
      lock.unlock();
      job();
      pending_.fetch_sub(1, std::memory_order_acq_rel);
      lock.lock();
    }
  }

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::thread thread_;
  std::atomic<int> pending_{0};
  std::atomic<bool> stopping_{false};
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace fenz
