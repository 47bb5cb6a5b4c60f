// Playing the keyboard model: touches, the fixed and MIDI-echo presses, hold, lock and the
// exclusive press, the expression drag, the scroll dead zone, keys outside the view, and what
// happens when every key slot is held. The rack is a recording fake.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/FenzLog.h"
#include "support/TempDir.h"
#include "ui/keyboard/KeyboardTestKit.h"

namespace fenz::ui::test {
namespace {

using fenz::test::TempDir;

// Plays the keyboard model through touches and direct calls and compares what reaches the
// recording rack. A call reads kind ('n' key-on, 'f' key-off), time, key, velocity, performer,
// source, where source 0 is the screen, 1 MIDI and 2 a replay. take() hands over the calls
// recorded so far and empties the record, so a bare take() drops the set-up's calls before the
// next check. Time comes from a clock the tests set by hand, which reads 1000 where they leave it
// alone. Tests outside the fixture build a KeyboardRig of their own.
constexpr float kExpectedTouchVelocity = 1.15f * 0.9f * 0.9f;  // a touch at 0.9 of the key's height

// googletest builds a new fixture for each test, so held keys, hold and lock do not carry over
// from one to the next.
class KeyboardPlay : public KeyboardFixture {};

TEST_F(KeyboardPlay, ATouchPlaysItsKeyLightsItAndLiftingReleasesIt) {
  clock.now = 5000;
  touch(1, white(7));
  std::vector<RackCall> calls = rack.take();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, 'n');
  EXPECT_EQ(calls[0].time, 5000);
  EXPECT_EQ(calls[0].key, 60);
  // The touch height goes through the velocity curve: 1.15 × 0.9² = 0.9315.
  EXPECT_NEAR(calls[0].velocity, kExpectedTouchVelocity, 1e-5f);
  EXPECT_EQ(calls[0].performer, 0);
  EXPECT_EQ(calls[0].source, 0);
  // The slot is the link between a touch and its key: it is found by touch id here and by key
  // number below, and both must give the same one.
  const int slot = model.slotForTouch(1);
  ASSERT_GE(slot, 0);
  EXPECT_TRUE(model.isKeyDown(60));
  EXPECT_EQ(model.keyDownIdxForKey(60), slot);
  // Only the key's own rectangle repaints.
  ASSERT_EQ(litFrames().size(), 1u);
  const ModelRect lit = litFrames()[0];
  // The view's first white key is 48 at this scroll position, so white key 7 is C 60 and its light
  // starts seven key widths from the left.
  EXPECT_EQ(lit, (ModelRect{7.0f * whiteKey(), 0.0f, whiteKey(), kHeight}));
  EXPECT_EQ(observer.areas, std::vector<ModelRect>{lit});
  EXPECT_EQ(observer.viewChanges, 1);  // set-up's

  clock.now = 9000;
  lift(1, white(7));
  EXPECT_EQ(rack.take(), (std::vector<RackCall>{{'f', 9000, 60, 0.0f, 0, 0}}));
  EXPECT_TRUE(litFrames().empty());
  EXPECT_EQ(observer.areas.back(), lit);
  EXPECT_FALSE(model.isKeyDown(60));
  EXPECT_EQ(model.slotForTouch(1), -1);
  // Every slot has to be back among the free ones; a slot that leaked would be lost to later
  // presses.
  EXPECT_EQ(model.keyUpsSet().size(), KeyboardModel::kSlots);
}

TEST_F(KeyboardPlay, SeveralFingersHoldAChord) {
  const KeyboardTouch began[] = {{1, white(7), white(7), KeyTouchPhase::kBegan},
                                 {2, white(9), white(9), KeyTouchPhase::kBegan},
                                 {3, white(11), white(11), KeyTouchPhase::kBegan},
                                 {4, white(2), white(2), KeyTouchPhase::kStationary}};
  // The event carries four touches but only three have just begun. The stationary one is passed
  // over, so white key 2 does not sound.
  model.touchesBegan(began);
  std::vector<RackCall> calls = rack.take();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].key, 60);
  EXPECT_EQ(calls[1].key, 64);
  EXPECT_EQ(calls[2].key, 67);
  EXPECT_EQ(litFrames().size(), 3u);
  EXPECT_EQ(model.getLowestKeyDownNumber(), 60);

  // Ended and cancelled touches release their keys; a touch that owns no slot does nothing.
  const KeyboardTouch ended[] = {{2, white(9), white(9), KeyTouchPhase::kEnded},
                                 {3, white(11), white(11), KeyTouchPhase::kMoved},
                                 {9, white(1), white(1), KeyTouchPhase::kEnded}};
  // Touch 3 is in the same event but has only moved, so its key stays down until it is cancelled
  // below.
  model.touchesEnded(ended);
  const KeyboardTouch cancelled[] = {{3, white(11), white(11), KeyTouchPhase::kCancelled}};
  model.touchesCancelled(cancelled);
  calls = rack.take();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].kind, 'f');
  EXPECT_EQ(calls[0].key, 64);
  EXPECT_EQ(calls[1].key, 67);
  EXPECT_EQ(model.getLowestKeyDownNumber(), 60);
  lift(1, white(7));
  // -1 stands for no key down.
  EXPECT_EQ(model.getLowestKeyDownNumber(), -1);
}

