#pragma once
// A hand-stepped interface clock: time moves only by advance(), which fires the timers that fall
// due on the way, in time order. Installed as uiClock() for its lifetime.

#include <functional>
#include <map>
#include <memory>

#include "ui/time/UiClock.h"

namespace fenz::test {

class FakeUiClock : public fenz::ui::UiClock {
 public:
  explicit FakeUiClock(double start = 1000.0) : now_(start) { fenz::ui::setUiClock(this); }
  ~FakeUiClock() override { fenz::ui::setUiClock(nullptr); }
  FakeUiClock(const FakeUiClock&) = delete;
  FakeUiClock& operator=(const FakeUiClock&) = delete;

  double now() const override { return now_; }

  std::unique_ptr<fenz::ui::UiTimer> schedule(double interval, bool repeats, std::function<void()> fire) override {
    const int id = nextId_++;
    timers_[id] = Entry{now_ + interval, interval, repeats, std::move(fire)};
    return std::make_unique<Timer>(this, id);
  }

  // Moves time on by dt seconds, firing every timer due up to then (a timer may cancel itself or
  // schedule others while firing).
  void advance(double dt) {
    const double end = now_ + dt + 1e-9;
    for (;;) {
      auto next = timers_.end();
      for (auto it = timers_.begin(); it != timers_.end(); ++it)
        if (it->second.due <= end && (next == timers_.end() || it->second.due < next->second.due)) next = it;
      if (next == timers_.end()) break;
      now_ = next->second.due;
      std::function<void()> fire = next->second.fire;
      if (next->second.repeats)
        next->second.due += next->second.interval;
      else
        timers_.erase(next);
      fire();
    }
    now_ = end - 1e-9;
  }

  int pendingTimers() const { return static_cast<int>(timers_.size()); }

 private:
  struct Entry {
    double due;
    double interval;
    bool repeats;
    std::function<void()> fire;
  };
  class Timer : public fenz::ui::UiTimer {
   public:
    Timer(FakeUiClock* clock, int id) : clock_(clock), id_(id) {}
    ~Timer() override { clock_->timers_.erase(id_); }

   private:
    FakeUiClock* clock_;
    int id_;
  };

  double now_;
  int nextId_ = 1;
  std::map<int, Entry> timers_;
};

}  // namespace fenz::test
