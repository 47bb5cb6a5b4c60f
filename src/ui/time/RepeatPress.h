#pragma once
// The auto-repeat of a held "-" or "+" button: one step at the press; with repeat on, after 0.5 s
// a step every 0.02 s until the release. The release stops the timer whatever the repeat setting
// is now (it may have been switched off while the button was held).

#include <functional>
#include <memory>

#include "ui/time/UiClock.h"

namespace fenz::ui {

class RepeatPress {
 public:
  static constexpr double kFirstDelay = 0.5;
  static constexpr double kInterval = 0.02;

  explicit RepeatPress(std::function<void()> step) : step_(std::move(step)) {}

  void setRepeat(bool on) { repeat_ = on; }
  bool repeat() const { return repeat_; }
  void press();
  void release() { timer_.reset(); }
  bool timerRunning() const { return timer_ != nullptr; }

 private:
  void startRepeat();

  std::function<void()> step_;
  bool repeat_ = false;
  std::unique_ptr<UiTimer> timer_;
};

}  // namespace fenz::ui
