/*
 * Turns a scroll position into a place for the view: layout has to run first to give the
 * dimensions, then apply clamps the position and moves the frame, and viewport reports the window
 * from the result.
 */
#include "ui/keyboard/KeyboardScroll.h"

namespace fenz::ui {

void KeyboardScroll::layout(const ModelRect& frame, float containerWidth) {
  frame_ = frame;
  containerWidth_ = containerWidth;
  calcDimensions();
}

int KeyboardScroll::apply() {
  const float lo = dims_.minVirtualCenterX;
  const float hi = dims_.maxVirtualCenterX;
  // Written so that a position that is not a number lands at an end of the range.
  virtualCenterX_ = virtualCenterX_ > hi ? hi : (virtualCenterX_ >= lo ? virtualCenterX_ : lo);

  const int old = octaveDelta_;
  // Counted afresh from the clamped position, so applying twice answers 0 the second time. With
  // minCenterX 100 and octaveWidth 70, position 50 goes to 120 with a delta of 1.
  octaveDelta_ = 0;
  float c = virtualCenterX_;
  if (c < dims_.minCenterX) {
    while (c < dims_.minCenterX) {
      c += dims_.octaveWidth;
      ++octaveDelta_;
    }
  } else if (c > dims_.maxCenterX) {
    while (c > dims_.maxCenterX) {
      c -= dims_.octaveWidth;
      --octaveDelta_;
    }
  }
  frame_.x = c - frame_.w / 2.0f;
  return octaveDelta_ - old;
}

KeyboardViewport KeyboardScroll::viewport() const {
  KeyboardViewport v;
  v.left = (dims_.maxVirtualCenterX - virtualCenterX_) / (dims_.maxVirtualCenterX - dims_.minVirtualCenterX);
  v.width = containerWidth_ / dims_.octaveWidth;
  return v;
}

}  // namespace fenz::ui
