#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <utility>
#include <vector>

#include "common/RenderThread.h"
#include "platform/main_thread/QtMainThreadPoster.h"
#include "support/RenderGuard.h"

namespace {

using fenz::QtMainThreadPoster;

// Runs the main thread's event loop until done() holds, for at most ten seconds.
bool runEventLoopUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  QTimer tick;  // wakes the loop so the deadline is seen even when nothing arrives
  tick.start(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

bool onAppThread() {
  return QThread::currentThread() == QCoreApplication::instance()->thread();
}

TEST(QtMainThreadPoster, PostsFromSeveralThreadsRunOnTheMainThreadInOrder) {
  QtMainThreadPoster poster;
  constexpr int kThreads = 4, kPosts = 250;
  std::vector<std::pair<int, int>> ran;  // (thread, post), touched on the main thread only
  int offMain = 0;
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t)
    workers.emplace_back([&, t] {
      for (int i = 0; i < kPosts; ++i)
        poster.post([&, t, i] {
          if (!onAppThread()) ++offMain;
          ran.emplace_back(t, i);
        });
    });
  for (std::thread& w : workers) w.join();
  ASSERT_TRUE(runEventLoopUntil([&] { return ran.size() == size_t{kThreads * kPosts}; }));

  EXPECT_EQ(offMain, 0);
  std::vector<int> next(kThreads, 0);
  for (const auto& [t, i] : ran) {
    ASSERT_EQ(i, next[static_cast<size_t>(t)]) << "thread " << t << "'s posts out of order";
    ++next[static_cast<size_t>(t)];
  }
}

TEST(QtMainThreadPoster, APostMadeAfterAnotherThreadsPostRunsAfterIt) {
  QtMainThreadPoster poster;
  std::vector<char> ran;
  std::promise<void> firstPosted;
  std::thread a([&] {
    poster.post([&] { ran.push_back('a'); });
    firstPosted.set_value();
  });
  std::thread b([&] {
    firstPosted.get_future().wait();
    poster.post([&] { ran.push_back('b'); });
  });
  a.join();
  b.join();
  poster.post([&] { ran.push_back('m'); });  // from the main thread: queued too, never run at once
  EXPECT_TRUE(ran.empty());
  ASSERT_TRUE(runEventLoopUntil([&] { return ran.size() == 3; }));
  EXPECT_EQ(ran, (std::vector<char>{'a', 'b', 'm'}));
}

TEST(QtMainThreadPoster, RunAndWaitFromAWorkerReturnsOnceTheMainThreadRanIt) {
  QtMainThreadPoster poster;
  std::vector<int> ran;  // written on the main thread, read by the worker after its wait
  std::vector<int> seenByWorker;
  bool waitRanOnMain = false;
  std::atomic<bool> workerDone{false};
  std::thread worker([&] {
    poster.post([&] { ran.push_back(1); });
    poster.post([&] { ran.push_back(2); });
    poster.runAndWait([&] {
      waitRanOnMain = poster.isMainThread() && onAppThread();
      ran.push_back(3);
    });
    seenByWorker = ran;  // the wait ran after the two posts and returned after it
    workerDone = true;
  });
  const bool finished = runEventLoopUntil([&] { return workerDone.load(); });
  worker.join();
  ASSERT_TRUE(finished);
  EXPECT_TRUE(waitRanOnMain);
  EXPECT_EQ(seenByWorker, (std::vector<int>{1, 2, 3}));
}

TEST(QtMainThreadPoster, RunAndWaitOnTheMainThreadRunsAtOnce) {
  QtMainThreadPoster poster;
  EXPECT_TRUE(poster.isMainThread());
  bool ran = false;
  poster.runAndWait([&] { ran = true; });  // no event loop runs: a queued wait would never return
  EXPECT_TRUE(ran);

  // Also from inside posted work, while the poster drains its queue.
  bool nestedRan = false, nestedAtOnce = false;
  poster.post([&] {
    poster.runAndWait([&] { nestedRan = true; });
    nestedAtOnce = nestedRan;
  });
  ASSERT_TRUE(runEventLoopUntil([&] { return nestedRan; }));
  EXPECT_TRUE(nestedAtOnce);
}

// Asked on a thread Qt has never seen, as the render thread may ask: an answer without allocating
// (Qt's own answer makes an object for such a thread).
TEST(QtMainThreadPoster, TheAnswerOffTheMainThreadAllocatesNothing) {
  QtMainThreadPoster poster;
  fenz::test::RenderGuard::Counting counting;
  const uint64_t before = fenz::test::RenderGuard::violations();
  bool answer = true;
  std::thread render([&] {
    fenz::RenderScope scope;
    answer = poster.isMainThread();
  });
  render.join();
  EXPECT_FALSE(answer);
  EXPECT_EQ(fenz::test::RenderGuard::violations(), before);
  EXPECT_TRUE(poster.isMainThread());
}

TEST(QtMainThreadPoster, InstalledItServesThePostingFunctionsAndUninstallsItself) {
  std::atomic<bool> ranOnMain{false};
  bool dropped = true;
  {
    QtMainThreadPoster poster;
    fenz::setMainThreadPoster(&poster);
    std::thread worker([&] { fenz::runOnMainThreadAndWait([&] { ranOnMain = onAppThread(); }); });
    ASSERT_TRUE(runEventLoopUntil([&] { return ranOnMain.load(); }));
    worker.join();

    fenz::postToMainThread([&] { dropped = false; });  // still queued when the poster goes
    EXPECT_EQ(fenz::mainThreadPoster(), &poster);
  }
  EXPECT_EQ(fenz::mainThreadPoster(), nullptr);
  QCoreApplication::processEvents();  // the orphaned drain call is discarded with its target
  EXPECT_TRUE(dropped);
}

}  // namespace
