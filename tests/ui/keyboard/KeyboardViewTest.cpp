// The keyboard widget over its model: real events in (QTest mouse and touch events on the offscreen
// platform), rack calls and repaints out; the owner's moves, the container's width, MIDI echo and
// the dual keyboard leaving the screen.

#include <gtest/gtest.h>

#include <QPaintEvent>
#include <QPointingDevice>
#include <QTest>
#include <memory>
#include <vector>

#include "engine/core/AudioEvent.h"
#include "engine/perform/AudioPerformer.h"
#include "host/rack/RackTestKit.h"
#include "ui/keyboard/KeyboardRackAdapter.h"
#include "ui/keyboard/KeyboardViewRig.h"
#include "ui/kvz/KVZViewTree.h"

namespace fenz::ui::test {
namespace {

// Paint events come only to an exposed window, so the wait has to finish before a test counts
// repaints. ASSERT_TRUE returns from the function it stands in: a failure ends this helper and is
// recorded, but the calling test goes on.
void show(KeyboardViewRig& rig) {
  rig.container->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(rig.container.get()));
}

// Follows a chord from touch events through the view and the rack adapter to queued events and
// sounding voices, and back to silence. The rack, the view's model and the MIDI output are checked
// separately, because a key could end in one and hang in another.
TEST(KeyboardViewThroughTheRack, ThreeFingersQueueThreeNotesForTheKeyboardsPerformerAndLiftingEndsThem) {
  fenz::test::RackRig rig;  // raster 64
  fenz::test::TempDir folder;
  rig.rack.loadDefaultBank(0, folder.path());
  rig.rack.selectProgram(0, 0);
  // The lag delays the queued notes but not the MIDI echo: the same press is queued for 1344 and
  // echoed with time 1000.
  rig.rack.setSampleLag(300);
  rig.setClock(1000);
  KeyboardRackAdapter rack(rig.rack);
  KeyboardHostClock clock(rig.host());
  KeyboardViewRig keys({}, &rack, &clock);
  keys.delegate.performer = 1;  // the transposing keyboard's performer of instrument 0
  show(keys);

  const int chord[] = {60, 64, 67};
  const std::unique_ptr<QPointingDevice> screen(QTest::createTouchDevice());
  // QTest sends the collected points when this temporary sequence is destroyed at the end of the
  // statement, so the three fingers arrive in one event. One statement per finger would send three
  // events.
  QTest::touchEvent(keys.view, screen.get())
      .press(0, keys.pointFor(chord[0]).toPoint())
      .press(1, keys.pointFor(chord[1]).toPoint())
      .press(2, keys.pointFor(chord[2]).toPoint());
  EXPECT_EQ(keys.delegate.asked, keys.view);
  const AudioPerformer& perf = *rig.rack.getPerformer(1);
  for (int k : chord) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(rig.rack.isKeyOn(static_cast<uint16_t>(k), 1));
    // The delegate names performer 1, so performer 0 must not see the key.
    EXPECT_FALSE(rig.rack.isKeyOn(static_cast<uint16_t>(k), 0));
    const AudioEventRef note = perf.key(k).events[0];
    ASSERT_TRUE(note.refersToLiveNote());
    EXPECT_EQ(note.event->type, AudioEvent::kEventOn);
    EXPECT_EQ(note.event->time, 1344);  // 1000 + the lag of 300, rounded up to the raster of 64
    EXPECT_TRUE(keys.view->isKeyDown(k));
  }
  const std::vector<fenz::test::MidiCall> echoed = rig.midi.take();  // as played on screen
  ASSERT_EQ(echoed.size(), 3u);
  // The last field is copied from the echo itself, so kind, time, key and order are checked here
  // but the velocity is left open.
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(echoed[i], (fenz::test::MidiCall{'n', 1000, chord[i], echoed[i].value}));
  // The notes wait in the queue until rendering reaches their time. A block of 4096 is longer than
  // the 344 from the clock's 1000 to 1344, so they have started when it ends.
  rig.render(4096);
  EXPECT_EQ(rig.engine.countActiveVoices(), 3);

