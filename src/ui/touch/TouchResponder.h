#pragma once
// What a view answers to touches (see Touch.h). Each call carries only the touches of that phase.

#include "ui/touch/Touch.h"

namespace fenz::ui {

class TouchResponder {
 public:
  virtual ~TouchResponder() = default;
  virtual void touchesBegan(const TouchEvent&) {}
  virtual void touchesMoved(const TouchEvent&) {}
  virtual void touchesEnded(const TouchEvent&) {}
  virtual void touchesCancelled(const TouchEvent&) {}
};

}  // namespace fenz::ui
