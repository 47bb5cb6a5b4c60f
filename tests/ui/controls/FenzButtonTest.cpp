/*
 * Drives a 96-point FenzButton with made-up touches and reads back its angle, its value and the
 * reports its target received. Time comes from a fake clock that the tests move by hand, so the
 * spacing of moves is exact and nothing waits. Each test gets its own settings file, installed as
 * the shared settings before a knob is made. The cases cover turning round the circle, the stops
 * at both ends, dropped moves, vertical drags, stepped knobs and painting.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "platform/settings/Settings.h"
#include "support/TempDir.h"
#include "ui/controls/FenzButton.h"
#include "ui/support/FakeUiClock.h"
#include "ui/support/RecordingTarget.h"
#include "ui/support/Touches.h"

namespace {

using fenz::test::touchAt;
using fenz::ui::TouchPhase;
constexpr double kPi = fenz::ui::knob::kPi;

// A point at that angle around the centre of a 96-point knob (48, 48); far out, where the angle
// table is finest.
QPointF around(double angle, double radius = 150) {
  // Zero is straight up and positive angles run clockwise. Widget y grows downwards, hence the
  // minus before the cosine: a quarter turn at radius 150 gives (198, 48).
  return QPointF(48 + radius * std::sin(angle), 48 - radius * std::cos(angle));
}

class KnobTest : public testing::Test {
 protected:
  // The shared settings are installed here, before any test body makes a knob, so a test can still
  // store a key first, as the vertical-mode test does.
  void SetUp() override {
    settings_ = std::make_unique<fenz::Settings>(dir_.file("FenzSynth.ini"));
    fenz::Settings::setShared(settings_.get());
  }
  // The shared pointer is cleared while settings_ is still alive; the fixture's members are
  // destroyed only after TearDown, so it never dangles.
  void TearDown() override { fenz::Settings::setShared(nullptr); }

  // A knob with a title, as a bound slot has, and a target.
  std::unique_ptr<FenzButton> makeKnob() {
    auto knob = std::make_unique<FenzButton>();
    knob->resize(96, 96);
    knob->setTitle("Cutoff");
    knob->setTarget(&target);
    return knob;
  }
  // Turns by handled moves along the circle, 0.1 s apart, from one angle to another.
  void turn(FenzButton& knob, double from, double to, int steps) {
    knob.touchesBegan(touchAt(TouchPhase::kBegan, around(from), clock.now()));
    for (int k = 1; k <= steps; ++k) {
      // 0.1 s is more than the 50 ms a knob asks for between moves, so every step is handled and
      // reported.
      clock.advance(0.1);
      knob.touchesMoved(touchAt(TouchPhase::kMoved, around(from + (to - from) * k / steps), clock.now()));
    }
  }

  // Declared before settings_, so the settings object is destroyed first, while the folder of its
  // file still exists.
  fenz::test::TempDir dir_;
  std::unique_ptr<fenz::Settings> settings_;
  fenz::test::FakeUiClock clock;
  // A member of the fixture, so it outlives the knobs, which are locals of the test bodies and are
  // given its address.
  fenz::test::RecordingTarget target;
};

TEST_F(KnobTest, StartsContinuousInTheMiddleOfItsSweep) {
  auto knob = makeKnob();
  EXPECT_FLOAT_EQ(knob->minAngle(), -2.5f);
  EXPECT_FLOAT_EQ(knob->maxAngle(), 2.5f);
  EXPECT_FLOAT_EQ(knob->value(), 0.5f);
  EXPECT_FALSE(knob->isVertical());
  EXPECT_TRUE(knob->minMaxConstraint());
  EXPECT_DOUBLE_EQ(knob->lastTouchTime(), clock.now());
  EXPECT_FALSE(settings_->boolForKey(FenzButton::kVerticalModeKey));  // registered as "NO"
}

TEST_F(KnobTest, TurningReportsEveryHandledMove) {
  auto knob = makeKnob();
  knob->setValue(0.5f);
  turn(*knob, 0.0, 1.0, 4);
  ASSERT_EQ(target.reports.size(), 4u);
  // The angle is read from a table of points 4 apart, so at radius 150 it can be a few hundredths
  // of a radian off.
  EXPECT_NEAR(knob->angle(), 1.0, 0.05);
  // The sweep from -2.5 to 2.5 is 5 rad, so turning 1 rad adds 1/5: from 0.5 to about 0.7.
  EXPECT_NEAR(target.reports.back().value, 0.5 + 1.0 / 5.0, 0.01);
  EXPECT_EQ(target.reports.back().sender, knob.get());
}

TEST_F(KnobTest, AFastTurnPastEitherEndStaysAtThatEnd) {
  auto knob = makeKnob();
  // At the top, a handled move of 0.7 rad further clockwise: the sum 3.2 must not wrap to -3.08.
  knob->setValue(1.0f);
  knob->touchesBegan(touchAt(TouchPhase::kBegan, around(2.5), clock.now()));
  clock.advance(0.1);
  knob->touchesMoved(touchAt(TouchPhase::kMoved, around(3.2), clock.now()));
  EXPECT_FLOAT_EQ(knob->value(), 1.0f);
  EXPECT_FLOAT_EQ(knob->angle(), 2.5f);
  knob->touchesEnded(touchAt(TouchPhase::kEnded, around(3.2), clock.now()));
  EXPECT_FLOAT_EQ(target.reports.back().value, 1.0f);
  // At the bottom, 0.7 rad further anticlockwise.
  knob->setValue(0.0f);
  knob->touchesBegan(touchAt(TouchPhase::kBegan, around(-2.5), clock.now()));
  clock.advance(0.1);
  knob->touchesMoved(touchAt(TouchPhase::kMoved, around(-3.2), clock.now()));
  EXPECT_FLOAT_EQ(knob->value(), 0.0f);
  // Turning back from the stop moves it at once.
  clock.advance(0.1);
  knob->touchesMoved(touchAt(TouchPhase::kMoved, around(-2.2), clock.now()));
  EXPECT_GT(knob->value(), 0.0f);
  // Checks every report, not just the final value, since a value out of range during one move
  // would already have reached the target.
  for (const auto& r : target.reports) EXPECT_TRUE(r.value >= 0.0f && r.value <= 1.0f);
}

TEST_F(KnobTest, MovesCloserThanFiftyMillisecondsAreDroppedButTheEndCounts) {
  auto knob = makeKnob();
  knob->setValue(0.5f);
  knob->touchesBegan(touchAt(TouchPhase::kBegan, around(0.0), clock.now()));
  // The moves fall 0.03 to 0.18 s after the start. Those at 0.06, 0.12 and 0.18 s are more than 50
  // ms after the last handled time and make the three reports; the ones between are dropped.
  for (int k = 1; k <= 6; ++k) {
    clock.advance(0.03);
    knob->touchesMoved(touchAt(TouchPhase::kMoved, around(0.1 * k), clock.now()));
  }
  EXPECT_EQ(target.reports.size(), 3u);
  // The clock has not advanced since the last handled move, so this would be dropped if the end
  // obeyed the same spacing. It must count, or the knob would stop at 0.6 instead of 0.8.
  knob->touchesEnded(touchAt(TouchPhase::kEnded, around(0.8), clock.now()));
  EXPECT_EQ(target.reports.size(), 4u);
  EXPECT_NEAR(knob->angle(), 0.8, 0.05);
}

TEST_F(KnobTest, ADoubleTapSetsTheDefaultAndReportsItOnce) {
  auto knob = makeKnob();
  knob->setDefaultValue(0.25f);
  knob->setValue(0.9f);
  // The last argument is the tap count. Both the beginning and the end of the touch carry 2, yet
  // only one report may result, and the touch at 0.3 rad must not turn the knob.
  knob->touchesBegan(touchAt(TouchPhase::kBegan, around(0.3), clock.now(), 2));
  knob->touchesEnded(touchAt(TouchPhase::kEnded, around(0.3), clock.now(), 2));
  ASSERT_EQ(target.reports.size(), 1u);
  EXPECT_FLOAT_EQ(target.reports[0].value, 0.25f);
  EXPECT_FLOAT_EQ(knob->value(), 0.25f);
}

TEST_F(KnobTest, InVerticalModeAbout106PointsUpTurnsFromEndToEnd) {
  settings_->setBool(FenzButton::kVerticalModeKey, true);
  auto knob = makeKnob();
  ASSERT_TRUE(knob->isVertical());
  knob->setValue(0.0f);
  knob->touchesBegan(touchAt(TouchPhase::kBegan, QPointF(48, 200), clock.now()));
  clock.advance(0.1);
  knob->touchesMoved(touchAt(TouchPhase::kMoved, QPointF(48, 94), clock.now()));  // up 106
  // 106 points at 0.015 pi each make 4.995 rad, just short of the 5 rad sweep, so the value ends
  // near 0.999. One more point passes 5 rad and stops at 1.
  EXPECT_NEAR(knob->value(), 1.0f, 0.002f);
  EXPECT_LT(knob->value(), 1.0f);
  clock.advance(0.1);
  knob->touchesMoved(touchAt(TouchPhase::kMoved, QPointF(48, 93), clock.now()));
  EXPECT_FLOAT_EQ(knob->value(), 1.0f);
  clock.advance(0.1);
  knob->touchesMoved(touchAt(TouchPhase::kMoved, QPointF(48, 40), clock.now()));  // further up: stays
  EXPECT_FLOAT_EQ(knob->value(), 1.0f);
  clock.advance(0.1);
  // This returns to y = 93, where the knob already stood at 1. It reads one half only because the
  // turn is counted from the previous point and the overshoot above the stop is not kept.
  knob->touchesMoved(touchAt(TouchPhase::kMoved, QPointF(48, 40 + 53), clock.now()));  // down 53: half way
  EXPECT_NEAR(knob->value(), 0.5f, 0.005f);
}

TEST_F(KnobTest, ADiscreteKnobSnapsAndARebindToContinuousWidensTheSweepAgain) {
  auto knob = makeKnob();
  knob->setDiscreteSteps(5);
  EXPECT_FLOAT_EQ(knob->maxAngle(), 1.4f);
  knob->setValue(0.6f);
  // The five positions have the values 0, 0.25, 0.5, 0.75 and 1. The nearest to 0.6 is 0.5, which
  // is shown at angle 0.
  EXPECT_NEAR(knob->value(), 0.5f, 1e-6);
  EXPECT_NEAR(knob->displayAngle(), 0.0f, 1e-6);
  knob->setContinuous();
  EXPECT_FLOAT_EQ(knob->minAngle(), -2.5f);
  EXPECT_FLOAT_EQ(knob->maxAngle(), 2.5f);
  knob->setValue(0.6f);
  EXPECT_NEAR(knob->value(), 0.6f, 1e-6);
  // 0.4 rad of a 5 rad sweep adds 0.08, giving 0.68. A knob that still snapped to five steps would
  // show 0.75.
  turn(*knob, 0.5, 0.9, 2);
  EXPECT_NEAR(knob->value(), 0.6 + 0.4 / 5.0, 0.01);  // continuous: no snapping
}

TEST_F(KnobTest, ASingleStepKnobStaysPutWithoutDividingByZero) {
  auto knob = makeKnob();
  knob->setDiscreteSteps(1);
  knob->setValue(0.7f);
  // Step positions are spaced by dividing by the step count less one, which is zero here. A NaN
  // from that would compare unequal to 0 and fail.
  EXPECT_EQ(knob->value(), 0.0f);
  turn(*knob, -1.0, 1.0, 3);
  EXPECT_EQ(knob->value(), 0.0f);
  for (const auto& r : target.reports) EXPECT_EQ(r.value, 0.0f);
}

TEST_F(KnobTest, AKnobWithoutATitleDrawsNothing) {
  FenzButton knob;
  knob.resize(96, 96);
  knob.setValue(0.3f);
  QImage img(96, 96, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  // DrawChildren alone leaves out the window background, so a pixel that is not transparent can
  // only come from the knob's own painting.
  knob.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 96; ++x) ASSERT_EQ(qAlpha(img.pixel(x, y)), 0) << x << ", " << y;
  // The same knob drawn the same way with a title must leave a mark; this shows that the blank
  // image above was not just a failed render.
  knob.setTitle("Drive");
  knob.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
  EXPECT_GT(qAlpha(img.pixel(48, 48)), 0);
}

}  // namespace