// A touch that begins in the strip gets no slot, so neither dragging it onto the keys nor lifting
// it there sends anything. Touch 2 begins where touch 1 ended and does play, which shows that the
// starting point decides.
TEST(KeyboardPhone, TouchesAboveTheKeyBandPlayNothingForTheirWholeLife) {
  KeyboardRig rig(DeviceFamily::kPhone);
  rig.touch(1, {100.0f, 10.0f});  // in the strip above the keys
  rig.move(1, {100.0f, 10.0f}, {100.0f, 150.0f});
  rig.lift(1, {100.0f, 150.0f});
  EXPECT_TRUE(rig.rack.take().empty());
  rig.touch(2, {100.0f, 150.0f});
  EXPECT_EQ(rig.rack.take().size(), 1u);
}

TEST_F(KeyboardPlay, FixedAndEchoedPressesKeepTheirVelocities) {
  model.setUseVelocity(false);
  touch(1, white(7));
  // With velocity off a touch counts as 0.75 before the curve: 1.15 × 0.75² = 0.646875.
  EXPECT_FLOAT_EQ(rack.take()[0].velocity, 0.646875f);
  clock.now = 4242;
  model.pressKey(62, 0);
  model.pressKey(64, 0.3f, 777, 1);
  // A direct press skips the curve. The short form sends a flat 0.75 at the clock's time, while
  // the long form passes on its own velocity and time, 0.3 at 777, although the clock reads 4242.
  EXPECT_EQ(rack.take(), (std::vector<RackCall>{{'n', 4242, 62, 0.75f, 0, 0}, {'n', 777, 64, 0.3f, 0, 1}}));
}

TEST_F(KeyboardPlay, MidiNotesLightAndUnlightTheirKeysAndIgnoreHold) {
  // Hold keeps the key of a lifted finger down. It stays on through this test, yet the note-off
  // below still ends the MIDI key.
  model.setHold(true);
  clock.now = 3000;
  model.pressKey(64, 0.5f, 2900, 1);
  EXPECT_EQ(rack.take(), (std::vector<RackCall>{{'n', 2900, 64, 0.5f, 0, 1}}));
  ASSERT_EQ(litFrames().size(), 1u);
  EXPECT_EQ(keyUnder(litFrames()[0], false), 64);
  EXPECT_TRUE(model.isKeyDown(64));
  // The note-off's own time is not used: the key is released now.
  clock.now = 3500;
  model.releaseKey(64, 3100, 1);
  EXPECT_EQ(rack.take(), (std::vector<RackCall>{{'f', 3500, 64, 0.0f, 0, 1}}));
  EXPECT_TRUE(litFrames().empty());
  EXPECT_FALSE(model.isKeyDown(64));
  model.releaseKey(64, 3600, 1);  // not held: nothing
  EXPECT_TRUE(rack.take().empty());
}

