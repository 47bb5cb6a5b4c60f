#pragma once
// The pitch and modulation wheels' arithmetic, apart from their drawing: the travel of the mark and
// its frame for each family, the relative drag (a drag upwards raises the value, from wherever the
// finger lands), and the alternation of the two body pictures that makes the wheel seem to turn.

#include "ui/DeviceFamily.h"
#include "ui/ModelGeometry.h"

namespace fenz::ui::wheel {

// A move closer than this to the last handled one is dropped.
inline constexpr double kMoveInterval = 0.05;
// Where a spring-loaded wheel (the pitch wheel) rests.
inline constexpr float kRestValue = 0.5f;

// The mark's travel in the wheel, in points from its top: the mark's top edge lies at maxY for
// the value 0 and at minY for 1.
struct Travel {
  float minY;
  float maxY;
  float length() const { return maxY - minY; }
};
// The mark's place across the wheel and its size.
struct MarkSize {
  float x;  // from the wheel's left edge
  float w;
  float h;
};

Travel travelFor(DeviceFamily family);
MarkSize markFor(DeviceFamily family);

// The mark's frame for value in a wheel with these bounds.
ModelRect markFrame(ModelRect bounds, Travel travel, MarkSize mark, float value);
// The value after the finger moved from lastY to y: the drag over the whole travel is the whole
// range; kept within 0..1.
float draggedValue(float value, float y, float lastY, Travel travel);
// The body picture shown after the next step of the wheel (0 and 1 take turns).
inline int nextImage(int imgIdx) {
  return (imgIdx + 1) % 2;
}

}  // namespace fenz::ui::wheel
