#pragma once
// Work handed to the main (interface) thread. The application installs a poster at start-up (the
// Qt event loop's, in platform/main_thread); the layers below post through this interface without
// knowing Qt. Posting allocates: never from the render thread.

#include <functional>

namespace fenz {

class MainThreadPoster {
 public:
  virtual ~MainThreadPoster() = default;
  // Runs work on the main thread later, in the order posted; returns at once.
  virtual void post(std::function<void()> work) = 0;
  // Runs work on the main thread and returns when it has run; on the main thread it runs at once.
  virtual void runAndWait(const std::function<void()>& work) = 0;
  virtual bool isMainThread() const = 0;
};

// The process's poster, or null until one is installed. Installed once at start-up (and by tests);
// uninstalled with null.
void setMainThreadPoster(MainThreadPoster* poster);
MainThreadPoster* mainThreadPoster();

// Through the installed poster; without one the work runs at once on the calling thread.
void postToMainThread(std::function<void()> work);
void runOnMainThreadAndWait(const std::function<void()>& work);

}  // namespace fenz
