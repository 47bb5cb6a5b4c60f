#pragma once
// The drop shadow under every LCD drawing, by device family: on the tablet 1 point right and 1
// down with a blur of 3, on the phone 3 right and 3 down with a blur of 4, in DigiColor's shadow
// colour.
//
// The family's offsets were first written for a drawing space whose y axis points up, as (1, 1)
// and (3, -3). Read literally they would cast the tablet's shadow up and the phone's down; both
// are taken as the usual down-and-to-the-right shadow, which is how the phone's reads, so the two
// layouts look alike.

#include "ui/DeviceFamily.h"
#include "ui/paint/DropShadow.h"

namespace fenz::ui {

ShadowStyle lcdShadow(DeviceFamily family);
inline ShadowStyle lcdShadow() {
  return lcdShadow(deviceFamily());
}

}  // namespace fenz::ui
