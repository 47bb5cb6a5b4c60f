#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/sequencer/FrontEndTestKit.h"
#include "host/sequencer/MidiFileLoad.h"
#include "support/TempDir.h"

namespace {

using fenz::test::EngineRig;
using fenz::test::FrontEndTest;
using fenz::test::PoolUse;
using fenz::test::TempDir;

std::vector<uint8_t> fileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void append(std::vector<uint8_t>& v, const std::string& s) {
  v.insert(v.end(), s.begin(), s.end());
}

struct Note {
  int key;
  int64_t on, off;
  bool operator==(const Note&) const = default;
};

std::vector<Note> notesOf(SeqTrack* track) {
  std::vector<Note> notes;
  for (SeqEvent* e = AudioSequencer::getFirstEvent(AudioSequencer::getPart(track, 0)); e;
       e = AudioSequencer::getNextEvent(e)) {
    if (!AudioSequencer::isKeyOnEvent(e)) continue;
    SeqEvent* off = AudioSequencer::getNextLinkedEvent(e);
    notes.push_back({AudioSequencer::getEventKeyNumber(e), AudioSequencer::getEventSampleTime(e),
                     off ? AudioSequencer::getEventSampleTime(off) : -1});
  }
  return notes;
}

class MidiFiles : public FrontEndTest {
 protected:
  TempDir dir;
};

// A take saved with its sound carries the sound record right after the tempo, in the form
// 00 F0 <length + 12> 00 00 00 "fenzpatc" text 00 F7, and comes back with the same sound text,
// tempo, cycle, instrument name and notes.
TEST_F(MidiFiles, SavedTakeReloadsWithItsSound) {
  // At 100 BPM a tick is 27.5625 frames, so multiples of 441 frames fall on ticks.
  const std::vector<Note> take = {{60, 0, 4410}, {64, 4410, 8820}, {67, 8820, 22050}};
  SeqPart* part = newTrackPart();
  for (const Note& n : take) seq->newKeyOnOffEvents(part, n.key, 0.75f, n.on, n.off - n.on);
  seq->seqSetCycle(true);
  seq->seqSetCycleLeft(0, 44099);
  std::string sound;
  for (int i = 0; i < 200; ++i) sound += "ABCDEFGHIJKLMNOPQRSTUVWXYZ+-"[i % 28];

  const std::string path = dir.file("take.mid");
  ASSERT_TRUE(seq->saveMidiFile(path, "Warm Pad", sound.c_str(), 100.0f));

  std::vector<uint8_t> want = {0x00, 0xFF, 0x04, 0x08};
  append(want, "Warm Pad");
  want.insert(want.end(), {0x00, 0xFF, 0x51, 0x03, 0x09, 0x27, 0xC0});
  want.insert(want.end(), {0x00, 0xF0, 0x81, 0x55, 0x00, 0x00, 0x00});  // 201 + 12 = 213
  append(want, "fenzpatc");
  append(want, sound);
  want.insert(want.end(), {0x00, 0xF7, 0x00, 0xF0, 0x1C, 0x00, 0x00, 0x00});
  append(want, "fenzcycl");
  const std::vector<uint8_t> bytes = fileBytes(path);
  ASSERT_GE(bytes.size(), 22 + want.size());
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 22, bytes.begin() + 22 + static_cast<long>(want.size())), want);

  AudioSequencer back(&rig.engine, rig.lock);
  std::string name = "stale name", text = "stale sound text that is longer";
  float bpm = 0.0f;
  SeqTrack* track = back.loadMidiFile(path, &name, &text, &bpm);
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(text, sound);
  EXPECT_EQ(name, "Warm Pad");
  EXPECT_FLOAT_EQ(bpm, 100.0f);
  EXPECT_TRUE(back.seqInCycle());
  EXPECT_EQ(back.getCycleLeft(), 0);
  EXPECT_EQ(back.getCycleRight(), 44099);
  EXPECT_EQ(notesOf(track), take);
  EXPECT_EQ(track->performer, nullptr);
  EXPECT_EQ(AudioSequencer::getInstrumentName(track), "Warm Pad");
}

// A one-frame cycle is stored and read back as it was set, though it plays as one raster.
TEST_F(MidiFiles, AOneFrameCycleReadsBackUnchanged) {
  seq->newKeyOnOffEvents(newTrackPart(), 60, 0.75f, 0, 441);
  seq->seqSetCycle(true);
  seq->seqSetCycleLeft(441, 441);
  const std::string path = dir.file("loop.mid");
  ASSERT_TRUE(seq->saveMidiFile(path, "Loop", nullptr, 100.0f));
  AudioSequencer back(&rig.engine, rig.lock);
  ASSERT_NE(back.loadMidiFile(path, nullptr, nullptr, nullptr), nullptr);
  EXPECT_TRUE(back.seqInCycle());
  EXPECT_EQ(back.getCycleLeft(), 441);
  EXPECT_EQ(back.getCycleRight(), 441);
  back.deleteAllTracks();
}

