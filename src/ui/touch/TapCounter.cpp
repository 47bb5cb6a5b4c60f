/*
 * Remembers the last ended touch, against which began() measures the next one.
 */
#include "ui/touch/TapCounter.h"

#include <QLineF>

namespace fenz::ui {

int TapCounter::began(double t, QPointF p) {
  // Both limits are inclusive; a miss restarts at 1.
  if (hasLast_ && t - lastEnd_ <= interval_ && QLineF(lastPlace_, p).length() <= distance_) return lastCount_ + 1;
  return 1;
}

void TapCounter::ended(double t, QPointF p, int count) {
  hasLast_ = true;
  lastEnd_ = t;
  lastPlace_ = p;
  lastCount_ = count;
}

}  // namespace fenz::ui
