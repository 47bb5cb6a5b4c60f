#include <gtest/gtest.h>

#include <vector>

#include "engine/core/AudioEngine.h"
#include "engine/core/EngineTestKit.h"
#include "engine/perform/AudioPerformer.h"
#include "engine/sequencer/Sequencer.h"
#include "host/MidiOut.h"

namespace {

struct Sent {
  char kind;
  int64_t time;
  int key;
  bool operator==(const Sent&) const = default;
};

// Keeps its storage reserved: it is called on the render thread.
class KeyOut : public MidiOutProtocol {
 public:
  KeyOut() { sent.reserve(64); }
  void keyOn(int64_t t, uint16_t key, float) override { add({'n', t, key}); }
  void keyOff(int64_t t, uint16_t key) override { add({'f', t, key}); }
  void pitchBend(int64_t, float) override {}
  void controller(int64_t, int, float) override {}
  std::vector<Sent> sent;

 private:
  void add(const Sent& s) {
    if (sent.size() < sent.capacity()) sent.push_back(s);
  }
};

// What a playing sequencer plays reaches every registered output through the bridge, at the
// sequencer's engine times, and its stop releases the notes MidiOut saw go on.
TEST(SequencerMidiOutBridge, PlaybackReachesEveryOutput) {
  Sequencer::initPools(128, 512, 50000);
  AudioEngine engine(44100.0f, 2, 256, 64, 128);
  fenz::test::StubInstrument synth(16, 256);
  engine.addInstrument(0, &synth);
  AudioPerformer performer(&engine, &synth, 0, 128);

  MidiOut midi;
  KeyOut a, b;
  midi.addOut(&a);
  midi.addOut(&b);

  Sequencer seq;
  seq.midiOut = midi.getSequencerMidiOut();
  SeqTrack* track = seq.newTrack();
  track->performer = &performer;
  SeqPart* part = Sequencer::newPart(track, 0);
  SeqEvent* on = Sequencer::newEvent();
  on->type = kSeqKeyOn;
  on->key = 60;
  on->velocity = 0.5f;
  on->noteHead = on;
  part->addEvent(on, 100);

  std::vector<short> out(512);
  engine.calc(out.data(), 256, nullptr, 10);  // the engine clock runs ahead of the sequencer
  engine.setSequencer(&seq);
  seq.start(engine.getTime());
  engine.calc(out.data(), 256, nullptr, 10);
  EXPECT_TRUE(midi.isNoteOn(60));
  seq.stop();
  engine.setSequencer(nullptr);

  const std::vector<Sent> want = {{'n', 256 + 100, 60}, {'f', 512, 60}};
  EXPECT_EQ(a.sent, want);
  EXPECT_EQ(b.sent, want);
  EXPECT_FALSE(midi.isNoteOn(60));
  seq.deleteTrack(track);
}

}  // namespace