  // The middle finger lifts first, then the other two together.
  QTest::touchEvent(keys.view, screen.get()).stationary(0).release(1, keys.pointFor(64).toPoint()).stationary(2);
  // The stationary fingers travel in the same event as the lifted one and must not be taken for
  // releases: 64 ends while 60 still sounds.
  EXPECT_FALSE(rig.rack.isKeyOn(64, 1));
  EXPECT_TRUE(rig.rack.isKeyOn(60, 1));
  QTest::touchEvent(keys.view, screen.get())
      .release(0, keys.pointFor(60).toPoint())
      .release(2, keys.pointFor(67).toPoint());
  for (int k : chord) EXPECT_FALSE(rig.rack.isKeyOn(static_cast<uint16_t>(k), 1)) << k;
  EXPECT_EQ(rig.midi.take().size(), 3u);
  // Voices may ring on after the key-off, so blocks are rendered until they are gone. The limit of
  // 200 turns a voice that never ends into a failure instead of an endless loop.
  for (int block = 0; block < 200 && rig.engine.countActiveVoices() > 0; ++block) rig.render(4096);
  EXPECT_EQ(rig.engine.countActiveVoices(), 0);
  EXPECT_TRUE(keys.view->model().keyDownsSet().empty());
}

// Records the region of every paint.
class PaintProbe : public KeyboardView {
 public:
  using KeyboardView::KeyboardView;
  std::vector<QRect> painted;

 protected:
  void paintEvent(QPaintEvent* e) override {
    // Storing the bounding rectangle makes two small dirty areas far apart count as one wide one,
    // which then fails the width check.
    painted.push_back(e->region().boundingRect());
    KeyboardView::paintEvent(e);
  }
};

TEST(KeyboardView, AKeyPressRepaintsItsKeyAndNotTheStrip) {
  KeyboardViewRig rig;
  auto* probe = new PaintProbe(rig.rack, rig.clock, rig.container.get());
  probe->setGeometry(0, rig.view->y(), rig.container->width(), rig.view->height());  // as a form places it
  probe->setDelegate(&rig.delegate);
  probe->awakeFromNib();
  // Deleting a child widget also takes it out of its parent, so the probe is left as the
  // container's keyboard. The old view's y and height were read above, while it still existed, and
  // rig.view must be set to the probe at once.
  delete rig.view;
  rig.view = probe;
  show(rig);
  // Drops the paints caused by showing the window, so what is recorded from here on comes from the
  // press.
  probe->painted.clear();

  const QPointF e = rig.pointFor(64);
  QTest::mousePress(probe, Qt::LeftButton, {}, e.toPoint());
  // Repaints are delivered through the event loop, so the test runs the loop until one arrives
  // instead of looking straight after the press.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !probe->painted.empty(); }));
  for (const QRect& r : probe->painted) {
    EXPECT_LE(r.width(), rig.whiteKey() + 4) << "a press repainted more than its key";
    EXPECT_TRUE(r.contains(e.toPoint()));
  }
  probe->painted.clear();
  QTest::mouseRelease(probe, Qt::LeftButton, {}, e.toPoint());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !probe->painted.empty(); }));
  for (const QRect& r : probe->painted) EXPECT_LE(r.width(), rig.whiteKey() + 4);
  EXPECT_EQ(rig.rack.take().size(), 2u);
}

TEST(KeyboardView, MidiEchoLightsItsKeyWithTheNotesOwnVelocityAndUnlightsIt) {
  KeyboardViewRig rig;
  rig.delegate.performer = 1;
  rig.view->setHold(true);  // notes from MIDI ignore hold
  // grab() draws the container and its children into an image even when no window is shown, so
  // this test needs no show().
  auto picture = [&] { return rig.container->grab().toImage(); };
  const QImage unlit = picture();
  const QPoint e = rig.containerPointFor(64), fSharp = rig.containerPointFor(66);

  rig.view->pressKey(64, 0.3f, 777, 1);
  rig.view->pressKey(66, 0.9f, 778, 1);
  // The rack gets the times 777 and 778 as they were passed in, not the reading of the rig's
  // clock.
  EXPECT_EQ(rig.rack.take(), (std::vector<RackCall>{{'n', 777, 64, 0.3f, 1, 1}, {'n', 778, 66, 0.9f, 1, 1}}));
  const QImage lit = picture();
  EXPECT_NE(lit.pixel(e), unlit.pixel(e));
  EXPECT_NE(lit.pixel(fSharp), unlit.pixel(fSharp));
  // Key 65 lies between the two lit keys, so an unchanged pixel here shows that the light does not
  // spill over to a neighbour.
  EXPECT_EQ(lit.pixel(rig.containerPointFor(65)), unlit.pixel(rig.containerPointFor(65)));

  rig.clock.now = 2000;
  // Unlike the key-on, the release does not keep the time it was given: 1900 goes in and the rack
  // gets 2000, the clock's reading.
  rig.view->releaseKey(64, 1900, 1);
  EXPECT_EQ(rig.rack.take(), (std::vector<RackCall>{{'f', 2000, 64, 0.0f, 1, 1}}));
  const QImage after = picture();
  EXPECT_EQ(after.pixel(e), unlit.pixel(e));
  EXPECT_NE(after.pixel(fSharp), unlit.pixel(fSharp));
  EXPECT_FALSE(rig.view->isKeyDown(64));
  EXPECT_TRUE(rig.view->isKeyDown(66));
}

