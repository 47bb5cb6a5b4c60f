#pragma once
// A small rig for the sequencer front end: an engine with a stub synthesizer in slot 0, one
// performer on it, the engine lock, and a MIDI out that records what the sequencer plays.
// Blocks are rendered the way the audio host does: engine render under the lock.

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>

#include "engine/core/AudioEngine.h"
#include "engine/core/EngineTestKit.h"
#include "engine/perform/AudioPerformer.h"
#include "engine/sequencer/SeqTestKit.h"
#include "host/sequencer/AudioSequencer.h"

namespace fenz::test {

constexpr int kBlock = 256;

inline std::string fixturePath(const char* name) {
  return std::string(FENZ_FIXTURE_DIR) + "/sequencer/" + name;
}

struct EngineRig {
  explicit EngineRig(int raster = 256) : engine(44100.0f, 2, kBlock, raster, 16), performer(&engine, &synth, 0, 128) {
    engine.addInstrument(0, &synth);
  }
  void render(int blocks = 1) {
    short out[kBlock * 2];
    for (int i = 0; i < blocks; ++i) {
      std::lock_guard<std::mutex> g(lock);
      engine.calc(out, kBlock, nullptr, 10);
    }
  }

  AudioEngine engine;
  StubInstrument synth{16, kBlock};
  AudioPerformer performer;
  std::mutex lock;
};

// Every test leaves the pools as it found them once its sequencer is emptied.
class FrontEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    seq = std::make_unique<AudioSequencer>(&rig.engine, rig.lock);
    before = PoolUse::now();
  }
  void TearDown() override {
    seq->deleteAllTracks();
    EXPECT_EQ(PoolUse::now(), before) << "elements left taken";
  }
  // A track on the rig's performer with one part at 0.
  SeqPart* newTrackPart(SeqTrack** track = nullptr) {
    SeqTrack* t = seq->newTrack(&rig.performer);
    if (track) *track = t;
    return seq->newPart(t, 0);
  }

  EngineRig rig;
  std::unique_ptr<AudioSequencer> seq;
  RecordingMidiOut out;
  PoolUse before{};
};

}  // namespace fenz::test
