#pragma once
// A main thread for tests that have no event loop: posted work waits in a queue until the test
// runs it (drain), on the test's own thread, which counts as the main thread. Installed for the
// life of the object.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "common/MainThread.h"

namespace fenz::test {

class QueuedMainThread : public MainThreadPoster {
 public:
  QueuedMainThread() : mainId_(std::this_thread::get_id()) { setMainThreadPoster(this); }
  ~QueuedMainThread() override { setMainThreadPoster(nullptr); }
  QueuedMainThread(const QueuedMainThread&) = delete;
  QueuedMainThread& operator=(const QueuedMainThread&) = delete;

  void post(std::function<void()> work) override {
    {
      std::lock_guard<std::mutex> g(mutex_);
      queue_.push_back(std::move(work));
      ++posted_;
    }
    cv_.notify_all();
  }
  void runAndWait(const std::function<void()>& work) override {
    if (isMainThread()) {
      work();
      return;
    }
    std::mutex m;
    std::condition_variable done;
    bool finished = false;
    post([&] {
      work();
      std::lock_guard<std::mutex> g(m);
      finished = true;
      done.notify_all();
    });
    std::unique_lock<std::mutex> lock(m);
    done.wait(lock, [&] { return finished; });
  }
  bool isMainThread() const override { return std::this_thread::get_id() == mainId_; }

  // Runs what was posted (and what that posts) on this thread; the number of items run.
  int drain() {
    int n = 0;
    for (;;) {
      std::function<void()> work;
      {
        std::lock_guard<std::mutex> g(mutex_);
        if (queue_.empty()) return n;
        work = std::move(queue_.front());
        queue_.pop_front();
      }
      if (work) work();
      ++n;
    }
  }
  // Waits up to timeout for at least one posted item, then drains; the number run.
  int drainWithin(std::chrono::milliseconds timeout) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      cv_.wait_for(lock, timeout, [&] { return !queue_.empty(); });
    }
    return drain();
  }
  int posted() const {
    std::lock_guard<std::mutex> g(mutex_);
    return posted_;
  }

 private:
  std::thread::id mainId_;
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> queue_;
  int posted_ = 0;
};

}  // namespace fenz::test
