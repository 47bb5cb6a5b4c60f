#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/sequencer/FrontEndTestKit.h"

namespace {

using fenz::test::EngineRig;
using fenz::test::FrontEndTest;
using fenz::test::PoolUse;

class Editing : public FrontEndTest {};

// A key off asked for at or before its key on is pushed later by whole event rasters until it
// falls after the key on; one asked for later stays where it was asked.
TEST(KeyOffPosition, PushedByWholeRastersPastItsKeyOn) {
  struct Case {
    int raster;
    int64_t keyOn, asked, want;
  };
  const Case cases[] = {
      {256, 1000, 900, 1156}, {256, 1000, 1000, 1256}, {256, 1000, 1001, 1001}, {256, 0, 0, 256},
      {64, 1000, 900, 1028},  {64, 1000, -5000, 1016}, {64, 1000, 1063, 1063},
  };
  for (const Case& c : cases) {
    EngineRig rig(c.raster);
    AudioSequencer seq(&rig.engine, rig.lock);
    SeqPart* part = seq.newPart(seq.newTrack(&rig.performer), 0);
    SeqEvent* on = seq.newKeyOnEvent(part, 64, 0.5f, c.keyOn);
    SeqEvent* off = seq.newKeyOffEvent(on, c.asked);
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(AudioSequencer::getEventSampleTime(off), c.want)
        << "raster " << c.raster << ", key on " << c.keyOn << ", asked " << c.asked;
    EXPECT_TRUE(AudioSequencer::isKeyOffEvent(off));
    EXPECT_EQ(AudioSequencer::getEventKeyNumber(off), 64);
    EXPECT_EQ(AudioSequencer::getNextLinkedEvent(on), off);
    EXPECT_EQ(AudioSequencer::getLastEvent(part), off);
  }
}

// A key off belongs to exactly one key on: a second one for the same note, or one for an event
// that is no key on, is refused and takes nothing from the pool.
TEST_F(Editing, KeyOffOnlyForAKeyOnWithoutOne) {
  SeqPart* part = newTrackPart();
  SeqEvent* on = seq->newKeyOnEvent(part, 60, 0.5f, 0);
  SeqEvent* off = seq->newKeyOffEvent(on, 500);
  ASSERT_NE(off, nullptr);
  const PoolUse taken = PoolUse::now();
  EXPECT_EQ(seq->newKeyOffEvent(on, 900), nullptr);
  EXPECT_EQ(seq->newKeyOffEvent(off, 900), nullptr);
  SeqEvent* bend = seq->newPitchBendEvent(part, 0.2f, 100, 0, 66);
  EXPECT_EQ(seq->newKeyOffEvent(bend, 900), nullptr);
  EXPECT_EQ(PoolUse::now().events, taken.events + 1);
  EXPECT_EQ(AudioSequencer::getNextLinkedEvent(on), off);
}

// A whole note comes back as its key on, linked to its key off; a note that cannot be made
// leaves nothing behind.
TEST_F(Editing, WholeNotes) {
  SeqPart* part = newTrackPart();
  SeqEvent* on = seq->newKeyOnOffEvents(part, 48, 0.9f, 1000, 4410);
  ASSERT_NE(on, nullptr);
  EXPECT_TRUE(AudioSequencer::isKeyOnEvent(on));
  SeqEvent* off = AudioSequencer::getNextLinkedEvent(on);
  ASSERT_NE(off, nullptr);
  EXPECT_EQ(AudioSequencer::getEventSampleTime(off), 5410);
  EXPECT_EQ(AudioSequencer::getNextEvent(on), off);
  EXPECT_EQ(AudioSequencer::getPrevEvent(off), on);

  SeqEvent* zero = seq->newKeyOnOffEvents(part, 50, 0.9f, 6000, 0);  // pushed one raster on
  ASSERT_NE(zero, nullptr);
  EXPECT_EQ(AudioSequencer::getEventSampleTime(AudioSequencer::getNextLinkedEvent(zero)), 6000 + 256);

  const PoolUse taken = PoolUse::now();
  EXPECT_EQ(seq->newKeyOnOffEvents(part, 128, 0.9f, 0, 100), nullptr);  // no such key
  EXPECT_EQ(seq->newKeyOnOffEvents(part, -1, 0.9f, 0, 100), nullptr);
  EXPECT_EQ(PoolUse::now(), taken);
}

// Deleting either half of a note deletes both; other events stay.
TEST_F(Editing, DeletingEitherHalfDeletesTheNote) {
  SeqPart* part = newTrackPart();
  SeqEvent* a = seq->newKeyOnOffEvents(part, 60, 0.5f, 0, 100);
  SeqEvent* b = seq->newKeyOnOffEvents(part, 62, 0.5f, 50, 100);
  SeqEvent* cc = seq->newControllerEvent(part, 7, 0.3f, 75, -1, -1);
  const int events = PoolUse::now().events;

  seq->deleteEventAndLinks(AudioSequencer::getNextLinkedEvent(a));
  EXPECT_EQ(PoolUse::now().events, events - 2);
  seq->deleteEventAndLinks(b);
  EXPECT_EQ(PoolUse::now().events, events - 4);
  EXPECT_EQ(AudioSequencer::getFirstEvent(part), cc);
  EXPECT_EQ(AudioSequencer::getLastEvent(part), cc);
}

// Parts lie in start order, a new one before any that starts at the same place; a part moved
// to another track leaves the first one's list whole.
TEST_F(Editing, PartsInStartOrderAndMovedBetweenTracks) {
  SeqTrack* a = seq->newTrack(&rig.performer);
  SeqTrack* b = seq->newTrack(&rig.performer);
  SeqPart* late = seq->newPart(a, 500);
  SeqPart* early = seq->newPart(a, 100);
  SeqPart* again = seq->newPart(a, 500);
  EXPECT_EQ(AudioSequencer::getPart(a, 0), early);
  EXPECT_EQ(AudioSequencer::getPart(a, 1), again);
  EXPECT_EQ(AudioSequencer::getPart(a, 2), late);
  EXPECT_EQ(AudioSequencer::getPart(a, 3), nullptr);
  EXPECT_EQ(AudioSequencer::getPart(a, -1), nullptr);

  seq->newKeyOnEvent(late, 60, 0.5f, 0);
  seq->addPart(late, b, 2000);  // still in a: taken out of it first
  EXPECT_EQ(AudioSequencer::getPart(a, 2), nullptr);
  EXPECT_EQ(AudioSequencer::getPart(b, 0), late);
  EXPECT_TRUE(AudioSequencer::hasEvents(b));

  seq->removePart(late, a);  // not a's part: nothing happens
  EXPECT_EQ(AudioSequencer::getPart(b, 0), late);
  seq->removePart(late, b);
  EXPECT_EQ(AudioSequencer::getPart(b, 0), nullptr);
  EXPECT_FALSE(AudioSequencer::hasEvents(b));
  seq->deletePart(late);  // a detached part goes back with its events
}

TEST_F(Editing, FirstAndLastEventPositions) {
  EXPECT_EQ(seq->seqGetFirstEventPos(), -1);
  EXPECT_EQ(seq->seqGetLastEventPos(), 0);
  for (bool emptyFirst : {true, false}) {
    SeqTrack* empty = nullptr;
    if (emptyFirst) newTrackPart(&empty);
    SeqTrack* full = nullptr;
    SeqPart* part = newTrackPart(&full);
    seq->newKeyOnOffEvents(part, 60, 0.5f, 5000, 1000);
    seq->newKeyOnOffEvents(seq->newPart(full, 10000), 60, 0.5f, 7000, 2000);
    if (!emptyFirst) newTrackPart(&empty);

    EXPECT_EQ(seq->seqGetFirstEventPos(), 5000) << "empty track first: " << emptyFirst;
    EXPECT_EQ(seq->seqGetLastEventPos(), 9000) << "empty track first: " << emptyFirst;
    EXPECT_EQ(AudioSequencer::seqGetFirstEventPos(empty), -1);
    EXPECT_EQ(AudioSequencer::seqGetLastEventPos(empty), 0);
    EXPECT_EQ(AudioSequencer::seqGetFirstEventPos(full), 5000);
    seq->deleteAllTracks();
  }
}

TEST_F(Editing, TracksSoloMuteAndIndex) {
  SeqTrack* t[3];
  for (SeqTrack*& x : t) x = seq->newTrack(&rig.performer);
  EXPECT_EQ(seq->getCountTracks(), 3);
  EXPECT_EQ(seq->getTrack(2), t[2]);
  EXPECT_EQ(seq->getTrack(3), nullptr);
  EXPECT_EQ(seq->getTrack(-1), nullptr);

  seq->soloTrack(t[1]);
  EXPECT_TRUE(t[0]->muted);
  EXPECT_FALSE(t[1]->muted);
  EXPECT_TRUE(t[2]->muted);
  seq->soloTrack(nullptr);
  for (SeqTrack* x : t) EXPECT_FALSE(x->muted);
  seq->setTrack(t[2], true);
  EXPECT_TRUE(t[2]->muted);
  seq->setTrack(t[2], static_cast<AudioPerformer*>(nullptr));
  EXPECT_EQ(t[2]->performer, nullptr);

  // A track of another sequencer is not this one's to delete.
  AudioSequencer other(&rig.engine, rig.lock);
  SeqTrack* foreign = other.newTrack(&rig.performer);
  seq->deleteTrack(foreign);
  EXPECT_EQ(other.getTrack(0), foreign);

  seq->deleteTrack(t[1]);
  EXPECT_EQ(seq->getCountTracks(), 2);
  EXPECT_EQ(seq->getTrack(1), t[2]);
}

TEST_F(Editing, DebugDumpLines) {
  SeqPart* part = newTrackPart();
  SeqEvent* on = seq->newKeyOnEvent(part, 60, 0.5f, 0);
  seq->newKeyOffEvent(on, 256);
  seq->newControllerEvent(part, 7, 0.25f, 10, -1, -1);
  seq->newPitchBendEvent(part, -0.5f, 20, 0, 66);
  SeqEvent* odd = Sequencer::newEvent();  // a type no editor makes
  odd->type = 9;
  odd->noteHead = odd;
  part->addEvent(odd, 300);
  seq->newTrack(&rig.performer);

  const std::vector<std::string> want = {
      "Tracks 2",
      " # 1 count parts: 1",
      "   # 1 count events: 5",
      "     # 1 KeyOn 60 velo 0.50 at 0",
      "     # 2 Cntrl 7 val 0.25 at 10",
      "     # 3 PBend -0.50 at 20",
      "     # 4 KeyOff 60 at 256",
      "     # 5 Unknown 9 at 300",
      " # 2 count parts: 0",
  };
  EXPECT_EQ(seq->debugLines(), want);
}

}  // namespace
