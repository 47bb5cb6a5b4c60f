/*
 * Tests the X/Y pad through its screen against a recording rack and a clock stepped by hand. The
 * fixture stores a reference for each axis, a current value and a different last loaded value, so
 * a test can tell which of them the pad used. Touches go straight to the pad, and the rack's list
 * of calls shows what was sent, x before y. Taps act only once the clock has been advanced, while
 * drags act at once. Each test runs for both the phone and the tablet.
 */
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/screens/perform/PerformScreenTestKit.h"
#include "app/screens/perform/XYViewController.h"
#include "ui/support/Touches.h"

namespace {

using fenz::test::touchAt;
using fenz::ui::TouchEvent;
using fenz::ui::TouchPhase;
using Calls = std::vector<std::string>;

class XYTest : public fenz::test::PerformScreenTest {
 protected:
  void SetUp() override {
    PerformScreenTest::SetUp();
    rack.value(68, 0) = 0.015f;  // x: VcfCutOff
    rack.value(69, 0) = 0.504f;  // y: parameter 4 of group 1
    rack.value(15, 0) = 0.2f;
    rack.value(4, 1) = 0.9f;
    // The program's own values, unlike the current 0.2 and 0.9, so a return to them can't be
    // mistaken for staying put.
    rack.lastLoaded[{15, 0, 0}] = 0.6f;
    rack.lastLoaded[{4, 1, 0}] = 0.1f;
  }
  std::unique_ptr<XYViewController> makeScreen() {
    auto s = std::make_unique<XYViewController>();
    // The rack comes before view(), because loading the view already reads the targets from it.
    // Calls made up to then are cleared, so a test sees only its own.
    s->setRack(&rack);
    s->view();
    rack.clearCalls();
    return s;
  }
  // A point of the pad at values (x, y).
  QPointF at(XYView& v, float x, float y) {
    const fenz::ui::xypad::Area a = v.area();
    // y is turned over, as values grow upwards: (0.25, 0.75) lies a quarter across and a quarter
    // down.
    return QPointF(a.minX + x * a.width, a.minY + (1 - y) * a.height);
  }
  void tap(XYView& v, QPointF p, int tapCount) {
    v.touchesBegan(touchAt(TouchPhase::kBegan, p, clock.now(), tapCount));
    v.touchesEnded(touchAt(TouchPhase::kEnded, p, clock.now(), tapCount));
  }
  // What the pad sends for values x and y.
  static Calls sent(float x, float y) {
    char buf[2][64];
    // Parameter, group and index, then the value to two decimals and the controller, as the
    // recording rack writes a call.
    std::snprintf(buf[0], sizeof buf[0], "cc 15/0/0 = %.2f #12 src 0", static_cast<double>(x));
    std::snprintf(buf[1], sizeof buf[1], "cc 4/1/0 = %.2f #13 src 0", static_cast<double>(y));
    return {buf[0], buf[1]};
  }
};

TEST_P(XYTest, TheScreenGivesThePadItsTargetsAndShowsWhereTheyStand) {
  auto s = makeScreen();
  XYView* v = s->xyView();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->xTarget(), (AudioParamRef{0, 15}));
  EXPECT_EQ(v->yTarget(), (AudioParamRef{1, 4}));
  EXPECT_FLOAT_EQ(v->valueX(), 0.2f);
  EXPECT_FLOAT_EQ(v->valueY(), 0.9f);
  EXPECT_EQ(v->puckCentre(), at(*v, 0.2f, 0.9f));
  EXPECT_TRUE(rack.calls.empty()) << "showing sends nothing";
  // The phone keeps the wheels at the pad's left; the tablet's pad fills its view.
  EXPECT_EQ(s->pitchWheel() != nullptr, phone());
}

TEST_P(XYTest, ATapJumpsThePuckAfterAMomentUnlessASecondTapFollows) {
  auto s = makeScreen();
  XYView& v = *s->xyView();
  const QPointF p = at(v, 0.25f, 0.75f);
  tap(v, p, 1);
  EXPECT_EQ(v.pendingJumps(), 1);
  // Together the two steps bracket the wait: still pending after 0.14 s, done by 0.16 s.
  clock.advance(0.14);
  EXPECT_TRUE(rack.calls.empty()) << "not yet";
  clock.advance(0.02);
  EXPECT_EQ(rack.calls, sent(0.25f, 0.75f));
  EXPECT_EQ(v.puckCentre(), p);
  EXPECT_FALSE(v.active());
  EXPECT_EQ(v.pendingJumps(), 0);

  // A double tap: the first tap's jump never comes, and both parameters go back to the program's.
  rack.clearCalls();
  // The corner's values, 1 and 1, are neither current nor loaded ones, so a jump that came after
  // all would show in the calls.
  tap(v, at(v, 1, 1), 1);
  // Shorter than the wait, so the first tap's jump is still pending when the second tap arrives to
  // drop it.
  clock.advance(0.1);
  tap(v, at(v, 1, 1), 2);
  EXPECT_EQ(rack.calls, sent(0.6f, 0.1f));
  EXPECT_EQ(v.puckCentre(), at(v, 0.6f, 0.1f));
  clock.advance(0.5);
  EXPECT_EQ(rack.calls, sent(0.6f, 0.1f)) << "nothing more";
  EXPECT_FALSE(v.active());
}

