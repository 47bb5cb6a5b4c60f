#pragma once
// Touch events made by hand, to drive a control's touch handlers directly with chosen places and
// times.

#include "ui/touch/Touch.h"

namespace fenz::test {

inline fenz::ui::TouchEvent touchAt(fenz::ui::TouchPhase phase, QPointF at, double t, int tapCount = 1,
                                    QPointF previous = QPointF(-1, -1)) {
  fenz::ui::TouchEvent e;
  e.timestamp = t;
  fenz::ui::Touch touch;
  touch.phase = phase;
  touch.location = at;
  touch.previousLocation = previous == QPointF(-1, -1) ? at : previous;
  touch.timestamp = t;
  touch.tapCount = tapCount;
  e.touches.push_back(touch);
  return e;
}

}  // namespace fenz::test
