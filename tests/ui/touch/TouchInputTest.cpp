/*
 * Sends Qt mouse and touch events to a widget and checks which touches it is told of. The widget
 * passes each event to its TouchInput, which calls back the touch handlers, and these append to
 * one list that the tests read in order. Most tests use QTest's event delivery, while the stale
 * finger test hands its events straight to the input. Where times matter, a fake clock has to be
 * in place before the first event. Tap counting is also tested by itself, without events.
 */
#include <gtest/gtest.h>

#include <QPointingDevice>
#include <QTest>
#include <QWidget>
#include <memory>
#include <vector>

#include "ui/support/FakeUiClock.h"
#include "ui/touch/TapCounter.h"
#include "ui/touch/TouchInput.h"

namespace {

using fenz::ui::Touch;
using fenz::ui::TouchEvent;
using fenz::ui::TouchPhase;

// A widget that writes down every touch it is told of.
class Recorder : public QWidget, public fenz::ui::TouchResponder {
 public:
  Recorder() : input_(this) { resize(200, 100); }
  std::vector<Touch> seen;

  void touchesBegan(const TouchEvent& e) override { add(e); }
  void touchesMoved(const TouchEvent& e) override { add(e); }
  void touchesEnded(const TouchEvent& e) override { add(e); }
  void touchesCancelled(const TouchEvent& e) override { add(e); }
  fenz::ui::TouchInput& input() { return input_; }

 protected:
  // Events the touch input does not take go on to QWidget, so showing, moving and painting still
  // work.
  bool event(QEvent* e) override { return input_.handle(e, *this) || QWidget::event(e); }

