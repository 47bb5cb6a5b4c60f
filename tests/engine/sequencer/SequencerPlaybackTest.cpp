#include <gtest/gtest.h>

#include <vector>

#include "engine/core/AudioEngine.h"
#include "engine/core/EngineTestKit.h"
#include "common/RenderThread.h"
#include "engine/perform/AudioPerformer.h"
#include "engine/sequencer/SeqTestKit.h"

namespace {

using Call = fenz::test::RecordingMidiOut::Call;
using fenz::test::RecordingMidiOut;
using fenz::test::StubInstrument;
using K = RecordingMidiOut;

// The sequencer on a real engine: every block goes through AudioEngine::calc, which runs the
// sequencer under the render-thread allocation guard.
class SequencerPlayback : public fenz::test::SeqTest {
 protected:
  SequencerPlayback()
      : engine(44100.0f, 2, 256, 64, 128), synth(128, 256), performer(&engine, &synth, 0, 128) {
    engine.addInstrument(0, &synth);
    engine.setSequencer(&seq);
    seq.midiOut = &midi;
    out.resize(512);
  }
  void TearDown() override {
    engine.setSequencer(nullptr);
    SeqTest::TearDown();
  }
  SeqPart* partOnNewTrack(long long start, AudioPerformer* p = nullptr) {
    SeqTrack* t = seq.newTrack();
    t->performer = p ? p : &performer;
    return Sequencer::newPart(t, start);
  }
  void render(unsigned long N = 256) { engine.calc(out.data(), N, nullptr, 10); }
  void startNow() { seq.start(engine.getTime()); }
  AudioParam& param(int i) { return synth.getProgram()->group(0).param(i); }

