// Recording into the tape: it starts with the block in which the synthesizer's first note-on is
// dispatched, stops at the tape's capacity, and an armed take that never starts leaves the tape
// as it was.

#include <gtest/gtest.h>

#include "engine/sampler/SamplingInstrument.h"
#include "host/audio/HostAudioTestKit.h"

namespace fenz::test {
namespace {

TEST(TapeRecord, StartsWithTheBlockOfTheFirstNoteOn) {
  for (int raster : {64, 256}) {
    SCOPED_TRACE(testing::Message() << "raster " << raster);
    RigOptions o;
    o.raster = raster;
    HostRig rig(o);
    rig.manager->startRecord();
    EXPECT_TRUE(rig.manager->isRecording());

    rig.run(3 * 44100, 300);  // three seconds without a note
    EXPECT_TRUE(rig.manager->isRecording());
    EXPECT_EQ(rig.manager->tape().getRecordPos(), 0);
    EXPECT_EQ(rig.manager->getRecordedSeconds(), 0.0f);

    // A note queued now falls on the next raster step, inside some later engine block.
    const int64_t asked = rig.manager->currentSampleTime() + 100;
    const int64_t noteTime = (asked + raster - 1) / raster * raster;
    rig.noteOn(asked);
    rig.run(44100, 300);
    const std::vector<int> blocks = rig.synth.blockSizes();
    // The block that holds the note's time opens the recording.
    int64_t blockStart = 0, firstCounted = -1, counted = 0;
    for (size_t i = 0; i < blocks.size(); ++i) {
      const int64_t end = blockStart + blocks[i];
      if (firstCounted < 0 && noteTime >= blockStart && noteTime < end) firstCounted = blockStart;
      if (firstCounted >= 0) counted += blocks[i];
      blockStart = end;
    }
    ASSERT_GE(firstCounted, 3 * 44100);
    EXPECT_EQ(rig.manager->tape().getRecordPos(), counted);

    ASSERT_TRUE(rig.manager->stopRecord());
    EXPECT_FALSE(rig.manager->isRecording());
    EXPECT_EQ(rig.manager->getSampleLength(), counted);
    const Sample& s = rig.manager->getPlaybackInstrument()->samples[0];
    EXPECT_EQ(s.length, counted);
    EXPECT_EQ(s.start, 0);
    EXPECT_EQ(s.end, counted);

    // The tape holds silence up to the note, then the note's signal frame by frame.
    const float* tape = rig.manager->getSampleBuffer();
    const int64_t lead = noteTime - firstCounted;
    for (int64_t f = 0; f < lead; ++f) ASSERT_EQ(tape[2 * f], 0.0f) << f;
    for (int64_t k = 0; k < counted - lead; k += 7) {
      ASSERT_EQ(tape[2 * (lead + k)], stubSignal(k, 0)) << k;
      ASSERT_EQ(tape[2 * (lead + k) + 1], stubSignal(k, 1)) << k;
    }
    // Stopped is stopped: more rendering adds nothing, and a second stop reports no new take.
    rig.run(10000, 300);
    EXPECT_EQ(rig.manager->tape().getRecordPos(), counted);
    EXPECT_FALSE(rig.manager->stopRecord());
    EXPECT_EQ(rig.manager->getSampleLength(), counted);
  }
}

TEST(TapeRecord, StopsAtTheTapesCapacity) {
  for (float seconds : {0.1f, 1.0f}) {
    SCOPED_TRACE(seconds);
    RigOptions o;
    o.tapeSeconds = seconds;
    HostRig rig(o);
    const int64_t capacity = rig.manager->tape().getMaxSamples();
    rig.noteOn(0);
    rig.manager->startRecord();
    rig.run(static_cast<uint64_t>(capacity) + 5000, 300);
    EXPECT_FALSE(rig.manager->isRecording());  // it ended by itself
    const int64_t pos = rig.manager->tape().getRecordPos();
    EXPECT_LE(pos, capacity);
    EXPECT_GT(pos, capacity - 256);  // within one block of it
    EXPECT_NEAR(rig.manager->getRecordedSeconds(), seconds, 256.0 / 44100.0);
    // The tape screen then stops the take, which keeps it.
    EXPECT_TRUE(rig.manager->stopRecord());
    EXPECT_EQ(rig.manager->getSampleLength(), pos);
  }
}

TEST(TapeRecord, ATapeTooShortForOneBlockRecordsNothing) {
  RigOptions o;
  o.tapeSeconds = 100.0f / 44100.0f;  // 100 frames
  HostRig rig(o);
  rig.manager->startRecord();
  rig.noteOn(0);
  rig.run(2000);
  EXPECT_FALSE(rig.manager->isRecording());
  EXPECT_EQ(rig.manager->tape().getRecordPos(), 0);
  EXPECT_FALSE(rig.manager->stopRecord());
}

TEST(TapeRecord, AnArmedTakeWithoutANoteLeavesTheTapeAsItWas) {
  RigOptions o;
  o.tapeSeconds = 2.0f;
  HostRig rig(o);
  // A first take, then a loop window on it.
  rig.manager->startRecord();
  const AudioEventRef held = rig.noteOn(0);
  rig.run(44100);
  ASSERT_TRUE(rig.manager->stopRecord());
  const int64_t length = rig.manager->getSampleLength();
  rig.manager->setPlaybackLoopLeft(100, 2000);
  const std::vector<float> take(rig.manager->getSampleBuffer(), rig.manager->getSampleBuffer() + 2 * length);

  // Armed while the held note still sounds (so the record mix is not silent), but no new note.
  rig.manager->startRecord();
  rig.run(20000);
  EXPECT_FALSE(rig.manager->stopRecord());
  EXPECT_EQ(rig.manager->getSampleLength(), length);
  const Sample& s = rig.manager->getPlaybackInstrument()->samples[0];
  EXPECT_EQ(s.length, length);
  EXPECT_EQ(s.start, 100);
  EXPECT_EQ(s.end, 2000);
  EXPECT_TRUE(std::equal(take.begin(), take.end(), rig.manager->getSampleBuffer()))
      << "waiting for the first note wrote over the tape";
  rig.noteOff(rig.manager->currentSampleTime(), held);
}

TEST(TapeRecord, OnlyTheRecordedInstrumentStartsATake) {
  HostRig rig;
  rig.manager->startClick();  // the click plays notes, but it is not recorded
  rig.manager->startRecord();
  rig.run(3 * 44100);
  EXPECT_TRUE(rig.manager->isRecording());
  EXPECT_EQ(rig.manager->tape().getRecordPos(), 0);
  EXPECT_FALSE(rig.manager->stopRecord());
}

}  // namespace
}  // namespace fenz::test
