#pragma once
// Work that would hold up the main thread, and with it the MIDI notes queued for the playing
// keyboard (copying a large file into the media folder), runs on a worker thread of its own, one
// job after another in the order given; each result comes back on the main thread through the
// event loop. The owner's end asks what still runs to stop (stopping()) and waits for it.

#include <QMetaObject>
#include <QObject>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace fenz {

class WorkerQueue {
 public:
  WorkerQueue() = default;
  WorkerQueue(const WorkerQueue&) = delete;
  WorkerQueue& operator=(const WorkerQueue&) = delete;
  ~WorkerQueue() { stopAndWait(); }

  // Queues work; then(result) runs afterwards on context's thread. context (the owner) outlives
  // this queue, which waits for its thread; a result still queued when context goes is dropped by
  // Qt.
  template <class Result>
  void run(QObject* context, std::function<Result()> work, std::function<void(Result)> then) {
    post([context, work = std::move(work), then = std::move(then)]() mutable {
      QMetaObject::invokeMethod(
          context, [then = std::move(then), result = work()]() mutable { then(std::move(result)); },
          Qt::QueuedConnection);
    });
  }

  // Work queued or running.
  bool busy() const { return pending_.load(std::memory_order_acquire) > 0; }
  // Set at the end: long work stops early and leaves nothing half done.
  const std::atomic<bool>& stopping() const { return stopping_; }

  // The queued work still runs, seeing stopping().
  void stopAndWait() {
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
};

}  // namespace fenz