// The pointer as the window system reports it: a place in the container, given to the view in
// its coordinates of the moment (the view moves under a pointer that scrolls it).
struct Pointer {
  KeyboardView* view;
  // The position is read afresh on each call. With the view at x -700, a pointer at 300 in the
  // container is at 1000 in the view; after a scroll to -650 the same pointer is at 950.
  QPoint local(QPoint inContainer) const { return inContainer - view->pos(); }
  void press(QPoint at) const { QTest::mousePress(view, Qt::LeftButton, {}, local(at)); }
  void move(QPoint to) const { QTest::mouseMove(view, local(to)); }
  void release(QPoint at) const { QTest::mouseRelease(view, Qt::LeftButton, {}, local(at)); }
};

TEST(KeyboardView, AMouseDragScrollsPastTheDeadZoneThenFollowsThePointerWhileTheKeySounds) {
  KeyboardViewRig rig;
  RecordingListener listener;
  rig.view->setListener(&listener);
  const Pointer mouse{rig.view};
  const QPoint c = rig.containerPointFor(60);
  const int x0 = rig.view->x();

  mouse.press(c);
  // 49 and 50 enclose the threshold: the first leaves the view where it is, the second moves it by
  // the full 50, not by the 1 beyond the dead zone.
  mouse.move(c + QPoint(49, 0));
  EXPECT_EQ(rig.view->x(), x0) << "inside the dead zone";
  EXPECT_EQ(listener.calls, 0);
  mouse.move(c + QPoint(50, 0));
  EXPECT_EQ(rig.view->x(), x0 + 50) << "jumps by the whole distance from the press";
  EXPECT_EQ(listener.calls, 1);
  // The listener's width is the visible part in octaves: the container's 1024 pixels over the
  // seven white keys of one octave.
  EXPECT_NEAR(listener.width, 1024.0f / (7.0f * rig.whiteKey()), 1e-4f);
  const float left = listener.left;
  for (int dx = 60; dx <= 120; dx += 10) {
    mouse.move(c + QPoint(dx, 0));
    EXPECT_EQ(rig.view->x(), x0 + dx) << "follows the pointer";
  }
  EXPECT_LT(listener.left, left) << "dragging right shows lower keys";
  // The dead zone counts only until scrolling has begun. Here the pointer is back to 20 from the
  // press, less than 50, and the view still follows to x0 + 20.
  mouse.move(c + QPoint(20, 0));
  EXPECT_EQ(rig.view->x(), x0 + 20);
  mouse.release(c + QPoint(20, 0));
  const std::vector<RackCall> calls = rig.rack.take();
  // One key-on and one key-off for the whole drag: a drag that scrolls starts no other key.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].kind, 'n');
  EXPECT_EQ(calls[0].key, 60);
  EXPECT_EQ(calls[1], (RackCall{'f', 1000, 60, 0.0f, 0, 0})) << "the key sounded while the keyboard scrolled";
}

