#pragma once
// At most one handled move per interval: a move counts only when its time stamp lies more than
// the interval after the last handled one. The knob uses 0.05 s.

namespace fenz::ui {

class MoveThrottle {
 public:
  explicit MoveThrottle(double interval) : interval_(interval) {}

  // The time of the last handled move (the knob starts it at its set-up).
  void reset(double t) { last_ = t; }
  double last() const { return last_; }
  // Whether a move at time t is handled; a handled move becomes the last one.
  bool accept(double t) {
    if (!(t - last_ > interval_)) return false;
    last_ = t;
    return true;
  }

 private:
  double interval_;
  double last_ = 0.0;
};

}  // namespace fenz::ui
