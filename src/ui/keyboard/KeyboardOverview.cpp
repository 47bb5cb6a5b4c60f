/*
 * Converts octaves to points on the strip and back, scaling by the face's current width.
 */
#include "ui/keyboard/KeyboardOverview.h"

namespace fenz::ui {

double overviewOctaveWidth(double faceWidth) {
  return kOverviewOctaveUnits * faceWidth / kOverviewUnits;
}

QRectF overviewWindowRect(const QRectF& face, float left, float width) {
  const double scale = face.width() / kOverviewUnits;
  // Left moves the band only through the room its width leaves: 2 octaves at left 1 span units 182
  // to 258.
  const double x = face.x() + (kOverviewKeysStart + left * (kOverviewKeysUnits - kOverviewOctaveUnits * width)) * scale;
  return QRectF(x, face.y(), kOverviewOctaveUnits * width * scale, face.height());
}

float overviewDragOctaves(double dx, double faceWidth) {
  const double octave = overviewOctaveWidth(faceWidth);
  return octave > 0.0 ? static_cast<float>(dx / octave) : 0.0f;
}

}  // namespace fenz::ui
