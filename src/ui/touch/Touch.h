#pragma once
// One event model for the pointer and the touch screen, so that every control's logic is written
// once: a touch begins, moves, ends or is cancelled. The mouse is one touch (its left button); each
// finger on a touch screen is another, with an identity that stays the same from its beginning to
// its end.

#include <QPointF>
#include <QVarLengthArray>

namespace fenz::ui {

enum class TouchPhase { kBegan, kMoved, kEnded, kCancelled };

struct Touch {
  // The mouse is touch 0; fingers are numbered from 1, each number kept for the finger's life.
  int id = 0;
  TouchPhase phase = TouchPhase::kBegan;
  QPointF location;          // in the receiving view's coordinates
  QPointF previousLocation;  // where the touch was at its previous event (its start at the first)
  double timestamp = 0.0;    // the interface clock's seconds (uiClock().now())
  int tapCount = 1;          // 2 for the second touch of a double tap (a double click)
};

// The touches of one event whose phase changed or that moved, in the order the device gave them.
struct TouchEvent {
  double timestamp = 0.0;
  QVarLengthArray<Touch, 10> touches;
};

}  // namespace fenz::ui
