#pragma once
// Counts taps for touches, which, unlike mouse clicks, come without a double-click count: a touch
// that begins soon after the previous one ended and near where it ended continues its count.

#include <QPointF>

namespace fenz::ui {

class TapCounter {
 public:
  // interval: the longest pause between taps (seconds); distance: how far apart they may lie.
  TapCounter(double interval, double distance) : interval_(interval), distance_(distance) {}

  // The tap count of a touch beginning at time t and place p.
  int began(double t, QPointF p);
  // The touch with that count ended at time t and place p.
  void ended(double t, QPointF p, int count);

 private:
  double interval_;
  double distance_;
  bool hasLast_ = false;
  double lastEnd_ = 0.0;
  QPointF lastPlace_;
  int lastCount_ = 0;
};

}  // namespace fenz::ui