TEST_F(KeyboardPlay, AMidiNoteOffReleasesTheMidiSlotAndLeavesTheFingersKey) {
  touch(1, white(7));                 // C4 by a finger
  model.pressKey(60, 0.5f, 1000, 1);  // and from MIDI
  const int finger = model.slotForTouch(1);
  // Key 60 now takes two slots, one for the finger and one for MIDI. The release has to pick by
  // source as well as by key, or the finger's note would be cut off.
  model.releaseKey(60, 1000, 1);
  EXPECT_TRUE(model.keyDownsSet().contains(finger));
  EXPECT_EQ(model.keyDownsSet().size(), 1);
  // Slot and light point at each other: the slot stores the light's index and the light stores its
  // owner's slot. Both have to agree after the other slot of the same key has gone.
  EXPECT_EQ(model.highlights().at(model.keyDown(finger).highlight).owner, finger);
  EXPECT_EQ(litFrames().size(), 1u);
  rack.take();
  lift(1, white(7));
  EXPECT_EQ(rack.take(), (std::vector<RackCall>{{'f', 1000, 60, 0.0f, 0, 0}}));
}

TEST(KeyboardMidiRelease, AMidiNoteOffLeavesAKeyNotPressedFromMidi) {
  // Four ways to hold key 60 with a source other than MIDI: the first three have source 0, the
  // replay source 2. kByHold is a finger that has already lifted.
  enum class Held { kFinger, kByHold, kScreenCall, kReplay };
  for (Held held : {Held::kFinger, Held::kByHold, Held::kScreenCall, Held::kReplay}) {
    SCOPED_TRACE(static_cast<int>(held));
    KeyboardRig rig;
    // Hold has to be on before the finger lifts, or the lift would release the key.
    if (held == Held::kByHold) rig.model.setHold(true);
    if (held == Held::kFinger || held == Held::kByHold) rig.touch(1, rig.white(7));
    if (held == Held::kByHold) rig.lift(1, rig.white(7));
    if (held == Held::kScreenCall) rig.model.pressKey(60, 0);
    if (held == Held::kReplay) rig.model.pressKey(60, 2);
    rig.rack.take();
    EXPECT_FALSE(rig.model.isKeyDownFrom(60, 1));
    rig.model.releaseKey(60, 1000, 1);
    EXPECT_TRUE(rig.rack.take().empty());
    EXPECT_TRUE(rig.model.isKeyDown(60));
  }
}

TEST_F(KeyboardPlay, EachKeyOffGoesOutWithTheSourceOfItsKeyOn) {
  // The rack echoes to MIDI out by source, so a key-off of another source than its key-on would
  // leave an echoed note hanging, or send a note-off for a note never sent.
  touch(1, white(7));                 // 60 from the screen
  model.pressKey(62, 0.5f, 1000, 1);  // 62 from MIDI
  model.pressKey(64, 2);              // 64 replayed
  rack.take();
  // One call ends all three keys, each with the source kept from its own press, in the order they
  // were pressed.
  model.allKeysOff();
  EXPECT_EQ(rack.take(), (std::vector<RackCall>{
                             {'f', 1000, 60, 0.0f, 0, 0}, {'f', 1000, 62, 0.0f, 0, 1}, {'f', 1000, 64, 0.0f, 0, 2}}));
}

// The second touch takes over a key that is already sounding and sends no key-on. Its lift must
// therefore end the note under the source that began it: for a MIDI note the key-off has source 1,
// although a finger causes it.
TEST(KeyboardMidiRelease, AFingerTakingOverAHeldKeyKeepsTheSourceOfItsNote) {
  for (int source : {0, 1, 2}) {
    SCOPED_TRACE(source);
    KeyboardRig rig;
    rig.model.setHold(true);
    // A screen note needs a touch and a lift under hold to be left sounding without a finger; the
    // other sources simply press and send no release.
    if (source == 0) {
      rig.touch(1, rig.white(7));
      rig.lift(1, rig.white(7));
    } else {
      rig.model.pressKey(60, 0.5f, 1000, source);
    }
    rig.rack.take();
    rig.touch(2, rig.white(7));  // the held key again: the finger now releases it
    rig.lift(2, rig.white(7));
    EXPECT_EQ(rig.rack.take(), (std::vector<RackCall>{{'f', 1000, 60, 0.0f, 0, source}}));
    EXPECT_FALSE(rig.model.isKeyDown(60));
  }
}

