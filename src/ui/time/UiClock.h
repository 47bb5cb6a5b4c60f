#pragma once
// The interface's time: a monotonic clock in seconds (the system's uptime) and the timers that
// controls run on it (the stepper's repeat, the knob's move throttle). Controls ask uiClock()
// rather than Qt or the system directly, so tests install a fake clock and step time by hand.

#include <functional>
#include <memory>

namespace fenz::ui {

// A running timer; destroying it stops it. Made only by a UiClock.
class UiTimer {
 public:
  virtual ~UiTimer() = default;
};

class UiClock {
 public:
  virtual ~UiClock() = default;
  // Monotonic seconds since an arbitrary start (CLOCK_MONOTONIC for the system clock).
  virtual double now() const = 0;
  // Calls fire after interval seconds, and again every interval while repeats is set, until the
  // returned timer is destroyed. fire may destroy its own timer.
  virtual std::unique_ptr<UiTimer> schedule(double interval, bool repeats, std::function<void()> fire) = 0;
};

// The system clock with Qt timers on the main thread's event loop.
UiClock& systemUiClock();

// The clock every control uses: the system clock unless a test installed another.
UiClock& uiClock();
// Installs clock (kept by the caller) or, with null, the system clock again.
void setUiClock(UiClock* clock);

}  // namespace fenz::ui
