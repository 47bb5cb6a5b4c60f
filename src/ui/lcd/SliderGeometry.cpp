/*
 * Converts between a slider's value and points on its track, with y growing downwards.
 */
#include "ui/lcd/SliderGeometry.h"

#include <algorithm>
#include <cmath>

namespace fenz::ui {

double sliderTrackLength(QSizeF bounds, bool vertical) {
  return (vertical ? bounds.height() : bounds.width()) - 10.0;
}

QRectF sliderBarRect(double v, QSizeF bounds, bool vertical, bool centered) {
  const double length = sliderTrackLength(bounds, vertical);
  if (vertical) {
    const double w = bounds.width() - 10.0;
    // At height 110 the track is 100 long, so 0.75 gives a bar from y 25 to 100.
    if (!centered) return QRectF(0.0, length - v * length, w, v * length);
    const double h = std::abs(v - 0.5) * length;
    // On the same track, centred, 0.75 fills y 25 to 50 and 0.25 fills 50 to 75.
    return QRectF(0.0, v >= 0.5 ? length * (1.0 - v) : length / 2.0, w, h);
  }
  const double h = bounds.height() - 10.0;
  if (!centered) return QRectF(0.0, 0.0, v * length, h);
  const double w = std::abs(v - 0.5) * length;
  return QRectF(v >= 0.5 ? length / 2.0 : v * length, 0.0, w, h);
}

double sliderDragValue(double v, double dx, double dy, QSizeF bounds, bool vertical) {
  const double length = sliderTrackLength(bounds, vertical);
  // Guards the division below.
  if (!(length > 0.0)) return v;
  const double moved = vertical ? v - dy / length : v + dx / length;
  return std::clamp(moved, 0.0, 1.0);
}

}  // namespace fenz::ui