TEST_F(KeyboardPlay, KeysOutsideTheViewSoundUnlitAndMidiKeysStayInRange) {
  // The view reaches from 36 to 112 here, and keys beyond it sound without a light. The rack gets
  // the key limited to 0 to 127, so 200 goes out as 127 and -5 as 0.
  const struct {
    int key;      // as given
    int rackKey;  // as sent
    bool lit;
  } cases[] = {{20, 20, false},   {35, 35, false},   {36, 36, true}, {112, 112, true},
               {113, 113, false}, {200, 127, false}, {-5, 0, false}, {1 << 30, 127, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    model.pressKey(c.key, 0.5f, 1000, 1);
    EXPECT_EQ(rack.take(), (std::vector<RackCall>{{'n', 1000, c.rackKey, 0.5f, 0, 1}}));
    EXPECT_EQ(litFrames().size(), c.lit ? 1u : 0u);
    // Keys below 36 sound and take a slot but are reported as up; those above the view, such as
    // 113, are reported as down though they are unlit.
    EXPECT_EQ(model.isKeyDown(c.key), c.key >= 36);
    // The release is given the same unlimited number as the press, and must still find its slot
    // and send the same limited key.
    model.releaseKey(c.key, 1000, 1);
    EXPECT_EQ(rack.take(), (std::vector<RackCall>{{'f', 1000, c.rackKey, 0.0f, 0, 1}}));
    EXPECT_TRUE(model.keyDownsSet().empty());
  }
  EXPECT_FALSE(model.isKeyDown(30));
  EXPECT_EQ(model.getLowestKeyDownNumber(), -1);
}

TEST_F(KeyboardPlay, AKeyIsReleasedOnThePerformerItWasPressedFor) {
  roles.performer = 0;
  touch(1, white(7));
  roles.performer = 1;
  model.pressKey(62, 0);
  // Calls 2 and 3 are the key-offs. They must name performers 0 and 1, as stored at the press;
  // asking the roles again at release would give 3 and leave both notes sounding.
  roles.performer = 3;  // the instrument or the transposition changed with keys down
  lift(1, white(7));
  model.allKeysOff();
  const std::vector<RackCall> calls = rack.take();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[2].key, 60);
  EXPECT_EQ(calls[2].performer, 0);
  EXPECT_EQ(calls[3].key, 62);
  EXPECT_EQ(calls[3].performer, 1);
}

TEST_F(KeyboardPlay, HoldKeepsLiftedKeysUntilTouchedAgain) {
  model.setHold(true);
  touch(1, white(7));
  lift(1, white(7));
  EXPECT_EQ(rack.take().size(), 1u);  // the key-on only: it keeps sounding
  EXPECT_EQ(litFrames().size(), 1u);
  EXPECT_TRUE(model.isKeyDown(60));

  touch(2, white(7));  // the held key again: nothing sent, the light moves to the new slot
  EXPECT_TRUE(rack.take().empty());
  EXPECT_EQ(litFrames().size(), 1u);
  EXPECT_EQ(model.keyDownsSet().size(), 1);
  lift(2, white(7));
  EXPECT_EQ(rack.take(), (std::vector<RackCall>{{'f', 1000, 60, 0.0f, 0, 0}}));
  EXPECT_TRUE(litFrames().empty());

  // A second touch that moves before it lifts leaves the key held.
  touch(3, white(7));
  lift(3, white(7));
  touch(4, white(7));
  // The drag is short, stays on its key and is well inside the scroll dead zone, but any such move
  // makes the lift keep the key.
  move(4, white(7), {white(7).x + 5.0f, white(7).y - 3.0f});
  lift(4, white(7));
  // The single call is touch 3's key-on. Touch 4 took over the sounding key and sent nothing,
  // neither when it came down nor when it lifted.
  EXPECT_EQ(rack.take().size(), 1u);
  EXPECT_TRUE(model.isKeyDown(60));

  model.setHold(true);  // on again: nothing released
  EXPECT_TRUE(rack.take().empty());
  model.setHold(false);  // off: everything held goes
  EXPECT_EQ(rack.take(), (std::vector<RackCall>{{'f', 1000, 60, 0.0f, 0, 0}}));
  EXPECT_TRUE(model.keyDownsSet().empty());
}

