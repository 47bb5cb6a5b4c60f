#pragma once
// The knob's arithmetic, apart from its drawing: the angle of a touch (from a precomputed table,
// not an arc tangent per move), the sweep of a knob with n steps, turning by the short way round,
// vertical dragging, and the step snapping that turns an angle into a value.
//
// Angles are radians clockwise from straight up; offsets are in points with y pointing down.

#include <QPointF>

namespace fenz::ui::knob {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr int kTableSize = 100;                           // entries per axis
inline constexpr int kTableReach = 200;                          // offsets -200 .. +196 points
inline constexpr int kTableSpacing = 4;                          // points between entries
inline constexpr double kVerticalRadiansPerPoint = 0.015 * kPi;  // dragging up turns clockwise

// The angle of the offset (dx, dy) from the centre, computed exactly.
float angleOfOffset(double dx, double dy);
// Table entry (i, j): the angle of the offset (4i - 200, 4j - 200).
float tableAngle(int i, int j);
// The table's answer for point p around centre c (each index clamped to the table).
float lookupAngle(QPointF p, QPointF c);

struct Sweep {
  float minAngle;
  float maxAngle;
};
// A continuous knob turns from -2.5 to 2.5.
inline constexpr Sweep kContinuousSweep{-2.5f, 2.5f};
// A knob with n steps: -1..1 up to 3 steps, -1.4..1.4 for 4 or 5, -2.5..2.5 from 6.
Sweep sweepForSteps(int n);

// The turn from the touch's last angle to a, taken the short way round.
float rotaryDelta(float a, float lastTouchAngle);
// An angle brought into (-pi, pi].
float wrapAngle(float angle);
// The angle after a vertical drag of deltaY points (up is negative), kept within [-pi, pi].
float verticalAngle(float angle, double deltaY);

struct Position {
  float angle;         // within the sweep when constrained
  float displayAngle;  // the angle shown: snapped to a step for a discrete knob
  float value;         // 0..1 across the sweep
};
// The knob's position for an angle. Discrete or constrained knobs keep the angle within the
// sweep; a discrete knob with fewer than 2 steps has one position, at the sweep's start.
Position constrain(float angle, Sweep sweep, bool minMaxConstraint, bool discrete, int numSteps);
// The angle that shows value v.
float angleForValue(float v, Sweep sweep);

}  // namespace fenz::ui::knob
