/*
 * Turns touches into knob angles and angles into values. A point becomes a table angle, the
 * difference of two angles a turn, and constrain limits, snaps and scales the result;
 * angleForValue goes back from value to angle. The one thing kept between calls is the angle
 * table, filled on first use.
 */
#include "ui/controls/KnobMath.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace fenz::ui::knob {

float angleOfOffset(double dx, double dy) {
  if (dy < 0) return static_cast<float>(std::atan(-dx / dy));
  // The arc tangent covers only the upper half, so the lower half is shifted by half a turn: (1,
  // 1) gives -pi/4 + pi = 3pi/4. Level offsets are handled apart to avoid dividing by zero.
  if (dy > 0) return static_cast<float>(std::atan(-dx / dy) + (dx >= 0 ? kPi : -kPi));
  return static_cast<float>(dx >= 0 ? kPi / 2 : -kPi / 2);
}

namespace {

using Table = std::array<float, kTableSize * kTableSize>;

const Table& table() {
  static const Table t = [] {
    Table out{};
    for (int i = 0; i < kTableSize; ++i)
      for (int j = 0; j < kTableSize; ++j)
        out[static_cast<size_t>(i * kTableSize + j)] =
            angleOfOffset(kTableSpacing * i - kTableReach, kTableSpacing * j - kTableReach);
    return out;
  }();
  return t;
}

int tableIndex(double offset) {
  // The sum is truncated toward zero before the division, as the table was laid out.
  const int sum = static_cast<int>(offset + kTableReach);
  // An offset of 10.7 sums to 210 and takes index 52, the entry for offset 8; offsets beyond the
  // table use its edge.
  return std::clamp(sum / kTableSpacing, 0, kTableSize - 1);
}

}  // namespace

float tableAngle(int i, int j) {
  return table()[static_cast<size_t>(std::clamp(i, 0, kTableSize - 1) * kTableSize + std::clamp(j, 0, kTableSize - 1))];
}

float lookupAngle(QPointF p, QPointF c) {
  return tableAngle(tableIndex(p.x() - c.x()), tableIndex(p.y() - c.y()));
}

Sweep sweepForSteps(int n) {
  if (n <= 3) return {-1.0f, 1.0f};
  if (n <= 5) return {-1.4f, 1.4f};
  return {-2.5f, 2.5f};
}

float rotaryDelta(float a, float lastTouchAngle) {
  float d = a - lastTouchAngle;
  const float pi = static_cast<float>(kPi);
  // Crossing straight down jumps the angle by a full turn: from 3.0 to -3.0 the raw -6.0 becomes
  // about 0.28.
  if (a > lastTouchAngle && d > pi)
    d -= 2.0f * pi;
  else if (a <= lastTouchAngle && lastTouchAngle - a > pi)
    d += 2.0f * pi;
  return d;
}

float wrapAngle(float angle) {
  const float pi = static_cast<float>(kPi);
  // At most one turn is added or taken, so the input must lie within (-3pi, 3pi].
  if (angle > pi) return angle - 2.0f * pi;
  if (angle <= -pi) return angle + 2.0f * pi;
  return angle;
}

float verticalAngle(float angle, double deltaY) {
  const double a = static_cast<double>(angle) + deltaY * 0.015 * (-kPi);
  return static_cast<float>(std::clamp(a, -kPi, kPi));
}

Position constrain(float angle, Sweep sweep, bool minMaxConstraint, bool discrete, int numSteps) {
  Position p{angle, angle, 0.0f};
  if (minMaxConstraint || discrete) p.angle = std::clamp(angle, sweep.minAngle, sweep.maxAngle);
  const float span = sweep.maxAngle - sweep.minAngle;
  if (discrete) {
    if (numSteps < 2) {
      p.displayAngle = sweep.minAngle;  // one position: nothing to divide the sweep into
    } else {
      const float step = span / static_cast<float>(numSteps - 1);
      // With 5 steps over -1.4..1.4 a step is 0.7: angle 0.5 gives floor(2.71 + 0.5) = 3, shown at
      // 0.7, value 0.75.
      const float k = std::floor((p.angle - sweep.minAngle) / step + 0.5f);
      p.displayAngle = sweep.minAngle + k * step;
    }
  } else {
    p.displayAngle = p.angle;
  }
  p.value = span > 0.0f ? (p.displayAngle - sweep.minAngle) / span : 0.0f;
  return p;
}

float angleForValue(float v, Sweep sweep) {
  return sweep.minAngle + (sweep.maxAngle - sweep.minAngle) * v;
}

}  // namespace fenz::ui::knob
