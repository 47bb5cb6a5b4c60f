/*
 * Checks the arithmetic behind the knobs without any widget: step positions, the angle of a touch
 * point, turns across the bottom, vertical drags and the spacing of moves. Most cases are tables
 * of inputs with answers worked out by hand. In them angles are in radians, zero is straight up,
 * clockwise is positive, and offsets have y growing downwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ui/controls/KnobMath.h"
#include "ui/controls/MoveThrottle.h"

namespace {

namespace knob = fenz::ui::knob;
constexpr float kPi = static_cast<float>(knob::kPi);

// The sweep grows with the step count, from 1 rad each side for 2 and 3 steps to 2.5 rad for 6 and
// more. The row of 14 steps lists no angles, so only its sweep, values and snapping are checked.
TEST(KnobMath, TheSweepAndThePositionsFollowTheStepCount) {
  struct Case {
    int steps;
    float sweep;
    std::vector<float> angles;
  } cases[] = {
      {2, 1.0f, {-1.0f, 1.0f}},
      {3, 1.0f, {-1.0f, 0.0f, 1.0f}},
      {4, 1.4f, {-1.4f, -1.4f / 3, 1.4f / 3, 1.4f}},
      {5, 1.4f, {-1.4f, -0.7f, 0.0f, 0.7f, 1.4f}},
      {6, 2.5f, {-2.5f, -1.5f, -0.5f, 0.5f, 1.5f, 2.5f}},
      {14, 2.5f, {}},
  };
  for (const Case& c : cases) {
    const knob::Sweep s = knob::sweepForSteps(c.steps);
    EXPECT_FLOAT_EQ(s.minAngle, -c.sweep) << c.steps;
    EXPECT_FLOAT_EQ(s.maxAngle, c.sweep) << c.steps;
    for (int k = 0; k < c.steps; ++k) {
      const float v = static_cast<float>(k) / static_cast<float>(c.steps - 1);
      // Each position shows its own angle and reports its step's value...
      const knob::Position at = knob::constrain(knob::angleForValue(v, s), s, true, true, c.steps);
      EXPECT_NEAR(at.value, v, 1e-5) << c.steps << " steps, step " << k;
      if (!c.angles.empty()) {
        EXPECT_NEAR(at.displayAngle, c.angles[static_cast<size_t>(k)], 1e-5);
      }
      // ... and an angle a little off the position snaps to it.
      const float step = (s.maxAngle - s.minAngle) / static_cast<float>(c.steps - 1);
      // 0.4 of a step is under half, so it must round back. With 5 steps a step is 2.8 / 4 = 0.7
      // rad, so this is 0.28 rad off. At the last position it lies past the end of the sweep and
      // must be held there.
      const knob::Position near = knob::constrain(at.displayAngle + 0.4f * step, s, true, true, c.steps);
      EXPECT_NEAR(near.displayAngle, at.displayAngle, 1e-5);
    }
  }
  // 0.6 on a 5-step knob shows and keeps 0.5.
  const knob::Sweep five = knob::sweepForSteps(5);
  EXPECT_NEAR(knob::constrain(knob::angleForValue(0.6f, five), five, true, true, 5).value, 0.5f, 1e-6);
}

// With 1 step the divisor, steps less one, is zero; with 0 or -3 it is negative. Each must give
// the lowest angle and value 0, whatever angle is asked for.
TEST(KnobMath, ADiscreteKnobWithFewerThanTwoStepsHasOnePosition) {
  for (int steps : {1, 0, -3}) {
    const knob::Sweep s = knob::sweepForSteps(steps);
    for (float a : {-3.0f, 0.0f, 0.9f}) {
      const knob::Position p = knob::constrain(a, s, true, true, steps);
      EXPECT_EQ(p.displayAngle, s.minAngle);
      EXPECT_EQ(p.value, 0.0f);
      EXPECT_FALSE(std::isnan(p.angle));
    }
  }
}

TEST(KnobMath, TheTableGivesTheAngleClockwiseFromStraightUp) {
  struct Case {
    double dx, dy;
    float angle;
  } cases[] = {
      {0, -100, 0.0f},         {100, -100, kPi / 4},   {100, 0, kPi / 2},
      {100, 100, 3 * kPi / 4}, {0, 100, kPi},          {-100, 100, -3 * kPi / 4},
      {-100, 0, -kPi / 2},     {-100, -100, -kPi / 4}, {40, -4 * 17.0, std::atan(40.0f / 68.0f)},
  };
  const QPointF c(48, 48);
  for (const Case& k : cases) {
    // The listed offsets are multiples of 4, so they fall exactly on table entries and can be
    // compared closely with the true angle.
    EXPECT_NEAR(knob::lookupAngle(c + QPointF(k.dx, k.dy), c), k.angle, 1e-5) << k.dx << ", " << k.dy;
    EXPECT_NEAR(knob::angleOfOffset(k.dx, k.dy), k.angle, 1e-5);
  }
  // Entries lie 4 points apart: an offset rounds down to its entry; beyond the table, the edge.
  EXPECT_EQ(knob::lookupAngle(c + QPointF(101.5, -99), c), knob::tableAngle(75, 25));
  EXPECT_EQ(knob::lookupAngle(c + QPointF(900, -900), c), knob::tableAngle(99, 0));
  EXPECT_EQ(knob::lookupAngle(c + QPointF(-900, 900), c), knob::tableAngle(0, 99));
  EXPECT_EQ(knob::tableAngle(50, 25), 0.0f);
}

TEST(KnobMath, TurnsTakeTheShortWayRound) {
  EXPECT_NEAR(knob::rotaryDelta(0.3f, 0.1f), 0.2f, 1e-6);
  // The new angle comes first. The plain difference -3 - 3 = -6 would be nearly a full turn back;
  // adding 2 pi gives the real movement of about 0.28 rad.
  EXPECT_NEAR(knob::rotaryDelta(-3.0f, 3.0f), 2 * kPi - 6.0f, 1e-5);  // across the bottom, clockwise
  EXPECT_NEAR(knob::rotaryDelta(3.0f, -3.0f), 6.0f - 2 * kPi, 1e-5);  // across the bottom, anticlockwise
  EXPECT_NEAR(knob::wrapAngle(3.5f), 3.5f - 2 * kPi, 1e-6);
  // The wrapped range leaves out -pi and includes pi, so the point straight down has a single
  // angle.
  EXPECT_NEAR(knob::wrapAngle(-kPi), kPi, 1e-6);
  EXPECT_EQ(knob::wrapAngle(kPi), kPi);
}

TEST(KnobMath, VerticalDragsTurnByPointZeroOneFivePiPerPoint) {
  EXPECT_NEAR(knob::verticalAngle(0.0f, -1.0), 0.015 * knob::kPi, 1e-6);
  EXPECT_NEAR(knob::verticalAngle(-2.5f, -106.0), -2.5 + 106 * 0.015 * knob::kPi, 1e-5);
  // 50 points up add about 2.36 rad to 3.0. The sum 5.36 is held at pi and not wrapped, or a long
  // drag would jump to the other side.
  EXPECT_NEAR(knob::verticalAngle(3.0f, -50.0), kPi, 1e-6);
  EXPECT_NEAR(knob::verticalAngle(-3.0f, 50.0), -kPi, 1e-6);
}

TEST(MoveThrottle, AMoveWithinFiftyMillisecondsOfTheLastHandledOneIsDropped) {
  struct Case {
    double spacing;
    std::vector<bool> handled;
  } cases[] = {
      {0.03, {true, false, true, false, true, false}},
      {0.06, {true, true, true, true, true, true}},
  };
  // Spacing is measured from the last handled move, not from the last one seen. At 0.03 s the
  // second is dropped and the third, 0.06 s after the first, is taken; counting from dropped moves
  // would block all but the first.
  for (const Case& c : cases) {
    fenz::ui::MoveThrottle throttle(0.05);
    throttle.reset(100.0);  // the knob's set-up, long before
    const double touch = 200.0;
    std::vector<bool> got;
    for (int k = 0; k < 6; ++k) got.push_back(throttle.accept(touch + c.spacing * k));
    EXPECT_EQ(got, c.handled) << c.spacing;
  }
}

}  // namespace
