// Keys through the rack: the performer hears them at time + lag, MIDI out echoes them by source,
// and a running MIDI take records what the recorded performer accepted.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "common/PatchCodec.h"
#include "engine/perform/AudioPerformer.h"
#include "engine/synth/voice/FZSynthParams.h"
#include "host/rack/RackTestKit.h"

namespace fenz::test {
namespace {

// Plays keys into a rack and checks where they come out: the performer's key state, the calls
// collected for MIDI out, and the events of a recorded take. A take follows a fixed order:
// seqStartRecord with the part to fill, keys with explicit times, seqStopRecord, then the part is
// read. Key times are absolute sample times, while times in a take count from the clock at the
// start of recording. notesOf reduces the linked events to on/off pairs that compare as lists, and
// expectWellFormed checks the links themselves.
struct EchoCase {
  int source;
  bool through;
  bool echoed;
};

TEST(RackEcho, EchoRuleBySourceAndMidiThrough) {
  // Screen input is echoed in either setting, MIDI input only with through on, and replay in
  // neither. The numbers 7 and -1 match no source constant used here and must stay silent even
  // with through on.
  const EchoCase cases[] = {
      {kSourceScreen, false, true},
      {kSourceScreen, true, true},
      {kSourceMidi, false, false},
      {kSourceMidi, true, true},
      {kSourceReplay, false, false},
      {kSourceReplay, true, false},
      {7, true, false},
      {-1, true, false},
  };
  for (const EchoCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "source " << c.source << " through " << c.through);
    // The rule is checked on its own here and again below through the rack, where each of the four
    // calls has to apply it.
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
      // The two setters take no time, so their calls carry the rig's clock, still 0 here. The bend
      // is rescaled from 0..1 to -1..1: 0.75 becomes 2 × 0.75 - 1 = 0.5.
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
  // The lag moves only what the performer hears: 1000 + 512 = 1512. MIDI out still gets 1000.
  rig.rack.setSampleLag(512);
  rig.rack.keyOn(1000, 64, 0.8f, 0, kSourceScreen);
  EXPECT_TRUE(rig.rack.isKeyOn(64, 0));
  const AudioPerformer::Key& k = rig.rack.getPerformer(0)->key(64);
  EXPECT_EQ(k.time, 1512);
  // The reference has to be live before the next line may look through it.
  ASSERT_TRUE(k.events[0].refersToLiveNote());
  EXPECT_EQ(k.events[0].event->time, 1536);  // rounded up to the raster of 64
  EXPECT_EQ(rig.midi.take(), (std::vector<MidiCall>{{'n', 1000, 64, 0.8f}}));
}

TEST(RackKeys, PlayedKeysSoundThroughTheSynthesizer) {
  RackRig rig;
  TempDir folder;
  rig.rack.loadDefaultBank(0, folder.path());
  rig.rack.selectProgram(0, 0);
  // With a program selected but no key pressed the output is exactly zero, so the peak measured
  // below can only come from the two keys.
  EXPECT_TRUE(peakOf(rig.render(4096)) == 0);
  rig.rack.keyOn(rig.clock.load(), 60, 1.0f, 0, kSourceScreen);
  rig.rack.keyOn(rig.clock.load(), 64, 1.0f, 0, kSourceScreen);
  EXPECT_GT(peakOf(rig.render(8192)), 500);
  // Neither key has been released, so both voices must still be there after the render.
  EXPECT_EQ(rig.engine.countActiveVoices(), 2);
}

TEST(RackKeys, OutOfRangePerformersAndKeysAreIgnored) {
  RackRig rig;
  rig.rack.keyOn(0, 60, 1.0f, 3, kSourceScreen);  // only performers 0..2 were made
  rig.rack.keyOn(0, 60, 1.0f, -1, kSourceScreen);
  rig.rack.keyOn(0, 128, 1.0f, 0, kSourceScreen);  // the keyboard has keys 0..127
  rig.rack.keyOff(0, 300, 0, kSourceScreen);
  rig.rack.allKeysOff(0, 9, kSourceScreen);
  EXPECT_FALSE(rig.rack.isKeyOn(60, 3));
  EXPECT_FALSE(rig.rack.isKeyOn(128, 0));
  // Screen input would be echoed if it were accepted, so an empty list shows that the range check
  // covers the echo as well.
  EXPECT_TRUE(rig.midi.take().empty());
  // A refused key must not leave an engine event taken.
  EXPECT_EQ(rig.engine.eventsInUse(), 0);
}

// ---------------------------------------------------------------- the MIDI take

struct Note {
  int key;
  // Both times are as stored in the take, counted from the start of recording.
  int64_t on;
  int64_t off;  // -1: never ended
  bool operator==(const Note&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Note& n) {
  return os << "key " << n.key << " [" << n.on << ", " << n.off << "]";
}

// Only key ons are walked, in take order, and each end is read through linkedNext. A stray key off
// therefore doesn't show up here; expectWellFormed or a count of the events catches it.
std::vector<Note> notesOf(const std::vector<const SeqEvent*>& take) {
  std::vector<Note> notes;
  for (const SeqEvent* e : take)
    if (e->type == kSeqKeyOn) notes.push_back({e->key, e->time, e->linkedNext ? e->linkedNext->time : -1});
  return notes;
}

// Every key on has exactly one key off, after it.
void expectWellFormed(const std::vector<const SeqEvent*>& take) {
  int ons = 0, offs = 0;
  for (const SeqEvent* e : take) {
    if (e->type == kSeqKeyOff) {
      ++offs;
      EXPECT_NE(e->linkedPrevious, nullptr);
    }
    if (e->type != kSeqKeyOn) continue;
    ++ons;
    // This is an ASSERT because the next line dereferences the link. It leaves only this helper,
    // so the calling test carries on.
    ASSERT_NE(e->linkedNext, nullptr) << "key " << e->key << " at " << e->time << " never ends";
    // Strictly later: a note of zero length counts as malformed.
    EXPECT_GT(e->linkedNext->time, e->time);
  }
  EXPECT_EQ(ons, offs);
}

TEST(RackTake, RecordsAPlayedPhraseWithKeysTimesAndOffs) {
  RackRig rig;
  rig.setClock(10000);
  rig.rack.seqStartRecord(0, rig.takePart());
  EXPECT_TRUE(rig.rack.seqInRecord());
  rig.setClock(10500);
  // 10500 - 10000 = 500 samples into the take.
  EXPECT_EQ(rig.rack.seqGetRecPos(), 500);

  rig.rack.keyOn(10000, 60, 0.5f, 0, kSourceScreen);  // C, E, G in turn, overlapping
  // The sources are mixed on purpose of the check: unlike the echo, recording doesn't depend on
  // the source, and even replayed keys enter the take.
  rig.rack.keyOn(11000, 64, 0.6f, 0, kSourceMidi);
  rig.rack.keyOff(12000, 60, 0, kSourceScreen);
  rig.rack.keyOn(12500, 67, 0.7f, 0, kSourceReplay);
  rig.rack.keyOff(13000, 64, 0, kSourceMidi);
  rig.rack.keyOff(14000, 67, 0, kSourceReplay);
  rig.setClock(15000);
  rig.rack.seqStopRecord();
  EXPECT_FALSE(rig.rack.seqInRecord());
  EXPECT_EQ(rig.rack.seqGetRecPos(), 0);

  // Each time is the caller's time less the start at 10000, so key 67 runs from 12500 - 10000 =
  // 2500 to 14000 - 10000 = 4000.
  const std::vector<Note> want = {{60, 0, 2000}, {64, 1000, 3000}, {67, 2500, 4000}};
  EXPECT_EQ(notesOf(rig.takeEvents()), want);
  const std::vector<const SeqEvent*> events = rig.takeEvents();
  ASSERT_EQ(events.size(), 6u);
  // The first two events are both key ons, because 64 starts at 1000, before 60 ends at 2000.
  EXPECT_FLOAT_EQ(events[0]->velocity, 0.5f);
  EXPECT_FLOAT_EQ(events[1]->velocity, 0.6f);
  expectWellFormed(rig.takeEvents());
}

TEST(RackTake, RecordsOnlyTheRecordedPerformerFromTheStartTime) {
  RackRig rig;
  rig.setClock(5000);
  rig.rack.keyOn(4000, 50, 1.0f, 0, kSourceScreen);  // pressed before recording
  rig.rack.seqStartRecord(0, rig.takePart());
  // The call comes after seqStartRecord, but its time 4900 lies before the start at 5000. The time
  // decides, not the order of the calls.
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

  // Key 57 starts at 7000 - 5000 = 2000. It's still held at the stop, which closes it at the
  // clock: 9000 - 5000 = 4000.
  EXPECT_EQ(notesOf(rig.takeEvents()), (std::vector<Note>{{57, 2000, 4000}}));
  // One key on and one key off; the releases of 50, 52 and 55 left nothing behind.
  EXPECT_EQ(rig.takeEvents().size(), 2u);
}

TEST(RackTake, DoubleKeyOnRecordsOnlyWhatThePerformerAccepted) {
  RackRig rig;
  rig.rack.seqStartRecord(0, rig.takePart());
  // The same key from the on-screen keyboard and from MIDI, pressed and released twice each.
  rig.rack.keyOn(1000, 60, 0.9f, 0, kSourceScreen);
  // The key is already down, so the performer refuses this press and no second note opens. The
  // first release, at 2000, ends the note, and the one at 2010 finds nothing to end.
  rig.rack.keyOn(1010, 60, 0.4f, 0, kSourceMidi);
  rig.rack.keyOff(2000, 60, 0, kSourceScreen);
  rig.rack.keyOff(2010, 60, 0, kSourceMidi);
  rig.rack.keyOn(3000, 62, 0.9f, 0, kSourceMidi);
  // The same holds when both presses carry the same time.
  rig.rack.keyOn(3000, 62, 0.9f, 0, kSourceScreen);
  rig.rack.keyOff(4000, 62, 0, kSourceMidi);
  rig.rack.keyOff(4000, 62, 0, kSourceScreen);
  rig.rack.seqStopRecord();

  EXPECT_EQ(notesOf(rig.takeEvents()), (std::vector<Note>{{60, 1000, 2000}, {62, 3000, 4000}}));
  expectWellFormed(rig.takeEvents());
}

TEST(RackTake, AHeldKeyThatSoundsAgainEndsItsNoteFirst) {
  RackRig rig;
  // Mono is what lets 62 silence 60 while 60 is still held.
  rig.rack.setMono(0);
  rig.rack.seqStartRecord(0, rig.takePart());
  rig.rack.keyOn(1000, 60, 1.0f, 0, kSourceScreen);
  rig.rack.keyOn(2000, 62, 1.0f, 0, kSourceScreen);  // 60 stays held but falls silent
  rig.rack.keyOn(3000, 60, 1.0f, 0, kSourceMidi);    // sounds again while held
  rig.rack.keyOff(4000, 60, 0, kSourceScreen);
  rig.rack.keyOff(5000, 62, 0, kSourceScreen);
  rig.rack.seqStopRecord();
  // The first note of 60 ends at 3000, where the key sounds again, not at 2000, where it fell
  // silent. Without that end two notes of one key would be open at once, and the release at 4000
  // could close only one.
  EXPECT_EQ(notesOf(rig.takeEvents()), (std::vector<Note>{{60, 1000, 3000}, {62, 2000, 5000}, {60, 3000, 4000}}));
}

TEST(RackTake, AllKeysOffEndsTheOpenNotes) {
  RackRig rig;
  rig.rack.seqStartRecord(0, rig.takePart());
  rig.rack.keyOn(1000, 60, 1.0f, 0, kSourceScreen);
  rig.rack.keyOn(1500, 67, 1.0f, 0, kSourceScreen);
  // The open notes end at the time given here, 3000. The stop at 8000 then finds none left to
  // close.
  rig.rack.allKeysOff(3000, 0, kSourceScreen);
  EXPECT_FALSE(rig.rack.isKeyOn(60, 0));
  rig.setClock(8000);
  rig.rack.seqStopRecord();
  EXPECT_EQ(notesOf(rig.takeEvents()), (std::vector<Note>{{60, 1000, 3000}, {67, 1500, 3000}}));
  const std::vector<MidiCall> calls = rig.midi.take();
  // Two key ons, then one key off for each.
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[2], (MidiCall{'f', 3000, 60, 0.0f}));  // MIDI out releases what it sent
  EXPECT_EQ(calls[3], (MidiCall{'f', 3000, 67, 0.0f}));
}

TEST(RackTake, AKeyOffAtTheKeyOnTimeFallsOneRasterLater) {
  RackRig rig;
  rig.rack.seqStartRecord(0, rig.takePart());
  rig.rack.keyOn(640, 60, 1.0f, 0, kSourceScreen);
  rig.rack.keyOff(640, 60, 0, kSourceScreen);
  rig.rack.seqStopRecord();
  // The key off moves one raster step of 64 on, 640 + 64 = 704, which keeps the note longer than
  // zero.
  EXPECT_EQ(notesOf(rig.takeEvents()), (std::vector<Note>{{60, 640, 704}}));
}

TEST(RackSequencers, FourSlotsEachWithOneTrackForTheSequencersPerformer) {
  RackRig rig;
  AudioSequencer* seen[AudioRack::kNumSequencers] = {};
  for (int slot = 0; slot < AudioRack::kNumSequencers; ++slot) {
    AudioSequencer* seq = rig.rack.getSequencer(slot);
    ASSERT_NE(seq, nullptr);
    // Two slots sharing a sequencer would make a swap between them meaningless.
    for (int other = 0; other < slot; ++other) EXPECT_NE(seq, seen[other]);
    seen[slot] = seq;
    ASSERT_EQ(seq->getCountTracks(), 1);
    SeqTrack* track = seq->getTrack(0);
    // Performer 2 belongs to the sequencers; the takes above record performer 0.
    EXPECT_EQ(track->performer, rig.rack.getPerformer(2));
    SeqPart* part = AudioSequencer::getPart(track, 0);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->start, 0);
    // The part exists from the start but is empty, so a take can be recorded into it without
    // creating one.
    EXPECT_EQ(AudioSequencer::getFirstEvent(part), nullptr);
    EXPECT_EQ(AudioSequencer::getPart(track, 1), nullptr);
  }
  EXPECT_EQ(rig.rack.getSequencer(4), nullptr);
  // The tape swaps the spare into slot 0; the next take records there.
  rig.rack.setSequencer(seen[1], 0);
  // Both slots are set, so each sequencer keeps exactly one place after the swap.
  rig.rack.setSequencer(seen[0], 1);
  SeqPart* spare = AudioSequencer::getPart(seen[1]->getTrack(0), 0);
  rig.rack.seqStartRecord(0, spare);
  rig.rack.keyOn(100, 70, 1.0f, 0, kSourceScreen);
  rig.rack.seqStopRecord();
  EXPECT_NE(AudioSequencer::getFirstEvent(spare), nullptr);
  // The sequencer that moved to slot 1 must not receive the new take.
  EXPECT_EQ(AudioSequencer::getFirstEvent(AudioSequencer::getPart(seen[0]->getTrack(0), 0)), nullptr);
}

TEST(RackSequencers, ARecordedTakePlaysBackToMidiOut) {
  RackRig rig;
  rig.rack.seqStartRecord(0, rig.takePart());
  rig.rack.keyOn(0, 60, 1.0f, 0, kSourceReplay);  // never echoed itself
  rig.rack.keyOff(1024, 60, 0, kSourceReplay);
  rig.rack.seqStopRecord();
  // Nothing was sent while recording, so the calls read below can only come from playback.
  EXPECT_TRUE(rig.midi.take().empty());

  AudioSequencer* seq = rig.rack.getSequencer(0);
  seq->seqStart();
  // Rendering drives the sequencer: the events go out as blocks are rendered, so this must happen
  // between seqStart and seqStop.
  rig.render(4096);
  seq->seqStop();
  const std::vector<MidiCall> played = rig.midi.take();
  ASSERT_GE(played.size(), 2u);
  EXPECT_EQ(played[0].kind, 'n');
  EXPECT_EQ(played[0].number, 60);
  EXPECT_EQ(played[1].kind, 'f');
  // Only the distance is compared, since the absolute times depend on where playback began. The
  // note keeps its length of 1024 samples.
  EXPECT_EQ(played[1].time - played[0].time, 1024);
}

TEST(RackSequencers, ATakeSavedWithItsSoundLoadsBackWithIt) {
  TempDir folder;
  const std::string path = folder.file("take.mid");
  std::string sound;
  {
    // This rack is gone at the end of the block, so the second one knows the take and its sound
    // only from the file.
    RackRig rig;
    rig.rack.loadDefaultBank(0, folder.path());
    rig.rack.selectProgram(12, 0);
    rig.rack.setParamIdx(fzsynth::kSynthVolume, 0, 0.37f, 0);
    // Taken after the volume edit, so the text holds 0.37 and not the stored program's value.
    sound = rig.rack.getCodingInstrument(0);
    rig.rack.seqStartRecord(0, rig.takePart());
    rig.rack.keyOn(0, 60, 0.5f, 0, kSourceScreen);
    rig.rack.keyOn(2000, 64, 0.5f, 0, kSourceScreen);
    rig.rack.keyOff(4000, 60, 0, kSourceScreen);
    rig.rack.keyOff(6000, 64, 0, kSourceScreen);
    rig.rack.seqStopRecord();
    // The program text travels inside the MIDI file as one compressed Base64 string, and the load
    // below undoes both steps.
    const std::optional<std::string> record = compressStrToBase64(sound.c_str());
    ASSERT_TRUE(record);
    ASSERT_TRUE(rig.rack.getSequencer(0)->saveMidiFile(path, "Take", record->c_str(), 120.0f));
  }
  RackRig rig;
  AudioSequencer* spare = rig.rack.getSequencer(1);
  std::string record;
  float bpm = 0.0f;
  SeqTrack* track = spare->loadMidiFile(path, nullptr, &record, &bpm);
  ASSERT_NE(track, nullptr);
  const std::optional<std::string> text = uncompressStrFromBase64(record.c_str());
  ASSERT_TRUE(text);
  // The load hands back only the record; the rack gets the sound through this separate call.
  ASSERT_EQ(rig.rack.setProgramCoding(*text, 0), ProgramCodingStatus::kLoaded);
  EXPECT_EQ(rig.rack.getCodingInstrument(0), sound);
  EXPECT_FLOAT_EQ(rig.rack.getParamIdx(fzsynth::kSynthVolume, 0, 0), 0.37f);

  std::vector<const SeqEvent*> events;
  for (SeqEvent* e = AudioSequencer::getFirstEvent(AudioSequencer::getPart(track, 0)); e;
       e = AudioSequencer::getNextEvent(e))
    events.push_back(e);
  const std::vector<Note> notes = notesOf(events);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].key, 60);
  EXPECT_EQ(notes[1].key, 64);
  // Differences are compared, not absolute times, and a tolerance is needed because saving
  // converts samples to ticks and loading converts them back.
  EXPECT_NEAR(static_cast<double>(notes[1].on - notes[0].on), 2000.0, 50.0);  // to the MIDI tick
  EXPECT_NEAR(static_cast<double>(notes[1].off - notes[0].off), 2000.0, 50.0);
}

