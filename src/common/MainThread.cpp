/*
 * Keeps the poster in one atomic pointer and routes work through it; each call loads the pointer
 * once, so the object tested is the object used. The poster stays owned by its installer.
 */
#include "common/MainThread.h"

#include <atomic>

namespace fenz {

namespace {
std::atomic<MainThreadPoster*> gPoster{nullptr};
}

void setMainThreadPoster(MainThreadPoster* poster) {
  gPoster.store(poster, std::memory_order_release);
}

MainThreadPoster* mainThreadPoster() {
  return gPoster.load(std::memory_order_acquire);
}

void postToMainThread(std::function<void()> work) {
  if (MainThreadPoster* p = mainThreadPoster())
    p->post(std::move(work));
  else if (work)
    work();
}

void runOnMainThreadAndWait(const std::function<void()>& work) {
  if (MainThreadPoster* p = mainThreadPoster())
    p->runAndWait(work);
  else if (work)
    work();
}

}  // namespace fenz
