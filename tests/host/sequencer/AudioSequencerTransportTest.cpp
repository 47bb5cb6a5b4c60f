#include <gtest/gtest.h>

#include <cmath>

#include "host/sequencer/FrontEndTestKit.h"

namespace {

using fenz::test::EngineRig;
using fenz::test::FrontEndTest;
using fenz::test::kBlock;
using Call = fenz::test::RecordingMidiOut::Call;
using Kind = fenz::test::RecordingMidiOut::Kind;

class Transport : public FrontEndTest {};

// Playing starts at the engine's sample time of the start: the song position where it started
// maps onto the next rendered block. Stop releases the keys at the engine time of the position
// reached, keeps the engine's sequencer, and the position stands still afterwards.
TEST_F(Transport, StartMapsThePositionOntoTheEngineClockAndStopReleases) {
  rig.render(3);  // the engine clock is at 768
  SeqPart* part = newTrackPart();
  SeqEvent* on = seq->newKeyOnEvent(part, 60, 0.5f, 1100);
  seq->newKeyOffEvent(on, 1300);
  seq->setMidiOut(&out);
  seq->seqSetPos(1000);

  EXPECT_FALSE(seq->seqInPlay());
  seq->seqStart();
  EXPECT_TRUE(seq->seqInPlay());
  EXPECT_EQ(rig.engine.getSequencer(), seq->getSequencer());

  rig.render(2);
  EXPECT_EQ(seq->seqGetPos(), 1000 + 2 * kBlock);
  const std::vector<Call> played = {{Kind::KeyOn, 868, 60, 0.5f}, {Kind::KeyOff, 1068, 60, 0.0f}};
  EXPECT_EQ(out.calls, played);

  seq->seqStop();
  EXPECT_FALSE(seq->seqInPlay());
  EXPECT_EQ(rig.engine.getSequencer(), seq->getSequencer());
  ASSERT_EQ(out.calls.size(), 3u);
  EXPECT_EQ(out.calls[2], (Call{Kind::AllOff, 768 + 2 * kBlock, 0, 0.0f}));
  rig.render(2);
  EXPECT_EQ(seq->seqGetPos(), 1000 + 2 * kBlock);
  EXPECT_EQ(out.calls.size(), 3u);
}

TEST_F(Transport, RewindGoesToWherePlayingStartedThenToZero) {
  seq->seqSetPos(1000);
  seq->seqStart();
  rig.render(2);
  seq->seqStop();
  seq->seqRewind();
  EXPECT_EQ(seq->seqGetPos(), 1000);
  seq->seqRewind();
  EXPECT_EQ(seq->seqGetPos(), 0);
  seq->seqRewind();
  EXPECT_EQ(seq->seqGetPos(), 1000);
}

// A jump while playing keeps the engine time of the next block continuous and releases what
// sounds: the performer no longer holds the key and the MIDI out is told at the jump's time.
TEST_F(Transport, NewPositionWhilePlayingKeepsTheEngineTimeAndReleasesKeys) {
  SeqPart* part = newTrackPart();
  seq->newKeyOnEvent(part, 60, 0.5f, 100);
  seq->newKeyOnEvent(part, 62, 0.5f, 20010);
  seq->setMidiOut(&out);
  seq->seqStart();
  rig.render();
  ASSERT_TRUE(rig.performer.key(60).on);

  seq->seqSetNewPos(20000);
  EXPECT_EQ(seq->seqGetPos(), 20000);
  EXPECT_FALSE(rig.performer.key(60).on);
  rig.render();
  const std::vector<Call> want = {
      {Kind::KeyOn, 100, 60, 0.5f}, {Kind::AllOff, kBlock, 0, 0.0f}, {Kind::KeyOn, kBlock + 10, 62, 0.5f}};
  EXPECT_EQ(out.calls, want);
}

// Locators the wrong way round are stored as given but do not loop; once in order, the cycle
// brings the position back to the left locator.
TEST_F(Transport, ReversedCycleDoesNotLoop) {
  seq->seqSetCycle(true);
  seq->seqSetCycleLeft(88200, 44100);
  EXPECT_EQ(seq->getCycleLeft(), 88200);
  EXPECT_EQ(seq->getCycleRight(), 44100);
  EXPECT_FALSE(seq->seqInCycle());
  seq->seqStart();
  rig.render(4);
  EXPECT_EQ(seq->seqGetPos(), 4 * kBlock);

  seq->seqSetCycleLeft(0, 299);
  EXPECT_TRUE(seq->seqInCycle());
  rig.render();  // from 1024, outside the cycle: back to 0, then one whole block
  EXPECT_EQ(seq->seqGetPos(), kBlock);
  rig.render();  // 256..299, then 212 frames from 0
  EXPECT_EQ(seq->seqGetPos(), kBlock - (300 - kBlock));

  seq->seqSetCycle(false);
  EXPECT_FALSE(seq->seqInCycle());
}

// A one-frame loop set through the front end plays once per raster of its engine (256 here),
// and its locators read back as they were set.
TEST_F(Transport, AOneFrameLoopPlaysOncePerRasterOfTheEngine) {
  SeqPart* part = newTrackPart();
  seq->newKeyOnOffEvents(part, 60, 0.5f, 1000, 10);
  seq->setMidiOut(&out);
  seq->seqSetCycle(true);
  seq->seqSetCycleLeft(1000, 1000);
  seq->seqSetPos(1000);
  seq->seqStart();
  rig.render(100);
  size_t keyOns = 0;
  for (const Call& c : out.calls) keyOns += c.kind == Kind::KeyOn ? 1 : 0;
  EXPECT_EQ(keyOns, 100u);
  EXPECT_EQ(seq->getCycleLeft(), 1000);
  EXPECT_EQ(seq->getCycleRight(), 1000);
  EXPECT_TRUE(seq->seqInCycle());
  EXPECT_GE(seq->seqGetPos(), 1000);
  EXPECT_LE(seq->seqGetPos(), 1000 + kBlock);  // the next frame, from where it jumps back
}

TEST_F(Transport, VolumeScalesVelocitiesUpToFull) {
  SeqPart* part = newTrackPart();
  seq->newKeyOnEvent(part, 60, 0.8f, 0);
  seq->newKeyOnEvent(part, 61, 0.8f, kBlock);
  seq->newKeyOnEvent(part, 62, 0.8f, 2 * kBlock);
  seq->setMidiOut(&out);
  seq->seqStart();
  seq->setVolume(0.5f);
  rig.render();
  seq->setVolume(4.0f);
  rig.render();
  seq->setVolume(std::nanf(""));  // refused: the last volume stays
  rig.render();
  ASSERT_EQ(out.calls.size(), 3u);
  EXPECT_FLOAT_EQ(out.calls[0].value, 0.4f);
  EXPECT_FLOAT_EQ(out.calls[1].value, 1.0f);
  EXPECT_FLOAT_EQ(out.calls[2].value, 1.0f);
}

// The engine plays the front end started last; the other one's events stay silent, and a front
// end that goes away takes itself out of the engine.
TEST_F(Transport, TheLastStartedSequencerPlays) {
  SeqPart* part = newTrackPart();
  seq->newKeyOnEvent(part, 60, 0.5f, 10);
  seq->setMidiOut(&out);
  {
    AudioSequencer other(&rig.engine, rig.lock);
    fenz::test::RecordingMidiOut otherOut;
    other.setMidiOut(&otherOut);
    other.newKeyOnEvent(other.newPart(other.newTrack(&rig.performer), 0), 70, 0.5f, 10);
    seq->seqStart();
    other.seqStart();
    EXPECT_EQ(rig.engine.getSequencer(), other.getSequencer());
    rig.render();
    EXPECT_TRUE(out.calls.empty());
    ASSERT_EQ(otherOut.calls.size(), 1u);
    EXPECT_EQ(otherOut.calls[0].key, 70);
  }
  EXPECT_EQ(rig.engine.getSequencer(), nullptr);
  rig.render();
  EXPECT_TRUE(out.calls.empty());
}

}  // namespace