TEST_F(KeyboardPlay, AllKeysOffLeavesAFingerStillDownWithoutItsKey) {
  touch(1, white(7));
  model.allKeysOff();
  EXPECT_EQ(rack.take().back().kind, 'f');
  // The finger loses its slot although it is still on the screen, so that its lift cannot send a
  // second key-off.
  EXPECT_EQ(model.slotForTouch(1), -1);
  lift(1, white(7));
  EXPECT_TRUE(rack.take().empty());
}

TEST(KeyboardExclusive, ANewKeyLetsGoOfTheHeldOnesWhenThePerformerPlaysOneNote) {
  // In these cases a press is exclusive in two situations: the mode is not 0 and the arpeggiator
  // is off, or the arpeggiator is on with transpose and this is the trans keyboard. With one of
  // those last three missing and mode 0, the held key stays.
  const struct {
    bool arpOn, transpose;
    int mode;
    bool transKeyboard;
    bool exclusive;
  } cases[] = {
      {false, false, 0, false, false}, {false, false, 1, false, true}, {false, false, 2, false, true},
      {true, false, 1, false, false},  {true, true, 0, true, true},    {true, true, 0, false, false},
      {true, false, 0, true, false},   {false, true, 0, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "arp " << c.arpOn << " transpose " << c.transpose << " mode " << c.mode
                                    << " trans keyboard " << c.transKeyboard);
    KeyboardRig rig;
    rig.rack.setArp(c.arpOn, c.transpose);
    rig.rack.modes[0] = c.mode;
    rig.roles.trans = c.transKeyboard;
    // Without hold the first key would end with its lift, and there would be nothing left for the
    // second press to let go of.
    rig.model.setHold(true);
    rig.touch(1, rig.white(7));  // C
    rig.lift(1, rig.white(7));
    rig.rack.take();
    rig.clock.now = 2000;
    rig.touch(2, rig.white(9));  // E
    if (c.exclusive) {
      // The new key goes on before the old one goes off, both at the time of the press.
      EXPECT_EQ(rig.rack.take(),
                (std::vector<RackCall>{{'n', 2000, 64, kExpectedTouchVelocity, 0, 0}, {'f', 2000, 60, 0.0f, 0, 0}}));
      EXPECT_FALSE(rig.model.isKeyDown(60));
    } else {
      EXPECT_EQ(rig.rack.take().size(), 1u);
      EXPECT_TRUE(rig.model.isKeyDown(60));
    }
    EXPECT_TRUE(rig.model.isKeyDown(64));
  }
}

TEST(KeyboardExclusive, NotesFromMidiNeverLetGoOfHeldKeys) {
  KeyboardRig rig;
  // This mode makes a finger's press exclusive in the test above. The MIDI press below must add
  // its note and leave the held one alone.
  rig.rack.modes[0] = 1;
  rig.model.setHold(true);
  rig.touch(1, rig.white(7));
  rig.lift(1, rig.white(7));
  rig.rack.take();
  rig.model.pressKey(64, 0.5f, 1000, 1);
  EXPECT_EQ(rig.rack.take(), (std::vector<RackCall>{{'n', 1000, 64, 0.5f, 0, 1}}));
  EXPECT_TRUE(rig.model.isKeyDown(60));
}