TEST(KeyboardView, AMouseGlissandoPlaysEachKeyAndPastTheEndsStaysOnTheViewsKeys) {
  KeyboardViewOptions o;
  o.scrollPosition = "10";  // the high end: the view's right edge at the container's
  KeyboardViewRig rig(o);
  // The lock turns a drag from scrolling into playing; unlocked, the same moves would shift the
  // view.
  rig.view->setLocked(true);
  EXPECT_EQ(rig.view->x() + rig.view->width(), rig.container->width());
  const Pointer mouse{rig.view};
  const int y = rig.containerPointFor(110).y();
  mouse.press(rig.containerPointFor(109));
  mouse.move(rig.containerPointFor(110));
  std::vector<RackCall> calls = rig.rack.take();
  // The press gives the key-on of 109, and the single move gives two more calls: key-on of 110,
  // then key-off of 109.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[1].kind, 'n') << "the new key sounds before the old one ends";
  EXPECT_EQ(calls[1].key, 110);
  EXPECT_EQ(calls[2], (RackCall{'f', 1000, 109, 0.0f, 0, 0}));
  // A grabbed pointer dragged past the right edge of the view and of the screen.
  for (int x = rig.container->width() - 10; x < rig.container->width() + 400; x += 37) mouse.move(QPoint(x, y));
  mouse.move(QPoint(rig.container->width() + 3000, y + 500));
  mouse.release(QPoint(rig.container->width() + 3000, y + 500));
  calls = rig.rack.take();
  ASSERT_FALSE(calls.empty());
  for (const RackCall& c : calls) {
    EXPECT_GE(c.key, 36);
    EXPECT_LE(c.key, 112) << "a key past the view reached the rack";
  }
  // The glissando must close with a key-off even though the button was let go far outside the
  // view, or the last key would hang.
  EXPECT_EQ(calls.back().kind, 'f');
  EXPECT_TRUE(rig.view->model().keyDownsSet().empty());
  // A press outside the keyboard (on the container above it) plays nothing.
  QTest::mouseClick(rig.container.get(), Qt::LeftButton, {}, QPoint(100, 10));
  EXPECT_TRUE(rig.rack.take().empty());
}

TEST(KeyboardView, TheOwnerPlacesAndSizesTheBandTheKeyboardKeepsItsScrollAndWidth) {
  KeyboardViewRig rig;
  show(rig);
  const QRect before = rig.view->geometry();
  rig.view->pressKey(64, 1);
  // What a swap of the two keyboards' frames does to one of them.
  rig.view->setGeometry(0, 300, 1024, 200);
  // Of the owner's rectangle the view takes y 300 and height 200. The x of 0 and the width of 1024
  // are ignored, since they would undo the scroll and squeeze the keys.
  EXPECT_EQ(rig.view->geometry(), QRect(before.x(), 300, before.width(), 200));
  EXPECT_EQ(rig.view->model().frame().h, 200.0f);
  const KeyHighlights& lit = rig.view->model().highlights();
  ASSERT_EQ(lit.litCount(), 1);
  EXPECT_EQ(lit.at(lit.litAt(0)).frame.h, 200.0f) << "the lit key follows the band at once";
  // calcKeyForPoint counts from the keyboard's lowest key, MIDI 36, so key 64 comes back as 28.
  EXPECT_EQ(rig.view->calcKeyForPoint(rig.pointFor(64), nullptr) + 36, 64);

  // A container wider than the keyboard (a maximised window) widens the keyboard with it.
  rig.container->resize(2600, 768);
  // The keyboard is 2400 wide by its setting. At 2600 the container would show a gap, so the view
  // grows to fill it and sits at x 0 with nothing left to scroll.
  EXPECT_EQ(rig.view->width(), 2600);
  EXPECT_EQ(rig.view->x(), 0);
  const KeyboardDimensions& d = rig.view->model().dims();
  // With no room to scroll, the limits for the centre may meet but must not cross.
  EXPECT_LE(d.minCenterX, d.maxCenterX);
  rig.container->resize(1024, 768);
  // The widening is not kept: once the container is narrower again, the width returns to 2400.
  EXPECT_EQ(rig.view->width(), 2400);
}

