#include "ui/views/PrepareGeometry.h"

#include <algorithm>

namespace fenz::ui {

QRectF prepareBarFrame(DeviceFamily family) {
  return family == DeviceFamily::kPhone ? QRectF(105, 240, 140, 17) : QRectF(322, 502, 380, 24);
}

QRectF prepareBarFill(const QRectF& frame, float pct) {
  // A NaN fails the comparison and so gives 0, as a negative does; 1.5 is cut to 1, the full
  // frame.
  const double p = pct >= 0.0f ? std::min(pct, 1.0f) : 0.0;
  return QRectF(frame.x(), frame.y(), p * frame.width(), frame.height());
}

}  // namespace fenz::ui