TEST_F(KeyboardPlay, LockPlaysEachKeyTheFingerReachesNewBeforeOld) {
  model.setLocked(true);
  touch(1, white(7));
  rack.take();
  clock.now = 2222;
  move(1, white(7), white(8));
  std::vector<RackCall> calls = rack.take();
  // Sliding onto another key is a key-on followed by a key-off, so the two notes overlap rather
  // than leave a gap.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].kind, 'n');
  EXPECT_EQ(calls[0].key, 62);
  EXPECT_EQ(calls[1], (RackCall{'f', 2222, 60, 0.0f, 0, 0}));
  EXPECT_EQ(calls[0].time, 2222);
  EXPECT_EQ(calls[0].source, 0);
  EXPECT_EQ(model.keyDownsSet().size(), 1);
  // keyNumber counts from the view's lowest key, not from MIDI key 0: D 62 is 26.
  EXPECT_EQ(model.keyDown(model.slotForTouch(1)).keyNumber, 62 - 36);
  move(1, white(8), white(8, 0.6f));  // the same key: nothing
  EXPECT_TRUE(rack.take().empty());

  // Dragged past either end of the view (a mouse grab keeps reporting): the outermost keys.
  move(1, white(8), {1e5f, white(8).y});
  move(1, {1e5f, white(8).y}, {-1e5f, white(8).y});
  calls = rack.take();
  // Two jumps, two calls each: 100 on, 62 off, 48 on, 100 off.
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].key, 100);  // view white key 30 at this scroll position
  EXPECT_EQ(calls[2].key, 48);   // view white key 0
  lift(1, white(0));
  EXPECT_EQ(rack.take(), (std::vector<RackCall>{{'f', 2222, 48, 0.0f, 0, 0}}));
  EXPECT_TRUE(model.keyDownsSet().empty());
}

// Here two rules could let go of the old key on each slide: lock, because the finger has left it,
// and the exclusive press, because a new key came. The rack must see a single key-off, and the
// lift at the end sends none because of hold.
TEST_F(KeyboardPlay, HoldLockAndAnExclusivePressReleaseEachKeyOnce) {
  rack.modes[0] = 1;
  model.setHold(true);
  model.setLocked(true);
  touch(1, white(7));
  move(1, white(7), white(8));
  move(1, white(8), white(9));
  lift(1, white(9));
  std::vector<RackCall> calls = rack.take();
  const std::vector<RackCall> want = {{'n', 1000, 60, kExpectedTouchVelocity, 0, 0},
                                      {'n', 1000, 62, kExpectedTouchVelocity, 0, 0},
                                      {'f', 1000, 60, 0.0f, 0, 0},
                                      {'n', 1000, 64, kExpectedTouchVelocity, 0, 0},
                                      {'f', 1000, 62, 0.0f, 0, 0}};
  ASSERT_EQ(calls.size(), want.size());
  // Compares the kind and the key of each call, which is enough to show their order and that none
  // is doubled.
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(calls[i].kind, want[i].kind) << i;
    EXPECT_EQ(calls[i].key, want[i].key) << i;
  }
  EXPECT_TRUE(model.isKeyDown(64));  // held
  model.setHold(false);
  EXPECT_EQ(rack.take(), (std::vector<RackCall>{{'f', 1000, 64, 0.0f, 0, 0}}));
}

TEST_F(KeyboardPlay, VerticalDragsDriveTheExpressionParameter) {
  model.setExpressionParamIdx(65);
  model.setExpressionGroupIdx(0);
  // Starts away from 0, so that the reset at the press shows.
  rack.params[{65, 0, 0}] = 0.7f;
  const ModelPoint p = white(7, 0.5f);
  touch(1, p);
  EXPECT_FLOAT_EQ(rack.params[std::make_tuple(65, 0, 0)], 0.0f);  // each press starts from 0
  // 200 points of travel cover the whole range, so 100 points up give 0.5.
  move(1, p, {p.x, p.y - 100.0f});
  EXPECT_FLOAT_EQ(rack.params[std::make_tuple(65, 0, 0)], 0.5f);
  // Another 150 points up would give 1.25; the value stops at 1.
  move(1, {p.x, p.y - 100.0f}, {p.x, p.y - 250.0f});
  EXPECT_FLOAT_EQ(rack.params[std::make_tuple(65, 0, 0)], 1.0f);
  // 40 points down take 0.2 off the limited value: 1.0 becomes 0.8. Measured from the press point
  // the finger is still 210 points up, which would have left it at 1.
  move(1, {p.x, p.y - 250.0f}, {p.x, p.y - 210.0f});
  EXPECT_FLOAT_EQ(rack.params[std::make_tuple(65, 0, 0)], 0.8f);
  // Each step is the difference between the two positions in the event, here 500 points down, so
  // the value stops at 0.
  move(1, {p.x, p.y}, {p.x, p.y + 500.0f});
  EXPECT_FLOAT_EQ(rack.params[std::make_tuple(65, 0, 0)], 0.0f);
  EXPECT_EQ(rack.take().size(), 1u);  // the key went on and stays
}