// A file from elsewhere may end the sound text at the record's end, without a NUL: the text is
// the payload's whole length, and nothing of the earlier text survives in the output.
TEST_F(MidiFiles, ForeignSoundRecordWithoutNul) {
  std::string name, text = "a much longer sound text that was there before";
  float bpm = 0.0f;
  SeqTrack* track = seq->loadMidiFile(fenz::test::fixturePath("foreign_sound.mid"), &name, &text, &bpm);
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(text, "eJzLSM3JyQcA-+");
  EXPECT_EQ(name, "Foreign Pad");
  EXPECT_FLOAT_EQ(bpm, 100.0f);
  EXPECT_EQ(notesOf(track), (std::vector<Note>{{60, 0, 13230}}));
  EXPECT_FALSE(seq->seqInCycle());
}

TEST(SoundRecord, PayloadToText) {
  struct Case {
    std::vector<uint8_t> payload;
    std::string text;
  };
  const Case cases[] = {
      {{'a', 'b', 0}, "ab"}, {{'a', 'b'}, "ab"}, {{}, ""}, {{0}, ""}, {{'a', 0, 'b', 0}, "a"},
  };
  for (const Case& c : cases) EXPECT_EQ(soundTextFromPayload(c.payload), c.text);
  const SequencerMidiSysEx r = soundRecord("xyz");
  EXPECT_EQ(std::string(r.tag, 8), "fenzpatc");
  EXPECT_EQ(r.data, (std::vector<uint8_t>{'x', 'y', 'z', 0}));
}

// The controller map is checked against the instrument the file plays on: entries that name a
// group or parameter it does not have are refused, so playing the file writes only parameters
// that exist. Without an instrument in the synthesizer's slot the synthesizer's own groups
// (73, 16 and 11 parameters) apply.
TEST(MidiFileControllerMap, CheckedAgainstTheInstrument) {
  struct Mapping {
    int controller, group, param;
    bool operator==(const Mapping&) const = default;
  };
  const std::vector<Mapping> stub = {{1, -1, -1}, {2, 0, 1}, {3, -1, -1}, {4, -1, -1}};
  const std::vector<Mapping> synth = {{1, -1, -1}, {2, 0, 1}, {3, 0, 5}, {4, -1, -1}};
  for (bool withInstrument : {true, false}) {
    EngineRig rig;
    if (!withInstrument) rig.engine.addInstrument(0, nullptr);
    AudioSequencer seq(&rig.engine, rig.lock);
    SeqTrack* track = seq.loadMidiFile(fenz::test::fixturePath("bad_cmap.mid"), nullptr, nullptr, nullptr);
    ASSERT_NE(track, nullptr);
    std::vector<Mapping> got;
    for (SeqEvent* e = AudioSequencer::getFirstEvent(AudioSequencer::getPart(track, 0)); e; e = e->next)
      got.push_back({e->controller, e->group, e->param});
    EXPECT_EQ(got, withInstrument ? stub : synth);

    if (withInstrument) {
      AudioParamGroup& g = rig.synth.getProgram()->group(0);
      const float level = g.param(0).value;
      seq.setTrack(track, &rig.performer);
      seq.seqStart();
      rig.render();
      EXPECT_FLOAT_EQ(g.param(1).value, 64.0f / 127.0f);
      EXPECT_FLOAT_EQ(g.param(0).value, level);
    }
  }
}

// A file that is not a MIDI file, or none at all, gives no track and leaves the outputs, the
// sequence and the pools as they were; only the refused file says why.
TEST_F(MidiFiles, RefusedOrMissingFileChangesNothing) {
  const std::string junk = dir.file("junk.mid");
  std::ofstream(junk, std::ios::binary) << "RIFF....WAVEfmt ";
  SeqPart* part = newTrackPart();
  seq->newKeyOnOffEvents(part, 60, 0.5f, 0, 100);
  seq->seqSetCycle(true);
  seq->seqSetCycleLeft(10, 20);
  const PoolUse taken = PoolUse::now();

  struct Case {
    std::string path;
    std::string message;
  };
  const Case cases[] = {{junk, "Sequencer::readMIDI wrong midi file header\n"}, {dir.file("none.mid"), ""}};
  for (const Case& c : cases) {
    std::string name = "keep", text = "keep";
    float bpm = 77.0f;
    testing::internal::CaptureStderr();
    EXPECT_EQ(seq->loadMidiFile(c.path, &name, &text, &bpm), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    EXPECT_EQ(name, "keep");
    EXPECT_EQ(text, "keep");
    EXPECT_EQ(bpm, 77.0f);
    EXPECT_EQ(seq->getCountTracks(), 1);
    EXPECT_EQ(seq->getCycleLeft(), 10);
    EXPECT_EQ(seq->getCycleRight(), 20);
    EXPECT_TRUE(seq->seqInCycle());
    EXPECT_EQ(PoolUse::now(), taken);
  }
}

// A save that cannot write leaves the old file whole.
TEST_F(MidiFiles, FailedSaveKeepsTheOldFile) {
  seq->newKeyOnOffEvents(newTrackPart(), 60, 0.5f, 0, 100);
  const std::string path = dir.file("take.mid");
  ASSERT_TRUE(seq->saveMidiFile(path, "Old", "old sound", 120.0f));
  const std::vector<uint8_t> old = fileBytes(path);
  EXPECT_FALSE(seq->saveMidiFile(dir.file("no such folder/take.mid"), "New", "new sound", 120.0f));
  EXPECT_EQ(fileBytes(path), old);
}

}  // namespace
