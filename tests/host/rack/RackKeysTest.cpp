// Keys through the rack: the performer hears them at time + lag, MIDI out echoes them by source,
// and a running MIDI take records what the recorded performer accepted.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/perform/AudioPerformer.h"
#include "engine/synth/voice/FZSynthParams.h"
#include "host/rack/RackTestKit.h"

namespace fenz::test {
namespace {

struct EchoCase {
  int source;
  bool through;
  bool echoed;
};

TEST(RackEcho, EchoRuleBySourceAndMidiThrough) {
  const EchoCase cases[] = {
      {kSourceScreen, false, true}, {kSourceScreen, true, true}, {kSourceMidi, false, false},
      {kSourceMidi, true, true},    {kSourceReplay, false, false}, {kSourceReplay, true, false},
      {7, true, false},             {-1, true, false},
  };
  for (const EchoCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "source " << c.source << " through " << c.through);
    EXPECT_EQ(AudioRackEchoes(c.source, c.through), c.echoed);

    RackRig rig;
    rig.rack.setMidiThrough(c.through);
    rig.rack.keyOn(1000, 60, 0.5f, 0, c.source);
    EXPECT_TRUE(rig.rack.isKeyOn(60, 0));  // whatever the echo, the performer plays the key
    rig.rack.keyOff(2000, 60, 0, c.source);
    rig.rack.setParamIdxMidiCC(fzsynth::kSynthVolume, 0, 0.25f, 0, 7, c.source);
    rig.rack.setParamIdxMidiPitchBend(fzsynth::kSynthVolume, 0, 0.75f, 0, true, c.source);
    const std::vector<MidiCall> calls = rig.midi.take();
    if (c.echoed) {
      const std::vector<MidiCall> want = {
          {'n', 1000, 60, 0.5f}, {'f', 2000, 60, 0.0f}, {'c', 0, 7, 0.25f}, {'p', 0, 0, 0.5f}};
      EXPECT_EQ(calls, want);
    } else {
      EXPECT_TRUE(calls.empty());
    }
    EXPECT_FALSE(rig.rack.isKeyOn(60, 0));
  }
}

TEST(RackKeys, PerformerHearsTheLagMidiOutTheCallersTime) {
  RackRig rig;
  rig.rack.setSampleLag(512);
  rig.rack.keyOn(1000, 64, 0.8f, 0, kSourceScreen);
  EXPECT_TRUE(rig.rack.isKeyOn(64, 0));
  const AudioPerformer::Key& k = rig.rack.getPerformer(0)->key(64);
  EXPECT_EQ(k.time, 1512);
  ASSERT_TRUE(k.events[0].refersToLiveNote());
  EXPECT_EQ(k.events[0].event->time, 1536);  // rounded up to the raster of 64
  EXPECT_EQ(rig.midi.take(), (std::vector<MidiCall>{{'n', 1000, 64, 0.8f}}));
}

TEST(RackKeys, PlayedKeysSoundThroughTheSynthesizer) {
  RackRig rig;
  TempDir folder;
  rig.rack.loadDefaultBank(0, folder.path());
  rig.rack.selectProgram(0, 0);
  EXPECT_TRUE(peakOf(rig.render(4096)) == 0);
  rig.rack.keyOn(rig.clock.load(), 60, 1.0f, 0, kSourceScreen);
  rig.rack.keyOn(rig.clock.load(), 64, 1.0f, 0, kSourceScreen);
  EXPECT_GT(peakOf(rig.render(8192)), 500);
  EXPECT_EQ(rig.engine.countActiveVoices(), 2);
}

TEST(RackKeys, OutOfRangePerformersAndKeysAreIgnored) {
  RackRig rig;
  rig.rack.keyOn(0, 60, 1.0f, 3, kSourceScreen);   // only performers 0..2 were made
  rig.rack.keyOn(0, 60, 1.0f, -1, kSourceScreen);
  rig.rack.keyOn(0, 128, 1.0f, 0, kSourceScreen);  // the keyboard has keys 0..127
  rig.rack.keyOff(0, 300, 0, kSourceScreen);
  rig.rack.allKeysOff(0, 9, kSourceScreen);
  EXPECT_FALSE(rig.rack.isKeyOn(60, 3));
  EXPECT_FALSE(rig.rack.isKeyOn(128, 0));
  EXPECT_TRUE(rig.midi.take().empty());
  EXPECT_EQ(rig.engine.eventsInUse(), 0);
}

// ---------------------------------------------------------------- the MIDI take

struct Note {
  int key;
  int64_t on;
  int64_t off;  // -1: never ended
  bool operator==(const Note&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Note& n) {
  return os << "key " << n.key << " [" << n.on << ", " << n.off << "]";
}

std::vector<Note> notesOf(const TakeRecorder& take) {
  std::vector<Note> notes;
  for (const SeqEvent* e : take.events())
    if (e->type == kSeqKeyOn) notes.push_back({e->key, e->time, e->linkedNext ? e->linkedNext->time : -1});
  return notes;
}

TEST(RackTake, RecordsAPlayedPhraseWithKeysTimesAndOffs) {
  RackRig rig;
  rig.setClock(10000);
  rig.rack.seqStartRecord(0, &rig.recorder.part);
  EXPECT_TRUE(rig.rack.seqInRecord());
  rig.setClock(10500);
  EXPECT_EQ(rig.rack.seqGetRecPos(), 500);

  rig.rack.keyOn(10000, 60, 0.5f, 0, kSourceScreen);  // C, E, G in turn, overlapping
  rig.rack.keyOn(11000, 64, 0.6f, 0, kSourceMidi);
  rig.rack.keyOff(12000, 60, 0, kSourceScreen);
  rig.rack.keyOn(12500, 67, 0.7f, 0, kSourceReplay);
  rig.rack.keyOff(13000, 64, 0, kSourceMidi);
  rig.rack.keyOff(14000, 67, 0, kSourceReplay);
  rig.setClock(15000);
  rig.rack.seqStopRecord();
  EXPECT_FALSE(rig.rack.seqInRecord());
  EXPECT_EQ(rig.rack.seqGetRecPos(), 0);

  const std::vector<Note> want = {{60, 0, 2000}, {64, 1000, 3000}, {67, 2500, 4000}};
  EXPECT_EQ(notesOf(rig.recorder), want);
  const std::vector<const SeqEvent*> events = rig.recorder.events();
  ASSERT_EQ(events.size(), 6u);
  EXPECT_FLOAT_EQ(events[0]->velocity, 0.5f);
  EXPECT_FLOAT_EQ(events[1]->velocity, 0.6f);
  EXPECT_EQ(rig.recorder.refusedOffs, 0);
}

TEST(RackTake, RecordsOnlyTheRecordedPerformerFromTheStartTime) {
  RackRig rig;
  rig.setClock(5000);
  rig.rack.keyOn(4000, 50, 1.0f, 0, kSourceScreen);  // pressed before recording
  rig.rack.seqStartRecord(0, &rig.recorder.part);
  rig.rack.keyOn(4900, 52, 1.0f, 0, kSourceScreen);  // a time before the start
  rig.rack.keyOn(5100, 55, 1.0f, 1, kSourceScreen);  // another performer: plays, not recorded
  EXPECT_TRUE(rig.rack.isKeyOn(55, 1));
  rig.rack.keyOff(6000, 50, 0, kSourceScreen);  // its key on was not recorded: no key off either
  rig.rack.keyOff(6000, 52, 0, kSourceScreen);
  rig.rack.keyOff(6000, 55, 1, kSourceScreen);
  rig.rack.keyOn(7000, 57, 1.0f, 0, kSourceScreen);  // still held at the stop
  rig.setClock(9000);
  rig.rack.seqStopRecord();
  rig.rack.keyOff(9500, 57, 0, kSourceScreen);  // after the stop: nothing more

  EXPECT_EQ(notesOf(rig.recorder), (std::vector<Note>{{57, 2000, 4000}}));
  EXPECT_EQ(rig.recorder.events().size(), 2u);
}

TEST(RackTake, DoubleKeyOnRecordsOnlyWhatThePerformerAccepted) {
  RackRig rig;
  rig.rack.seqStartRecord(0, &rig.recorder.part);
  // The same key from the on-screen keyboard and from MIDI, pressed and released twice each.
  rig.rack.keyOn(1000, 60, 0.9f, 0, kSourceScreen);
  rig.rack.keyOn(1010, 60, 0.4f, 0, kSourceMidi);
  rig.rack.keyOff(2000, 60, 0, kSourceScreen);
  rig.rack.keyOff(2010, 60, 0, kSourceMidi);
  rig.rack.keyOn(3000, 62, 0.9f, 0, kSourceMidi);
  rig.rack.keyOn(3000, 62, 0.9f, 0, kSourceScreen);
  rig.rack.keyOff(4000, 62, 0, kSourceMidi);
  rig.rack.keyOff(4000, 62, 0, kSourceScreen);
  rig.rack.seqStopRecord();

  EXPECT_EQ(notesOf(rig.recorder), (std::vector<Note>{{60, 1000, 2000}, {62, 3000, 4000}}));
  EXPECT_EQ(rig.recorder.refusedOffs, 0);
}

TEST(RackTake, AHeldKeyThatSoundsAgainEndsItsNoteFirst) {
  RackRig rig;
  rig.rack.setMono(0);
  rig.rack.seqStartRecord(0, &rig.recorder.part);
  rig.rack.keyOn(1000, 60, 1.0f, 0, kSourceScreen);
  rig.rack.keyOn(2000, 62, 1.0f, 0, kSourceScreen);  // 60 stays held but falls silent
  rig.rack.keyOn(3000, 60, 1.0f, 0, kSourceMidi);    // sounds again while held
  rig.rack.keyOff(4000, 60, 0, kSourceScreen);
  rig.rack.keyOff(5000, 62, 0, kSourceScreen);
  rig.rack.seqStopRecord();
  EXPECT_EQ(notesOf(rig.recorder), (std::vector<Note>{{60, 1000, 3000}, {62, 2000, 5000}, {60, 3000, 4000}}));
}

TEST(RackTake, AllKeysOffEndsTheOpenNotes) {
  RackRig rig;
  rig.rack.seqStartRecord(0, &rig.recorder.part);
  rig.rack.keyOn(1000, 60, 1.0f, 0, kSourceScreen);
  rig.rack.keyOn(1500, 67, 1.0f, 0, kSourceScreen);
  rig.rack.allKeysOff(3000, 0, kSourceScreen);
  EXPECT_FALSE(rig.rack.isKeyOn(60, 0));
  rig.setClock(8000);
  rig.rack.seqStopRecord();
  EXPECT_EQ(notesOf(rig.recorder), (std::vector<Note>{{60, 1000, 3000}, {67, 1500, 3000}}));
  const std::vector<MidiCall> calls = rig.midi.take();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[2], (MidiCall{'f', 3000, 60, 0.0f}));  // MIDI out releases what it sent
  EXPECT_EQ(calls[3], (MidiCall{'f', 3000, 67, 0.0f}));
}

TEST(RackTake, AKeyOffAtTheKeyOnTimeFallsOneRasterLater) {
  RackRig rig;
  rig.rack.seqStartRecord(0, &rig.recorder.part);
  rig.rack.keyOn(640, 60, 1.0f, 0, kSourceScreen);
  rig.rack.keyOff(640, 60, 0, kSourceScreen);
  rig.rack.seqStopRecord();
  EXPECT_EQ(notesOf(rig.recorder), (std::vector<Note>{{60, 640, 704}}));
}

// The on-screen keyboard on the main thread and the MIDI thread play the same keys while the
// render thread runs: every recorded key on still gets exactly one key off.
TEST(RackTakeThreads, TwoThreadsPlayingTheSameKeysLeaveAWellFormedTake) {
  RackRig rig;
  rig.rack.seqStartRecord(0, &rig.recorder.part);
  std::atomic<bool> stop{false};
  std::thread render([&] {
    while (!stop.load()) {
      rig.render(256);
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  });
  auto player = [&](int source) {
    for (int i = 0; i < 300; ++i) {
      const uint16_t key = static_cast<uint16_t>(60 + i % 5);
      const int64_t t = rig.clock.load();
      rig.rack.keyOn(t, key, 0.5f, 0, source);
      rig.rack.setParamIdxMidiCC(65, 0, static_cast<float>(i % 10) / 10.0f, 0, 1, source);
      rig.rack.keyOff(rig.clock.load(), key, 0, source);
    }
  };
  std::thread screen(player, kSourceScreen);
  std::thread midi(player, kSourceMidi);
  screen.join();
  midi.join();
  rig.rack.seqStopRecord();
  stop.store(true);
  render.join();

  int ons = 0;
  for (const SeqEvent* e : rig.recorder.events()) {
    if (e->type != kSeqKeyOn) continue;
    ++ons;
    ASSERT_NE(e->linkedNext, nullptr) << "key " << e->key << " at " << e->time << " never ends";
    EXPECT_GT(e->linkedNext->time, e->time);
  }
  EXPECT_GT(ons, 0);
  EXPECT_EQ(rig.recorder.refusedOffs, 0);
  for (int k = 60; k < 65; ++k) EXPECT_FALSE(rig.rack.isKeyOn(static_cast<uint16_t>(k), 0));
}

}  // namespace
}  // namespace fenz::test