TEST_P(XYTest, ADragFollowsTheFingerWithinFiftyPointsOfThePad) {
  auto s = makeScreen();
  XYView& v = *s->xyView();
  const fenz::ui::xypad::Area a = v.area();
  struct Case {
    QPointF start;
    bool takes;
  } cases[] = {
      {QPointF(a.minX - 49, a.minY + 10), true},
      {QPointF(a.maxX() + 10, a.maxY() + 49), true},
      {QPointF(a.minX - 51, a.minY + 10), false},
      {QPointF(a.minX + 10, a.maxY() + 51), false},
  };
  // The starts lie one point either side of the limit. A touch refused at its start stays refused,
  // even though its next move is in the middle of the pad.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start.x());
    rack.clearCalls();
    v.touchesBegan(touchAt(TouchPhase::kBegan, c.start, clock.now()));
    EXPECT_EQ(v.active(), c.takes);
    v.touchesMoved(touchAt(TouchPhase::kMoved, at(v, 0.5f, 0.5f), clock.now()));
    // Dragged far outside, the puck stays at the pad's edge.
    v.touchesMoved(touchAt(TouchPhase::kMoved, QPointF(a.maxX() + 300, a.minY - 300), clock.now()));
    v.touchesEnded(touchAt(TouchPhase::kEnded, QPointF(a.maxX() + 300, a.minY - 300), clock.now()));
    clock.advance(0.2);
    if (c.takes) {
      const Calls middle = sent(0.5f, 0.5f), corner = sent(1, 1);
      // Three pairs: the move to the middle, the move outside held at the top right corner, and
      // the release there. No delayed jump follows a drag.
      EXPECT_EQ(rack.calls, (Calls{middle[0], middle[1], corner[0], corner[1], corner[0], corner[1]}));
      EXPECT_EQ(v.puckCentre(), QPointF(a.maxX(), a.minY));
    } else {
      EXPECT_TRUE(rack.calls.empty()) << "neither moves the puck nor sends anything";
    }
  }
}

TEST_P(XYTest, AnAxisWhoseReferenceNamesNothingIsNeitherReadNorWritten) {
  rack.value(69, 0) = std::numeric_limits<float>::quiet_NaN();
  rack.value(68, 0) = 0.516f;  // past the end of group 1
  auto s = makeScreen();
  XYView& v = *s->xyView();
  EXPECT_FALSE(v.xTarget().has_value());
  EXPECT_FALSE(v.yTarget().has_value());
  // Only x gets a valid reference again; y still holds the NaN, so the refresh must treat the axes
  // separately.
  rack.value(68, 0) = 0.015f;
  rack.reads.clear();
  s->updateController();
  EXPECT_FLOAT_EQ(v.valueX(), 0.2f);
  EXPECT_FLOAT_EQ(v.valueY(), 0.5f) << "the axis keeps its place";
  // A read is noted as parameter, group, index, so element 1 is the group.
  for (const auto& read : rack.reads) EXPECT_NE(std::get<1>(read), 1) << "group 1 is never read";
  rack.clearCalls();
  v.updateFromPoint(at(v, 0.75f, 0.25f));
  v.restoreDefault();
  // Only the x line of each pair is expected; the y passed to sent() is a filler.
  EXPECT_EQ(rack.calls, (Calls{sent(0.75f, 0)[0], sent(0.6f, 0)[0]}));
}

TEST_P(XYTest, TheFingerThatCameFirstDrivesThePadAndACancelledTouchOnlyLetsGo) {
  auto s = makeScreen();
  XYView& v = *s->xyView();
  TouchEvent first = touchAt(TouchPhase::kBegan, at(v, 0.5f, 0.5f), clock.now());
  first.touches[0].id = 3;
  v.touchesBegan(first);
  TouchEvent second = touchAt(TouchPhase::kBegan, at(v, 0.9f, 0.9f), clock.now());
  second.touches[0].id = 4;
  v.touchesBegan(second);
  TouchEvent both = touchAt(TouchPhase::kMoved, at(v, 0.9f, 0.9f), clock.now());
  both.touches.push_back(both.touches[0]);
  // The later finger is listed first in the event, so the pad has to find its own finger by id;
  // taking the first entry would send 0.9.
  both.touches[0].id = 4;
  both.touches[1].id = 3;
  both.touches[1].location = at(v, 0.25f, 0.25f);
  v.touchesMoved(both);
  EXPECT_EQ(rack.calls, sent(0.25f, 0.25f));
  TouchEvent cancel = touchAt(TouchPhase::kCancelled, at(v, 0.25f, 0.25f), clock.now());
  cancel.touches[0].id = 3;
  v.touchesCancelled(cancel);
  EXPECT_FALSE(v.active());
  // Well past a tap's wait, so a jump left pending by the cancelled touch would have come by now.
  clock.advance(0.5);
  EXPECT_EQ(rack.calls, sent(0.25f, 0.25f)) << "no jump after a cancel";
}

INSTANTIATE_TEST_SUITE_P(BothFamilies, XYTest,
                         testing::Values(fenz::ui::DeviceFamily::kPhone, fenz::ui::DeviceFamily::kTablet),
                         fenz::test::familyName);

}  // namespace