TEST_F(KeyboardPlay, AHorizontalDragScrollsPastA50PointDeadZone) {
  const ModelPoint p = white(7);
  touch(1, p);
  rack.take();
  const float vc = model.getVirtualCenter();
  move(1, p, {p.x + 49.9f, p.y});
  move(1, p, {p.x - 49.9f, p.y});
  EXPECT_FLOAT_EQ(model.getVirtualCenter(), vc);
  // This step is only one point long, but it reaches 50 points from the press, and the view moves
  // by all 50.
  move(1, {p.x + 49.0f, p.y}, {p.x + 50.0f, p.y});  // jumps the whole way from the press point
  EXPECT_FLOAT_EQ(model.getVirtualCenter(), vc + 50.0f);
  EXPECT_FLOAT_EQ(observer.frame.x, model.frame().x);
  move(1, {p.x + 50.0f, p.y}, {p.x + 60.0f, p.y});  // then follows the finger
  EXPECT_FLOAT_EQ(model.getVirtualCenter(), vc + 60.0f);
  // 20 points from the press is inside the dead zone again, but a drag that has left it keeps
  // following the finger: back from 60 to 20.
  move(1, {p.x + 60.0f, p.y}, {p.x + 20.0f, p.y});
  EXPECT_FLOAT_EQ(model.getVirtualCenter(), vc + 20.0f);
  EXPECT_TRUE(rack.take().empty());  // the key keeps sounding while the keyboard scrolls
  EXPECT_TRUE(model.isKeyDown(60));
}

TEST_F(KeyboardPlay, WithoutADelegateTheKeyboardPlaysInstrumentAndPerformerZero) {
  TempDir dir;
  ASSERT_TRUE(FenzLogStart(dir.path().c_str(), false));
  // Not 0, so that the 0 expected below can only come from the missing roles and not from the last
  // performer set.
  roles.performer = 1;
  model.setRoles(nullptr);
  model.pressKey(60, 0);
  FenzLogFlush();
  const auto log = FenzLogReadTail();
  // The log is shut down before the assertions, as a failed ASSERT returns at once and would leave
  // it running for the tests that follow.
  FenzLogShutdown();
  EXPECT_EQ(rack.take()[0].performer, 0);
  ASSERT_TRUE(log);
  EXPECT_NE(log->find("KeyboardView without delegate!"), std::string::npos);
}

TEST_F(KeyboardPlay, WhenEverySlotIsHeldTheSameKeyTakesItsSlotOverAndOthersAreDropped) {
  TempDir dir;
  ASSERT_TRUE(FenzLogStart(dir.path().c_str(), false));
  // MIDI note-ons without note-offs use the slots up.
  for (int i = 0; i < KeyboardModel::kSlots; ++i) model.pressKey(60, 0.5f, 1000, 1);
  EXPECT_EQ(model.keyDownsSet().size(), KeyboardModel::kSlots);
  EXPECT_TRUE(model.keyUpsSet().empty());
  EXPECT_EQ(rack.take().size(), static_cast<size_t>(KeyboardModel::kSlots));

  model.pressKey(60, 0.5f, 1000, 1);  // takes over a slot of key 60, whose note ends first
  // The old note has to end before the new one starts, because both are the same key from the same
  // source: a key-off sent second would end the new note.
  EXPECT_EQ(rack.take(), (std::vector<RackCall>{{'f', 1000, 60, 0.0f, 0, 1}, {'n', 1000, 60, 0.5f, 0, 1}}));
  EXPECT_EQ(model.keyDownsSet().size(), KeyboardModel::kSlots);
  model.pressKey(61, 0.5f, 1000, 1);  // no slot: dropped, logged
  model.pressKey(62, 0.5f, 1000, 1);  // dropped, not logged again
  // A finger gets no special treatment: with other keys in every slot its press is dropped too,
  // and it owns no slot afterwards.
  touch(7, white(2));
  EXPECT_TRUE(rack.take().empty());
  EXPECT_EQ(model.slotForTouch(7), -1);
  EXPECT_FALSE(model.isKeyDown(61));

  model.releaseKey(60, 1000, 1);  // a slot comes free
  model.pressKey(61, 0.5f, 1000, 1);
  EXPECT_TRUE(model.isKeyDown(61));
  FenzLogFlush();
  const auto log = FenzLogReadTail();
  FenzLogShutdown();
  ASSERT_TRUE(log);
  size_t count = 0;
  for (size_t at = log->find("key slots are held"); at != std::string::npos;
       at = log->find("key slots are held", at + 1))
    ++count;
  // Three presses were dropped, 61, 62 and the touch, but the message appears once.
  EXPECT_EQ(count, 1u) << *log;

  rack.take();
  model.allKeysOff();
  // Key 61 took the slot that 60 gave up, so all slots are held again and each sends a key-off.
  EXPECT_EQ(rack.take().size(), static_cast<size_t>(KeyboardModel::kSlots));
  EXPECT_TRUE(litFrames().empty());
  EXPECT_EQ(model.keyUpsSet().size(), KeyboardModel::kSlots);
}