// The on-screen keyboard on the main thread and the MIDI thread play the same keys while the
// render thread runs: every recorded key on still gets exactly one key off.
TEST(RackThreads, TwoThreadsPlayingTheSameKeysLeaveAWellFormedTake) {
  RackRig rig;
  rig.rack.seqStartRecord(0, rig.takePart());
  std::atomic<bool> stop{false};
  std::thread render([&] {
    while (!stop.load()) {
      rig.render(256);
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  });
  // Both threads run through keys 60 to 64 in the same order, so their presses and releases of one
  // key keep colliding. The controller change between them also adds events to the take that
  // aren't notes.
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
  // Both players are joined first, so no key can arrive after the stop. The render thread still
  // runs, which puts the stop itself under contention.
  rig.rack.seqStopRecord();
  stop.store(true);
  // The take is read below without a lock, so the render thread has to be finished by then.
  render.join();

  const std::vector<const SeqEvent*> take = rig.takeEvents();
  expectWellFormed(take);
  // The threads make 600 presses, but one that meets a key already down adds no note, so only a
  // lower bound can be checked.
  EXPECT_GE(notesOf(take).size(), 300u);
  for (int k = 60; k < 65; ++k) EXPECT_FALSE(rig.rack.isKeyOn(static_cast<uint16_t>(k), 0));
}

}  // namespace
}  // namespace fenz::test
