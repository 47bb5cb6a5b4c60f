/*
 * Stateless arithmetic for the wheel. Drag and mark use the same travel length, so the mark
 * follows the finger point for point until the value reaches 0 or 1.
 */
#include "ui/controls/WheelMath.h"

#include <algorithm>

namespace fenz::ui::wheel {

Travel travelFor(DeviceFamily family) {
  return family == DeviceFamily::kPhone ? Travel{2.0f, 85.0f} : Travel{3.0f, 132.0f};
}

MarkSize markFor(DeviceFamily family) {
  return family == DeviceFamily::kPhone ? MarkSize{6.0f, 21.0f, 14.0f} : MarkSize{8.0f, 29.0f, 22.0f};
}

ModelRect markFrame(ModelRect bounds, Travel travel, MarkSize mark, float value) {
  // On the phone, value 0.5 puts the top edge at 2 + 83 x 0.5 = 43.5.
  return {bounds.x + mark.x, bounds.y + travel.minY + travel.length() * (1.0f - value), mark.w, mark.h};
}

float draggedValue(float value, float y, float lastY, Travel travel) {
  return std::clamp(value - (y - lastY) / travel.length(), 0.0f, 1.0f);
}

}  // namespace fenz::ui::wheel