TEST(KeyboardView, SettersAndSizeStepsStoreTheirSettingsAndAWidthStepResizesTheView) {
  KeyboardViewRig rig;
  Settings& s = rig.settings_;
  rig.view->setUseVelocity(false);
  rig.view->setLocked(true);
  EXPECT_FALSE(s.boolForKey(kUseVelocityKey));
  EXPECT_TRUE(s.boolForKey(kKeyboardLockKey));
  rig.view->increaseWidth();
  EXPECT_EQ(s.integerForKey(kKeyboardSizeKey, 0, 3), 2);
  EXPECT_EQ(rig.view->width(), 3000);
  rig.view->scrollOctaves(0.5f);
  rig.view->saveVirtualPositionToDefaults();
  // The position is counted in octaves above MIDI key 36, so 2.5 is half an octave past 2, where
  // the left edge stands at key 60.
  EXPECT_NEAR(s.floatForKey(kKeyboardScrollPositionKey, 0.0f, 10.0f), 2.5f, 1e-4f);
}

TEST(KeyboardView, AHandEditedSettingsFileCannotPutTheKeyboardOutOfRange) {
  struct Case {
    const char* size;
    const char* position;
    int width;
    int leftKey;  // MIDI key at the container's left edge
  } cases[] = {{"7", "nan", 3700, 36}, {"-2", "-1", 2000, 36}, {"2", "11", 3000, 36}, {"1", "1", 2400, 48}};
  // A size out of range goes to the nearest end: 7 gives 3700, wider than size 2, and -2 gives
  // 2000, narrower than size 1. A position that is no number or lies outside 0 to 10 starts at key
  // 36, so 11 is not cut to 10. The last case is valid: one octave up, 36 + 12 = 48.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.size) + " / " + c.position);
    KeyboardViewOptions o;
    o.scrollPosition = c.position;
    o.widthSetting = c.size;
    KeyboardViewRig rig(o);
    EXPECT_EQ(rig.view->width(), c.width);
    // A point one pixel inside the container's left edge, in the view's coordinates. At 0.9 of the
    // height it is below the black keys, so a white key answers.
    const QPointF edge = QPointF(1.0 - rig.view->x(), rig.view->height() * 0.9);
    EXPECT_EQ(rig.view->calcKeyForPoint(edge, nullptr) + 36, c.leftKey);
  }
}

TEST(DualKeyboardView, TakenOffTheScreenItLetsGoOfEveryKeyHeldEvenInHoldTheMainOneKeepsThem) {
  for (bool dual : {true, false}) {
    SCOPED_TRACE(dual ? "dual" : "main");
    KeyboardViewOptions o;
    o.dual = dual;
    o.scrollPosition = "2";  // the window starts at MIDI key 60
    KeyboardViewRig rig(o);
    EXPECT_EQ(rig.view->getDefaultScrollName(), dual ? kDualKeyboardScrollPositionKey : kKeyboardScrollPositionKey);
    rig.view->setHold(true);
    const QPointF c = rig.pointFor(60), g = rig.pointFor(67);
    rig.view->touchesBegan(KeyboardViewRig::touches(TouchPhase::kBegan, {{1, c}, {2, g}}));
    rig.view->touchesEnded(KeyboardViewRig::touches(TouchPhase::kEnded, {{1, c}}));  // held by hold
    rig.view->pressKey(72, 0.5f, 900, 1);                                            // from MIDI
    // Three keys are now down for different reasons: 60 by hold, 67 by a finger still on it, 72 by
    // MIDI. The calls so far are thrown away so that the next take() shows what the removal itself
    // sends.
    rig.rack.take();
    // Moves the clock on, so a key-off at 5000 shows that it carries the time of the removal and
    // not that of its key-on.
    rig.clock.now = 5000;

    KVZRemoveFromSuperview(rig.view);
    std::vector<RackCall> off = rig.rack.take();
    if (dual) {
      ASSERT_EQ(off.size(), 3u);
      for (const RackCall& k : off) {
        EXPECT_EQ(k.kind, 'f');
        EXPECT_EQ(k.source, k.key == 72 ? 1 : 0) << "each with the source of its key-on";
        EXPECT_EQ(k.time, 5000);
      }
      EXPECT_TRUE(rig.view->model().keyDownsSet().empty());
    } else {
      EXPECT_TRUE(off.empty()) << "hold keeps the keys of the playing keyboard";
      EXPECT_TRUE(rig.view->isKeyDown(60) && rig.view->isKeyDown(67) && rig.view->isKeyDown(72));
    }
    KVZAddSubview(rig.container.get(), rig.view);  // back, so the container owns it again
    EXPECT_TRUE(rig.rack.take().empty());
  }
}

}  // namespace
}  // namespace fenz::ui::test
