#pragma once
// For a control that one finger drives at a time (a wheel, the X/Y pad): the touch that began
// first drives it until that touch ends, and every other finger on it is ignored meanwhile. The
// touches of an event come in the device's order, which can change from event to event, so the
// driving touch is found by its id, never by its place in the event.

#include <optional>

#include "ui/touch/Touch.h"

namespace fenz::ui {

class FollowedTouch {
 public:
  // When no touch is followed, the earliest of e's beginning touches (the lowest id) is followed
  // from now on and answered; otherwise null.
  const Touch* began(const TouchEvent& e) {
    if (id_) return nullptr;
    const Touch* first = nullptr;
    for (const Touch& t : e.touches)
      if (!first || t.id < first->id) first = &t;
    if (first) id_ = first->id;
    return first;
  }
  // The followed touch among e's, or null.
  const Touch* find(const TouchEvent& e) const {
    if (!id_) return nullptr;
    for (const Touch& t : e.touches)
      if (t.id == *id_) return &t;
    return nullptr;
  }
  // The followed touch among e's (an end or a cancel), which is then no longer followed; or null.
  const Touch* ended(const TouchEvent& e) {
    const Touch* t = find(e);
    if (t) id_.reset();
    return t;
  }
  bool following() const { return id_.has_value(); }

 private:
  std::optional<int> id_;
};

}  // namespace fenz::ui
