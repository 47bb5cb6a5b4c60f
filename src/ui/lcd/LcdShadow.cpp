/*
 * Picks the shadow's offset and blur; any family but the phone gets the tablet's.
 */
#include "ui/lcd/LcdShadow.h"

#include "ui/lcd/DigiColor.h"

namespace fenz::ui {

ShadowStyle lcdShadow(DeviceFamily family) {
  if (family == DeviceFamily::kPhone) return {QPointF(3.0, 3.0), 4.0, DigiColor::shadowColor()};
  return {QPointF(1.0, 1.0), 3.0, DigiColor::shadowColor()};
}

}  // namespace fenz::ui
