#pragma once
// The start-up progress bar: its outline on the start-up picture of each family, and the bar that
// grows from the outline's left edge with the progress.

#include <QRectF>

#include "ui/DeviceFamily.h"

namespace fenz::ui {

// Tablet (322, 502, 380, 24); phone (105, 240, 140, 17).
QRectF prepareBarFrame(DeviceFamily family);
// The bar at progress pct: the frame's origin and height, pct of its width (pct within 0..1).
QRectF prepareBarFill(const QRectF& frame, float pct);

}  // namespace fenz::ui
