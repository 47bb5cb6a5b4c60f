#pragma once
// The LCD slider's track and bar: the track is the bounds less 10 points at the right and bottom
// (room for the shadow); the bar grows from the bottom (vertical) or the left (horizontal), or,
// centred, from the track's middle towards the value.

#include <QRectF>
#include <QSizeF>

namespace fenz::ui {

// The track's length: H - 10 vertical, W - 10 horizontal.
double sliderTrackLength(QSizeF bounds, bool vertical);
// The bar for value v on a slider of that size.
QRectF sliderBarRect(double v, QSizeF bounds, bool vertical, bool centered);
// The value after a drag by (dx, dy) points from v: up or right raises it, clamped to 0..1. A
// track of no length (a slider 10 points or less) leaves the value as it is.
double sliderDragValue(double v, double dx, double dy, QSizeF bounds, bool vertical);

}  // namespace fenz::ui
