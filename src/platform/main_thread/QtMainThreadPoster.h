#pragma once
// The main-thread poster of a Qt program: work posted from any thread runs on the thread of the
// Qt event loop, in the order it was posted. Whoever starts the program makes one after the
// QApplication, installs it with fenz::setMainThreadPoster and destroys it after the event loop
// has ended and the workers are joined.
//
// Posts and waits share one queue, so a runAndWait runs after every post made before it. The queue
// is handed over under a std::mutex and one queued Qt call drains it: the order never depends on
// Qt's event queue, and the hand-over is visible to ThreadSanitizer (Qt's own locks are not).

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "common/MainThread.h"

class QObject;

namespace fenz {

class QtMainThreadPoster final : public MainThreadPoster {
 public:
  // Made on the main thread, after the QCoreApplication: the poster serves the thread that
  // application lives on.
  QtMainThreadPoster();
  // Uninstalls itself when installed. Work still queued is dropped and its waiters are released.
  ~QtMainThreadPoster() override;
  QtMainThreadPoster(const QtMainThreadPoster&) = delete;
  QtMainThreadPoster& operator=(const QtMainThreadPoster&) = delete;

  void post(std::function<void()> work) override;
  // From another thread: blocks until the main thread's event loop has run the work, so the main
  // thread must not be waiting for the caller meanwhile. On the main thread: runs it at once.
  void runAndWait(const std::function<void()>& work) override;
  // Any thread, the render thread included: a comparison, no allocation, no lock.
  bool isMainThread() const override;

 private:
  struct Waiter {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
  };
  struct Item {
    std::function<void()> work;
    Waiter* waiter = nullptr;  // set for runAndWait
  };

  void enqueue(Item item);
  void drain();
  static void release(Waiter* waiter);

  const std::thread::id mainThread_;  // the thread that made the poster
  QObject* context_;                  // lives on the main thread; the target of the queued drain calls
  std::mutex mutex_;
  std::deque<Item> queue_;
  bool drainPosted_ = false;
};

}  // namespace fenz
