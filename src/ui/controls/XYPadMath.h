#pragma once
// The X/Y pad's geometry, apart from its view: the pad's area in the view for each family, a
// point's two values (x grows to the right, y upwards), the puck's centre for two values, and the
// reach of a touch that may take the puck. The image generator draws the pad's ground from the
// same area.

#include "ui/DeviceFamily.h"
#include "ui/ModelGeometry.h"

namespace fenz::ui::xypad {

// The puck's picture ("XY.png"), anchored at its centre.
inline constexpr float kPuckSize = 49.0f;
// A touch that begins this far outside the area still takes the puck.
inline constexpr float kReach = 50.0f;
// A single tap jumps the puck after this long, unless a second tap follows.
inline constexpr double kJumpDelay = 0.15;

struct Area {
  float minX;
  float minY;
  float width;
  float height;
  float maxX() const { return minX + width; }
  float maxY() const { return minY + height; }
};

// The phone's area is fixed; the tablet's follows the view's size.
Area areaFor(DeviceFamily family, float viewWidth, float viewHeight);

struct Values {
  float x;
  float y;
  bool operator==(const Values&) const = default;
};

// The point brought into the area.
ModelPoint clampToArea(const Area& a, ModelPoint p);
// The two values of a point, each within 0..1 (y is 1 at the top).
Values valuesAt(const Area& a, ModelPoint p);
// Where the puck's centre stands for two values.
ModelPoint puckCentre(const Area& a, Values v);
// The puck's frame around its centre.
ModelRect puckFrame(ModelPoint centre);
// Whether a touch beginning at p takes the puck: within the area widened by kReach on every side.
bool withinReach(const Area& a, ModelPoint p);

}  // namespace fenz::ui::xypad
