/*
 * Drives a FenzWheel with made-up touch events and checks the values it reports, once as a phone
 * and once as a tablet. The fixture sets the device family first; a test then makes its wheel,
 * lands a finger, moves it, lifts it and reads the reports gathered in the shared target.
 * Timestamps start from a fake clock, so the gaps between moves are exact. Drags are mostly given
 * as fractions of the travel, which lets one expected value serve both families.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "ui/DeviceFamily.h"
#include "ui/controls/FenzWheel.h"
#include "ui/support/FakeUiClock.h"
#include "ui/support/RecordingTarget.h"
#include "ui/support/Touches.h"

namespace {

using fenz::test::touchAt;
using fenz::ui::DeviceFamily;
using fenz::ui::Touch;
using fenz::ui::TouchEvent;
using fenz::ui::TouchPhase;

struct Finger {
  int id;
  double y;
};

// One event of several fingers, in the order given (the device's order).
TouchEvent fingers(TouchPhase phase, std::initializer_list<Finger> list, double t) {
  TouchEvent e;
  e.timestamp = t;
  for (const Finger& f : list) {
    Touch touch;
    touch.id = f.id;
    touch.phase = phase;
    // Both places are the same, so an event carries no movement of its own: a change of value has
    // to come from the place the wheel itself remembers.
    touch.location = touch.previousLocation = QPointF(20, f.y);
    touch.timestamp = t;
    e.touches.push_back(touch);
  }
  return e;
}

class WheelTest : public testing::TestWithParam<DeviceFamily> {
 protected:
  // Set before a test body makes its wheel, so that the wheel and travel() go by the same family.
  void SetUp() override { fenz::ui::setDeviceFamily(GetParam()); }
  // Goes back to the tablet whatever the parameter was, so a phone run does not change the tests
  // that follow it in the process.
  void TearDown() override { fenz::ui::setDeviceFamily(DeviceFamily::kTablet); }

  // The target is attached last, so setting the starting value leaves no report behind and the
  // tests can count from zero.
  std::unique_ptr<FenzWheel> makeWheel(bool springBack, float value) {
    auto w = std::make_unique<FenzWheel>();
    w->resize(45, 157);
    w->setSpringBack(springBack);
    w->setValue(value);
    w->setTarget(&target);
    return w;
  }
  float travel() const {
    const fenz::ui::wheel::Travel t = fenz::ui::wheel::travelFor(GetParam());
    return t.length();
  }
  void move(FenzWheel& w, double y) {
    // A step of 0.1 is longer than the 0.05 within which the wheel drops moves, so a move made
    // here is handled.
    clock.advance(0.1);
    w.touchesMoved(touchAt(TouchPhase::kMoved, QPointF(20, y), clock.now()));
  }

  // The clock and the target belong to the fixture and so outlive the wheels, which are locals of
  // the tests and hold a plain pointer to the target.
  fenz::test::FakeUiClock clock;
  fenz::test::RecordingTarget target;
};

TEST_P(WheelTest, TheFamilysTravelAndTheLoadTime) {
  auto w = makeWheel(false, 0.0f);
  const bool phone = GetParam() == DeviceFamily::kPhone;
  EXPECT_EQ(w->minY(), phone ? 2 : 3);
  EXPECT_EQ(w->maxY(), phone ? 85 : 132);
  EXPECT_EQ(w->markFrame(), phone ? QRectF(6, 85, 21, 14) : QRectF(8, 132, 29, 22));
  w->setValue(1.0f);
  EXPECT_EQ(w->markFrame().top(), w->minY());
  // Measured on the interface clock, as the touches are, from the moment the wheel was made.
  EXPECT_EQ(w->lastTouchTime(), clock.now());
}

TEST_P(WheelTest, ADragUpwardsRaisesTheValueFromWhereverItLands) {
  auto w = makeWheel(false, 0.25f);
  w->touchesBegan(touchAt(TouchPhase::kBegan, QPointF(20, 120), clock.now()));
  EXPECT_TRUE(target.reports.empty()) << "touching alone changes nothing";
  const int body = w->imgIdx();
  move(*w, 120 - travel() / 2);
  ASSERT_EQ(target.reports.size(), 1u);
  EXPECT_FLOAT_EQ(target.reports.back().value, 0.75f);
  EXPECT_EQ(target.reports.back().sender, w.get());
  EXPECT_NE(w->imgIdx(), body) << "the body steps with each handled move";
  move(*w, 120 - 2 * travel());  // far past the top
  EXPECT_EQ(w->value(), 1.0f);
  // The value stopped at 1 but the remembered place did not: it is 2 travels above the landing.
  // Coming back down to 1 travel above it is a whole travel downwards, so 1 falls to 0.
  move(*w, 120 - travel());
  EXPECT_EQ(w->value(), 0.0f);
}

TEST_P(WheelTest, MovesCloserThanTheIntervalAreDroppedButTheReleaseCounts) {
  auto w = makeWheel(false, 0.0f);
  const double start = clock.now();
  w->touchesBegan(touchAt(TouchPhase::kBegan, QPointF(20, 150), start));
  // The interval runs from the last handled time, not from the last event: 0.09 is only 0.039
  // after 0.051 and is dropped, while 0.2 is 0.149 after it and counts.
  struct Step {
    double at;  // after the wheel's load
    double y;
    bool handled;
  } steps[] = {
      {0.02, 140, false},  // too soon after the load
      {0.05, 130, false},  // exactly the interval: still dropped
      {0.051, 120, true}, {0.09, 110, false}, {0.2, 100, true},
  };
  size_t reports = 0;
  for (const Step& s : steps) {
    w->touchesMoved(touchAt(TouchPhase::kMoved, QPointF(20, s.y), start + s.at));
    if (s.handled) ++reports;
    EXPECT_EQ(target.reports.size(), reports) << s.at;
  }
  // Dropped moves lose nothing: each handled one measures from the last handled place.
  EXPECT_FLOAT_EQ(w->value(), 50.0f / travel());
  // Only 0.01 after the last handled move, so a move would be dropped here. The release still adds
  // its 5, making 150 - 95 = 55 from the landing.
  w->touchesEnded(touchAt(TouchPhase::kEnded, QPointF(20, 95), start + 0.21));
  EXPECT_FLOAT_EQ(target.reports.back().value, 55.0f / travel()) << "the release works out the final place";
}

TEST_P(WheelTest, ThePitchWheelSpringsBackAndTheModWheelStays) {
  for (bool cancel : {false, true}) {
    auto pitch = makeWheel(true, 0.5f);
    // The target is shared by both passes, so the reports of the first must go before the second
    // counts its own.
    target.reports.clear();
    pitch->touchesBegan(touchAt(TouchPhase::kBegan, QPointF(20, 100), clock.now()));
    move(*pitch, 100 - travel() / 4);
    const int body = pitch->imgIdx();
    // The finger lifts at 10, far above its last move, to show that the place of the release has
    // no say when the wheel springs back.
    const TouchEvent end = touchAt(cancel ? TouchPhase::kCancelled : TouchPhase::kEnded, QPointF(20, 10), clock.now());
    cancel ? pitch->touchesCancelled(end) : pitch->touchesEnded(end);
    ASSERT_EQ(target.reports.size(), 2u);
    EXPECT_FLOAT_EQ(target.reports[0].value, 0.75f);
    EXPECT_EQ(target.reports[1].value, 0.5f) << "pitch bend back to the middle";
    EXPECT_EQ(pitch->value(), 0.5f);
    EXPECT_EQ(pitch->markFrame(), makeWheel(true, 0.5f)->markFrame()) << "the mark in the middle";
    EXPECT_NE(pitch->imgIdx(), body);
  }
  auto mod = makeWheel(false, 0.0f);
  target.reports.clear();
  mod->touchesBegan(touchAt(TouchPhase::kBegan, QPointF(20, 100), clock.now()));
  move(*mod, 100 - travel() / 4);
  mod->touchesEnded(touchAt(TouchPhase::kEnded, QPointF(20, 100 - travel() / 4), clock.now()));
  ASSERT_EQ(target.reports.size(), 2u);
  EXPECT_FLOAT_EQ(target.reports[1].value, 0.25f) << "the last value once more";
}

TEST_P(WheelTest, TheFingerThatCameFirstDrivesItUntilItLifts) {
  auto w = makeWheel(false, 0.5f);
  double t = clock.now();
  w->touchesBegan(fingers(TouchPhase::kBegan, {{7, 100}}, t));
  w->touchesBegan(fingers(TouchPhase::kBegan, {{9, 50}}, t));
  // The device lists the later finger first; the first one still drives.
  t += 0.1;
  // Finger 7 rises a tenth of the travel, 0.5 to 0.6; the leap of finger 9 from 50 to 0 must count
  // for nothing.
  w->touchesMoved(fingers(TouchPhase::kMoved, {{9, 0}, {7, 100 - travel() / 10}}, t));
  ASSERT_EQ(target.reports.size(), 1u);
  EXPECT_FLOAT_EQ(w->value(), 0.6f);
  // The other finger alone moves nothing and its lifting releases nothing.
  t += 0.1;
  w->touchesMoved(fingers(TouchPhase::kMoved, {{9, 150}}, t));
  w->touchesEnded(fingers(TouchPhase::kEnded, {{9, 150}}, t));
  EXPECT_EQ(target.reports.size(), 1u);
  t += 0.1;
  w->touchesEnded(fingers(TouchPhase::kEnded, {{7, 100 - travel() / 5}}, t));
  ASSERT_EQ(target.reports.size(), 2u);
  EXPECT_FLOAT_EQ(target.reports.back().value, 0.7f);
  // Two fingers landing in one event: the one that began first (the lower id) drives.
  w->touchesBegan(fingers(TouchPhase::kBegan, {{12, 0}, {11, 100}}, t));
  t += 0.1;
  // Finger 11 goes down a tenth, 0.7 to 0.6. Had finger 12 been driving, which stays still, the
  // value would have remained 0.7.
  w->touchesMoved(fingers(TouchPhase::kMoved, {{12, 0}, {11, 100 + travel() / 10}}, t));
  EXPECT_FLOAT_EQ(w->value(), 0.6f);
}

// The generator ends the test names in Phone or Tablet instead of an index.
INSTANTIATE_TEST_SUITE_P(BothFamilies, WheelTest, testing::Values(DeviceFamily::kPhone, DeviceFamily::kTablet),
                         [](const auto& info) { return info.param == DeviceFamily::kPhone ? "Phone" : "Tablet"; });

}  // namespace
