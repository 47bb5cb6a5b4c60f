#pragma once
// Turns a widget's Qt pointer events into touches (Touch.h) for its TouchResponder: the left mouse
// button is touch 0 (a double click begins a touch with tap count 2), and, where a touch screen
// exists, each finger of a QTouchEvent is a touch of its own, numbered from 1 for its life. Time
// stamps come from uiClock(), so tests drive them with a fake clock.

#include <QPointF>
#include <array>

#include "ui/touch/TapCounter.h"
#include "ui/touch/TouchResponder.h"

class QEvent;
class QWidget;

namespace fenz::ui {

class TouchInput {
 public:
  // Asks Qt for the widget's touch events (without a touch screen none ever come).
  explicit TouchInput(QWidget* widget);

  // Routes e when it is a pointer or touch event; answers whether it was one and was taken.
  bool handle(QEvent* e, TouchResponder& responder);
  // Ends every touch in progress as cancelled (the view is leaving the screen).
  void cancelAll(TouchResponder& responder);
  bool tracking() const;

  static constexpr int kMouseTouchId = 0;
  static constexpr int kMaxFingers = 10;

 private:
  struct Active {
    bool inUse = false;
    int deviceId = 0;  // Qt's point id
    int id = 0;        // ours
    QPointF last;
    QPointF lastGlobal;  // a view that moves under the pointer sees its moves only here
    int tapCount = 1;
  };
  bool handleMouse(QEvent* e, TouchResponder& responder);
  bool handleTouch(QEvent* e, TouchResponder& responder);
  Active* findFinger(int deviceId);
  Active* freeFinger();
  // Ends a's touch: the cancelled touch to tell, a no longer in use.
  static Touch cancelled(Active& a, double now);

  Active mouse_;
  std::array<Active, kMaxFingers> fingers_;
  int nextFingerId_ = 1;
  TapCounter fingerTaps_;
};

}  // namespace fenz::ui