TEST(KeyboardExhausted, ATakenOverSlotsNoteEndsOnItsPerformerBeforeTheNewPress) {
  for (int performer : {0, 1}) {
    SCOPED_TRACE(performer);
    KeyboardRig rig;
    rig.touch(1, rig.white(7));  // the first slot of key 60: a finger's, for performer 0
    // Starts at 1 because the finger already holds a slot.
    for (int i = 1; i < KeyboardModel::kSlots; ++i) rig.model.pressKey(60, 0.5f, 1000, 1);
    rig.rack.take();
    rig.roles.performer = performer;  // the keyboard plays another performer now, or the same
    rig.clock.now = 2000;
    rig.model.pressKey(60, 0.5f, 1900, 1);
    // The key-off uses what the old slot stored, performer 0 and source 0, and the key-on what
    // applies now. Both carry the press's own time, 1900, not the clock's 2000.
    EXPECT_EQ(rig.rack.take(),
              (std::vector<RackCall>{{'f', 1900, 60, 0.0f, 0, 0}, {'n', 1900, 60, 0.5f, performer, 1}}));
    EXPECT_EQ(rig.model.slotForTouch(1), -1);
    rig.lift(1, rig.white(7));  // its slot went to the new press: nothing more
    EXPECT_TRUE(rig.rack.take().empty());
  }
}

TEST_F(KeyboardPlay, TheTwentiethHighlightMovesToANewKeyAndStaysWithIt) {
  int slots[21];
  for (int& s : slots) {
    model.pressKey(60, 0.5f, 1000, 1);
    // The key just pressed is the last in the set, which is how each press is matched to its slot.
    s = model.keyDownsSet().at(model.keyDownsSet().size() - 1);
  }
  EXPECT_EQ(model.highlights().litCount(), KeyHighlights::kPerSemitone);
  // All presses are of one key, which runs out of lights at the last press. That press takes the
  // light of the one before it, slots[19], whose index becomes -1.
  const int twentieth = model.keyDown(slots[20]).highlight;
  EXPECT_EQ(twentieth, KeyHighlights::kPerSemitone - 1);
  EXPECT_EQ(model.keyDown(slots[19]).highlight, -1);
  // Releasing the key that lost its light leaves the newer key lit.
  model.upForDownIndex(slots[19], 1);
  EXPECT_TRUE(model.highlights().at(twentieth).inUse);
  EXPECT_EQ(model.highlights().at(twentieth).owner, slots[20]);
  // Releases by slot, since the key number would not tell these presses apart. This slot owns the
  // light, so now it goes out and the count drops by one.
  model.upForDownIndex(slots[20], 1);
  EXPECT_FALSE(model.highlights().at(twentieth).inUse);
  EXPECT_EQ(model.highlights().litCount(), KeyHighlights::kPerSemitone - 1);
}

}  // namespace
}  // namespace fenz::ui::test