  AudioEngine engine;
  StubInstrument synth;
  AudioPerformer performer;
  RecordingMidiOut midi;
  std::vector<short> out;
};

// A part at 1,000 with a key on at 0 and a key off at 500 plays them in the blocks that hold
// song positions 1,000 and 1,500.
TEST_F(SequencerPlayback, EventTimesCountFromTheirPartsStart) {
  SeqPart* part = partOnNewTrack(1000);
  keyOff(keyOn(part, 60, 0.5f, 0), 500);
  startNow();
  std::vector<size_t> callsAfterBlock;
  for (int b = 0; b < 8; ++b) {
    render();
    callsAfterBlock.push_back(midi.calls.size());
  }
  EXPECT_EQ(callsAfterBlock, (std::vector<size_t>{0, 0, 0, 1, 1, 2, 2, 2}));  // 768..1023, 1280..1535
  EXPECT_EQ(midi.calls, (std::vector<Call>{{K::KeyOn, 1000, 60, 0.5f}, {K::KeyOff, 1500, 60, 0.0f}}));
  EXPECT_EQ(seq.position, 8 * 256);
}

TEST_F(SequencerPlayback, KeysReachThePerformerAndTheEngine) {
  SeqPart* part = partOnNewTrack(0);
  keyOff(keyOn(part, 64, 0.8f, 100), 700);
  seq.velocityScale = 2.0f;  // capped at 1
  startNow();
  render();
  EXPECT_TRUE(performer.keyMap.isKeyOn(64));
  EXPECT_EQ(engine.countActiveVoices(), 1);
  EXPECT_EQ(midi.calls.at(0), (Call{K::KeyOn, 100, 64, 1.0f}));
  render();
  render();
  render();
  EXPECT_FALSE(performer.keyMap.isKeyOn(64));
  EXPECT_EQ(midi.calls.at(1), (Call{K::KeyOff, 700, 64, 0.0f}));
}

// Cycle 0..44,099 with blocks of 256: the block holding 44,099 plays 68 frames up to the loop
// point, releases every key, and plays its other 188 frames from 0, with the engine time running
// straight on.
TEST_F(SequencerPlayback, CycleSplitsTheBlockAtTheLoopPoint) {
  SeqPart* part = partOnNewTrack(0);
  keyOn(part, 60, 0.5f, 44050);
  keyOn(part, 62, 0.5f, 187);
  keyOn(part, 64, 0.5f, 188);  // just past the part of the block that plays from 0
  seq.cycleOn = true;
  seq.cycleLeft = 0;
  seq.cycleRight = 44099;
  startNow();
  for (int b = 0; b < 172; ++b) render();  // up to 44,031
  midi.calls.clear();
  render();
  EXPECT_EQ(midi.calls, (std::vector<Call>{{K::KeyOn, 44050, 60, 0.5f}, {K::AllOff, 44100, 0, 0.0f},
                                           {K::KeyOn, 44100 + 187, 62, 0.5f}}));
  EXPECT_EQ(seq.position, 188);
  EXPECT_FALSE(performer.keyMap.isKeyOn(60));  // released at the loop point
  EXPECT_TRUE(performer.keyMap.isKeyOn(62));
  midi.calls.clear();
  render();
  EXPECT_EQ(midi.calls, (std::vector<Call>{{K::KeyOn, 44100 + 188, 64, 0.5f}}));
}

// A loop of one frame (left = right) plays as a loop of one raster: its first events come once
// per raster, not once per frame (a second of audio asked for 44,100 key ons, and as many voices,
// before), and the locators keep what was set.
TEST_F(SequencerPlayback, AOneFrameLoopPlaysItsEventsOncePerRaster) {
  SeqPart* part = partOnNewTrack(0);
  keyOff(keyOn(part, 60, 0.5f, 0), 30);
  seq.cycleMinFrames = engine.getEventRaster();
  seq.cycleOn = true;
  seq.cycleLeft = seq.cycleRight = 0;
  startNow();
  const int blocks = 172;  // 44,032 frames, a second of audio
  for (int b = 0; b < blocks; ++b) render();
  std::vector<long long> keyOnTimes;
  for (const Call& c : midi.calls)
    if (c.kind == K::KeyOn) keyOnTimes.push_back(c.time);
  ASSERT_EQ(keyOnTimes.size(), static_cast<size_t>(blocks * 256 / 64));
  for (size_t i = 0; i < keyOnTimes.size(); ++i) ASSERT_EQ(keyOnTimes[i], static_cast<long long>(i) * 64) << i;
  EXPECT_EQ(engine.diagnostics().voiceOverflows.load(), 0u);
  EXPECT_EQ(seq.cycleLeft, 0);
  EXPECT_EQ(seq.cycleRight, 0);
  EXPECT_TRUE(seq.cycleActive());
}

// With the locators the wrong way round the cycle is off: the block plays straight through
// (before, the render thread looped forever).
TEST_F(SequencerPlayback, ReversedCycleLocatorsPlayWithoutCycle) {
  SeqPart* part = partOnNewTrack(0);
  keyOn(part, 60, 0.5f, 300);
  seq.cycleOn = true;
  seq.cycleLeft = 1000;
  seq.cycleRight = 500;
  startNow();
  render();
  render();
  EXPECT_EQ(seq.position, 512);
  EXPECT_EQ(midi.calls, (std::vector<Call>{{K::KeyOn, 300, 60, 0.5f}}));
}

// After stop, and after a rewind while stopped, nothing plays and the position stays put.
TEST_F(SequencerPlayback, AStoppedSequencerPlaysNothing) {
  SeqPart* part = partOnNewTrack(0);
  keyOn(part, 60, 0.5f, 0);
  keyOn(part, 62, 0.5f, 300);  // in the block right after the stop
  startNow();
  render();
  seq.stop();
  EXPECT_FALSE(performer.keyMap.isKeyOn(60));
  midi.calls.clear();
  render();
  EXPECT_TRUE(midi.calls.empty());
  EXPECT_FALSE(performer.keyMap.isKeyOn(62));
  EXPECT_EQ(seq.position, 256);

  seq.position = seq.startPosition;  // the front end's rewind
  render();
  render();
  EXPECT_TRUE(midi.calls.empty());
  EXPECT_EQ(seq.position, 0);
  EXPECT_EQ(performer.keyMap.keysOn(), 0);
}

TEST_F(SequencerPlayback, MutedTrackPlaysNothingAndGetsNoReleaseFromStop) {
  AudioPerformer mutedPerformer(&engine, &synth, 0, 128);
  SeqPart* mutedPart = partOnNewTrack(0, &mutedPerformer);
  mutedPart->track->muted = true;
  keyOn(mutedPart, 50, 0.5f, 10);
  SeqPart* part = partOnNewTrack(0);
  keyOn(part, 60, 0.5f, 10);
  mutedPerformer.keyOn(engine.getTime(), 70, 0.5f);  // held by someone else
  startNow();
  render();
  EXPECT_FALSE(mutedPerformer.keyMap.isKeyOn(50));
  EXPECT_TRUE(performer.keyMap.isKeyOn(60));
  seq.stop();
  EXPECT_FALSE(performer.keyMap.isKeyOn(60));
  EXPECT_TRUE(mutedPerformer.keyMap.isKeyOn(70));
  EXPECT_EQ(midi.calls.back(), (Call{K::AllOff, 256, 0, 0.0f}));
  mutedPerformer.allKeysOff(engine.getTime());
  render();
}

// Pitch bend and controllers write the performer's instrument's edit program for one block;
// a controller that names no parameter, or one the program does not have, only reaches MIDI.
TEST_F(SequencerPlayback, AutomationReachesTheEditProgram) {
  SeqPart* part = partOnNewTrack(0);
  param(0).set(0.2f);
  param(1).set(0.0f);
  synth.getProgram()->clearChangedFlags();
  control(part, kSeqController, 7, 0.3f, 0, 0, 10);
  control(part, kSeqController, 7, 0.75f, 0, 0, 10);  // same time: plays after the first
  control(part, kSeqPitchBend, 0, 0.5f, 0, 1, 20);
  control(part, kSeqController, 11, 0.9f, -1, -1, 30);
  control(part, kSeqController, 12, 0.9f, 0, 99, 30);
  control(part, kSeqController, 13, 0.9f, 5, 0, 30);
  control(part, kSeqController, 14, 7.0f, 0, 0, 300);  // next block: held in 0..1
  startNow();
  {
    fenz::RenderScope render;
    seq.run(256);
  }
  EXPECT_FLOAT_EQ(param(0).value, 0.75f);
  EXPECT_FLOAT_EQ(param(0).previousValue, 0.3f);
  EXPECT_TRUE(param(0).changed);
  EXPECT_FLOAT_EQ(param(1).value, 0.75f);  // (0.5 + 1) / 2
  EXPECT_TRUE(param(1).changed);
  EXPECT_EQ(midi.calls, (std::vector<Call>{{K::Controller, 10, 7, 0.3f},
                                           {K::Controller, 10, 7, 0.75f},
                                           {K::PitchBend, 20, 0, 0.5f},
                                           {K::Controller, 30, 11, 0.9f},
                                           {K::Controller, 30, 12, 0.9f},
                                           {K::Controller, 30, 13, 0.9f}}));
  render();  // through the engine, which clears the flags after the block
  EXPECT_FLOAT_EQ(param(0).value, 1.0f);
  EXPECT_FALSE(param(0).changed);
}

// Events are read, never consumed: after a jump back they play again.
TEST_F(SequencerPlayback, EventsPlayAgainAfterAJumpBack) {
  SeqPart* part = partOnNewTrack(0);
  keyOff(keyOn(part, 60, 0.5f, 64), 128);
  startNow();
  render();
  seq.startPosition += 0 - seq.position;  // a jump to 0 that keeps the engine-time mapping
  seq.position = 0;
  seq.allKeysOff();
  render();
  std::vector<Call> ons;
  for (const Call& c : midi.calls)
    if (c.kind == K::KeyOn) ons.push_back(c);
  EXPECT_EQ(ons, (std::vector<Call>{{K::KeyOn, 64, 60, 0.5f}, {K::KeyOn, 256 + 64, 60, 0.5f}}));
}

}  // namespace
