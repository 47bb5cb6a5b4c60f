/*
 * Holds the first landscape value, 3 or 4, until resignActive; any negative orientation_ means
 * none is held.
 */
#include "app/delegate/Rotation.h"

namespace fenz {

Rotation::Turn Rotation::receivedRotate(int o) {
  Turn t;
  if (family_ == ui::DeviceFamily::kPhone || (o != 3 && o != 4)) return t;
  t.handled = true;
  // Must be read before orientation_ is overwritten below: after kResigned, the first 4 sets both
  // setMainTransform and right.
  t.setMainTransform = orientation_ == kResigned;
  t.right = o == 4;
  if (orientation_ < 0) orientation_ = o;
  return t;
}

bool Rotation::shouldAutorotate(InterfaceOrientation orientation) const {
  const int o = static_cast<int>(orientation);
  if (family_ == ui::DeviceFamily::kPhone) return o == 4;
  if (orientation_ < 0) return o == 3 || o == 4;
  return o == orientation_;
}

}  // namespace fenz