 private:
  void add(const TouchEvent& e) {
    // One event can carry several touches. They are laid out one after another, so two fingers in
    // one event make two entries.
    for (const Touch& t : e.touches) seen.push_back(t);
  }
  fenz::ui::TouchInput input_;
};

TEST(TouchInput, TheLeftMouseButtonIsOneTouchWithPlacesAndClockTimes) {
  // The clock installs itself when made, so the press is stamped 50.0 and, after the step of 0.25,
  // the move 50.25.
  fenz::test::FakeUiClock clock(50.0);
  Recorder r;
  QTest::mousePress(&r, Qt::LeftButton, {}, QPoint(10, 20));
  clock.advance(0.25);
  QTest::mouseMove(&r, QPoint(30, 25));
  QTest::mouseRelease(&r, Qt::LeftButton, {}, QPoint(40, 26));
  ASSERT_EQ(r.seen.size(), 3u);
  EXPECT_EQ(r.seen[0].phase, TouchPhase::kBegan);
  EXPECT_EQ(r.seen[0].location, QPointF(10, 20));
  EXPECT_DOUBLE_EQ(r.seen[0].timestamp, 50.0);
  EXPECT_EQ(r.seen[1].phase, TouchPhase::kMoved);
  EXPECT_EQ(r.seen[1].previousLocation, QPointF(10, 20));
  EXPECT_EQ(r.seen[1].location, QPointF(30, 25));
  EXPECT_DOUBLE_EQ(r.seen[1].timestamp, 50.25);
  EXPECT_EQ(r.seen[2].phase, TouchPhase::kEnded);
  // The previous place is that of the last move, not of the press.
  EXPECT_EQ(r.seen[2].previousLocation, QPointF(30, 25));
  for (const Touch& t : r.seen) {
    EXPECT_EQ(t.id, fenz::ui::TouchInput::kMouseTouchId);
    EXPECT_EQ(t.tapCount, 1);
  }
}

TEST(TouchInput, ADoubleClickBeginsAndEndsATouchOfTwoTaps) {
  fenz::test::FakeUiClock clock;
  Recorder r;
  // What the window system sends for a double click: press, release, double click, release.
  QTest::mouseClick(&r, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseDClick(&r, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseRelease(&r, Qt::LeftButton, {}, QPoint(5, 5));
  // Entries 0 and 1 come from the single click, 2 and 3 from the double click and its release. The
  // clock stands still, so no pause separates the taps.
  ASSERT_EQ(r.seen.size(), 4u);
  EXPECT_EQ(r.seen[2].phase, TouchPhase::kBegan);
  EXPECT_EQ(r.seen[2].tapCount, 2);
  EXPECT_EQ(r.seen[3].phase, TouchPhase::kEnded);
  EXPECT_EQ(r.seen[3].tapCount, 2);
}

TEST(TouchInput, OtherButtonsAndMovesWithoutAPressAreNotTouches) {
  Recorder r;
  QTest::mouseMove(&r, QPoint(30, 25));
  QTest::mouseClick(&r, Qt::RightButton, {}, QPoint(30, 25));
  EXPECT_TRUE(r.seen.empty());
}

TEST(TouchInput, EachFingerKeepsItsOwnIdentityForItsLife) {
  fenz::test::FakeUiClock clock;
  const std::unique_ptr<QPointingDevice> device(QTest::createTouchDevice());
  QPointingDevice* screen = device.get();
  Recorder r;
  r.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&r));
  // QTest sends the points gathered in a statement when its temporary object is destroyed, so each
  // of these statements is one event.
  QTest::touchEvent(&r, screen).press(0, QPoint(10, 10)).press(1, QPoint(100, 10));
  QTest::touchEvent(&r, screen).move(0, QPoint(20, 12)).stationary(1);
  QTest::touchEvent(&r, screen).release(0, QPoint(20, 12)).move(1, QPoint(110, 20));
  QTest::touchEvent(&r, screen).release(1, QPoint(110, 20));
  // Two begins, one move, then an end and a move, then the last end make six. The stationary
  // finger in the second event adds no entry.
  ASSERT_EQ(r.seen.size(), 6u);
  const int first = r.seen[0].id;
  const int second = r.seen[1].id;
  EXPECT_NE(first, second);
  EXPECT_NE(first, fenz::ui::TouchInput::kMouseTouchId);
  EXPECT_NE(second, fenz::ui::TouchInput::kMouseTouchId);
  // Finger 0 stays between x 10 and 20 and finger 1 between 100 and 110, so 60 tells them apart in
  // every entry.
  for (const Touch& t : r.seen) EXPECT_EQ(t.id, t.location.x() < 60 ? first : second);
  EXPECT_EQ(r.seen[2].phase, TouchPhase::kMoved);
  EXPECT_EQ(r.seen[2].previousLocation, QPointF(10, 10));
  EXPECT_FALSE(r.input().tracking());
}

TEST(TouchInput, AViewThatMovesUnderThePointerStillHearsItsMoves) {
  // The keyboard scrolls by the pointer's movement, so the pointer stays at one place in the view
  // while it moves on the screen.
  QWidget holder;
  holder.resize(400, 200);
  auto* r = new Recorder;
  // The holder now owns the recorder and deletes it, so the raw pointer needs no delete here.
  r->setParent(&holder);
  QTest::mousePress(r, Qt::LeftButton, {}, QPoint(10, 20));
  // The view shifts by 15, so the same place in the view is now 15 further right on the screen.
  // That difference alone must count as a move.
  r->move(r->pos() + QPoint(15, 0));
  QTest::mouseMove(r, QPoint(10, 20));
  QTest::mouseMove(r, QPoint(10, 20));  // nothing moved at all: not told
  QTest::mouseRelease(r, Qt::LeftButton, {}, QPoint(10, 20));
  ASSERT_EQ(r->seen.size(), 3u);
  EXPECT_EQ(r->seen[1].phase, TouchPhase::kMoved);
  EXPECT_EQ(r->seen[1].location, QPointF(10, 20));
  EXPECT_EQ(r->seen[2].phase, TouchPhase::kEnded);
}

TEST(TouchInput, CancellingEndsEveryTouchInProgress) {
  Recorder r;
  QTest::mousePress(&r, Qt::LeftButton, {}, QPoint(10, 20));
  ASSERT_TRUE(r.input().tracking());
  // The widget is told at once, with the place last known, and the input forgets the touch. That
  // is why the release below finds nothing to end.
  r.input().cancelAll(r);
  ASSERT_EQ(r.seen.size(), 2u);
  EXPECT_EQ(r.seen[1].phase, TouchPhase::kCancelled);
  EXPECT_EQ(r.seen[1].location, QPointF(10, 20));
  EXPECT_FALSE(r.input().tracking());
  QTest::mouseRelease(&r, Qt::LeftButton, {}, QPoint(10, 20));
  EXPECT_EQ(r.seen.size(), 2u);  // the release of a cancelled touch is not told
}

// A touch event of one point as the window system would hand it over (the point's place in the
// widget is not set: this only follows the touches' identities).
bool sendTouch(Recorder& r, QEvent::Type type, int deviceId, QEventPoint::State state) {
  // The id given here is Qt's number for the point. The touch gets an id from TouchInput instead,
  // so the tests compare ids taken from the recorded touches.
  QTouchEvent e(type, nullptr, Qt::NoModifier, {QEventPoint(deviceId, state, {}, {})});
  return r.input().handle(&e, r);
}

TEST(TouchInput, AStaleFingerIsCancelledBeforeANewTouchBegins) {
  // A touch sequence whose end never came (a lost TouchEnd), or a point pressed again under the
  // id of one still down: the old touch is cancelled, so whoever holds it lets go.
  const struct {
    const char* what;
    QEvent::Type type;
    int deviceId;
    bool cancelsFirst;
  } cases[] = {{"a new sequence", QEvent::TouchBegin, 7, true},
               {"a new sequence, the same id", QEvent::TouchBegin, 5, true},
               {"the id pressed again", QEvent::TouchUpdate, 5, true},
               {"a second finger", QEvent::TouchUpdate, 7, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fenz::test::FakeUiClock clock;
    Recorder r;
    ASSERT_TRUE(sendTouch(r, QEvent::TouchBegin, 5, QEventPoint::Pressed));
    // Finger 5 is still down at this point. A TouchBegin cancels it whatever the new id is, while
    // a TouchUpdate cancels it only if the id is 5 again.
    ASSERT_TRUE(sendTouch(r, c.type, c.deviceId, QEventPoint::Pressed));
    std::vector<TouchPhase> phases;
    for (const Touch& t : r.seen) phases.push_back(t.phase);
    const int first = r.seen.front().id, second = r.seen.back().id;
    // This holds even where both presses carry id 5: each press starts a new identity, so a holder
    // of the old touch cannot mistake the new one for it.
    EXPECT_NE(first, second);
    if (c.cancelsFirst) {
      EXPECT_EQ(phases, (std::vector{TouchPhase::kBegan, TouchPhase::kCancelled, TouchPhase::kBegan}));
      EXPECT_EQ(r.seen[1].id, first);
    } else {
      EXPECT_EQ(phases, (std::vector{TouchPhase::kBegan, TouchPhase::kBegan}));
      // Finger 5 was not cancelled in this case, so it needs its own release before tracking() can
      // become false.
      sendTouch(r, QEvent::TouchUpdate, 5, QEventPoint::Released);
    }
    sendTouch(r, QEvent::TouchEnd, c.deviceId, QEventPoint::Released);
    EXPECT_EQ(r.seen.back().phase, TouchPhase::kEnded);
    EXPECT_EQ(r.seen.back().id, second);
    EXPECT_FALSE(r.input().tracking()) << "no touch is left in use";
  }
}

TEST(TapCounter, AQuickNearbyTapCountsOnAndALateOrFarOneStartsAgain) {
  struct Case {
    double pause;
    double distance;
    int count;
  } cases[] = {{0.2, 5, 2}, {0.2, 39, 2}, {0.2, 60, 1}, {0.6, 5, 1}};
  for (const Case& c : cases) {
    // The limits are 0.4 s and 40 points. A pause of 0.2 s at distance 39 counts on to 2, while
    // distance 60 or a pause of 0.6 s starts again at 1.
    fenz::ui::TapCounter taps(0.4, 40);
    const int first = taps.began(1.0, QPointF(0, 0));
    taps.ended(1.1, QPointF(0, 0), first);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(taps.began(1.1 + c.pause, QPointF(c.distance, 0)), c.count) << c.pause << " s, " << c.distance;
  }
  fenz::ui::TapCounter taps(0.4, 40);
  // The count goes on from the number handed to ended(), even with no began() before it: 2 becomes
  // 3.
  taps.ended(1.0, QPointF(0, 0), 2);
  EXPECT_EQ(taps.began(1.2, QPointF(0, 0)), 3);
}

}  // namespace
