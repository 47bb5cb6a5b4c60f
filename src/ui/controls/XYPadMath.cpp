/*
 * Converts between points in the view and the pad's two values, flipping y because view
 * coordinates grow downwards.
 */
#include "ui/controls/XYPadMath.h"

#include <algorithm>

namespace fenz::ui::xypad {

Area areaFor(DeviceFamily family, float viewWidth, float viewHeight) {
  if (family == DeviceFamily::kPhone) return {159.0f, 17.0f, 284.0f, 93.0f};
  // The clamping and divisions below need a positive size, so the view must be wider than 22
  // points and taller than 25.
  return {10.0f, 9.0f, viewWidth - 20.0f - 2.0f, viewHeight - 20.0f - 5.0f};
}

ModelPoint clampToArea(const Area& a, ModelPoint p) {
  return {std::clamp(p.x, a.minX, a.maxX()), std::clamp(p.y, a.minY, a.maxY())};
}

// On the phone, (301, 40.25) gives x = 142 / 284 = 0.5 and y = 1 - 23.25 / 93 = 0.75; puckCentre
// turns these back into the same point.
Values valuesAt(const Area& a, ModelPoint p) {
  const float x = (p.x - a.minX) / a.width;
  const float y = 1.0f - (p.y - a.minY) / a.height;
  return {std::clamp(x, 0.0f, 1.0f), std::clamp(y, 0.0f, 1.0f)};
}

ModelPoint puckCentre(const Area& a, Values v) {
  return {a.minX + v.x * a.width, a.minY + (1.0f - v.y) * a.height};
}

ModelRect puckFrame(ModelPoint centre) {
  const float half = kPuckSize / 2.0f;
  return {centre.x - half, centre.y - half, kPuckSize, kPuckSize};
}

bool withinReach(const Area& a, ModelPoint p) {
  return p.x >= a.minX - kReach && p.x <= a.maxX() + kReach && p.y >= a.minY - kReach && p.y <= a.maxY() + kReach;
}

}  // namespace fenz::ui::xypad
