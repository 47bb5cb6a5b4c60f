#include <gtest/gtest.h>

#include <sstream>

#include "engine/sequencer/SeqTestKit.h"
#include "engine/sequencer/midifile/MidiFileReader.h"
#include "engine/sequencer/midifile/MidiFileWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;
using fenz::test::SeqTest;

void put(Bytes& b, std::initializer_list<int> v) {
  for (int x : v) b.push_back(static_cast<uint8_t>(x));
}
void put(Bytes& b, const char* text) {
  for (const char* p = text; *p; ++p) b.push_back(static_cast<uint8_t>(*p));
}

// The file for the take in WritesTheTakeByteForByte, written out from the standard MIDI file
// layout by hand: header, one track chunk with its metas, our three records and the events.
Bytes goldenTake() {
  Bytes t;                                   // the track chunk's body
  put(t, {0x00, 0xFF, 0x04, 0x04});          // instrument name, 4 bytes
  put(t, "Bass");
  put(t, {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});  // 500,000 us per quarter: 120 bpm
  put(t, {0x00, 0xF0, 0x0F, 0x00, 0x00, 0x00});        // the sound: 3 bytes + 12
  put(t, "fenzpatcAB");
  put(t, {0x00, 0xF7});
  put(t, {0x00, 0xF0, 0x1C, 0x00, 0x00, 0x00});        // the cycle: 16 bytes + 12
  put(t, "fenzcycl");
  put(t, {0, 0, 0, 0, 0, 0, 0, 0});                    // left 0
  put(t, {0x87, 0x58, 0x01, 0, 0, 0, 0, 0});           // right 88,199 = 0x015887
  put(t, {0xF7});
  put(t, {0x00, 0xF0, 0x88, 0x0C, 0x00, 0x00, 0x00});  // the controller map: 1,024 bytes + 12
  put(t, "fenzcmap");
  for (int c = 0; c < 128; ++c) {                      // parameters: controller 1 -> 10
    if (c == 1) put(t, {0x0A, 0, 0, 0});
    else put(t, {0xFF, 0xFF, 0xFF, 0xFF});
  }
  for (int c = 0; c < 128; ++c) {                      // groups: controller 1 -> 0
    if (c == 1) put(t, {0, 0, 0, 0});
    else put(t, {0xFF, 0xFF, 0xFF, 0xFF});
  }
  put(t, {0xF7});
  put(t, {0x00, 0x90, 0x3C, 0x65});        // key on 60, velocity 0.8 -> 101
  put(t, {0x87, 0x40, 0xB0, 0x01, 0x40});  // 960 ticks later: controller 1 = 0.5 (8192 >> 7)
  put(t, {0x00, 0xB0, 0x21, 0x00});        //   and its fine byte (8192 & 0x7F)
  put(t, {0x00, 0xE0, 0x00, 0x60});        // pitch bend 0.5: (1.5 * 0.5 * 128) = 96
  put(t, {0x87, 0x40, 0x80, 0x3C, 0x65});  // key off 60 with its key on's velocity
  put(t, {0x00, 0x90, 0x40, 0x01});        // key on 64, velocity 0.001: at least 1
  put(t, {0x87, 0x40, 0x80, 0x40, 0x00});  // key off 64
  put(t, {0x00, 0xB0, 0x07, 0x7F});        // controller 7 = 1.0, no parameter: no fine byte
  put(t, {0x00, 0xFF, 0x2F, 0x00});

  Bytes f;
  put(f, "MThd");
  put(f, {0, 0, 0, 6, 0, 0, 0, 1, 0x03, 0xC0});
  put(f, "MTrk");
  const size_t n = t.size();
  put(f, {static_cast<int>(n >> 24), static_cast<int>((n >> 16) & 0xFF), static_cast<int>((n >> 8) & 0xFF),
          static_cast<int>(n & 0xFF)});
  f.insert(f.end(), t.begin(), t.end());
  return f;
}

class MidiFileWriter : public SeqTest {};

TEST_F(MidiFileWriter, WritesTheTakeByteForByte) {
  SeqTrack* muted = seq.newTrack();  // skipped: muted
  muted->muted = true;
  SeqPart* mutedPart = Sequencer::newPart(muted, 0);
  keyOn(mutedPart, 50, 1.0f, 0);
  seq.newTrack();                    // skipped: no parts

  SeqTrack* track = seq.newTrack();
  SeqPart* part = Sequencer::newPart(track, 0);
  SeqEvent* on60 = keyOn(part, 60, 0.8f, 0);
  control(part, kSeqController, 1, 0.5f, 0, 10, 22050);
  control(part, kSeqPitchBend, 0, 0.5f, 0, 66, 22050);
  keyOff(on60, 44100);
  SeqEvent* on64 = keyOn(part, 64, 0.001f, 44100);
  keyOff(on64, 66150);
  control(part, kSeqController, 7, 1.0f, -1, -1, 66150);
  seq.cycleOn = true;
  seq.cycleLeft = 0;
  seq.cycleRight = 88199;

  SequencerMidiSysEx sound;
  sound.setTag("fenzpatc");
  sound.data = {'A', 'B', 0};
  std::ostringstream out;
  ASSERT_TRUE(seq.writeMIDI(out, 44100.0f, "Bass", &sound, 1, 120.0f));
  const std::string s = out.str();
  const Bytes written(s.begin(), s.end());
  EXPECT_EQ(written, goldenTake());
}

TEST(MidiFileTempo, MicrosecondsPerQuarter) {
  struct Case { float bpm; uint32_t us; };
  const Case cases[] = {{120.0f, 500000}, {100.0f, 0x0927C0}, {0.0f, 500000}, {-5.0f, 500000}, {1.0f, 0xFFFFFF}};
  for (const Case& c : cases) EXPECT_EQ(midifile::tempoMicroseconds(c.bpm), c.us) << c.bpm;
}

// A 44-byte file whose one long note, written again at the file's own tempo, would take 280 MB of
// gap bridges is refused at once, before anything of that size is built; any file is made whole
// up to the limit and refused one byte past it.
TEST(MidiFileWriterLimit, StopsAtTheLimitBeforeBuildingIt) {
  const Bytes tiny = fenz::test::readFixture("resave_growth.mid");
  ASSERT_EQ(tiny.size(), 44u);
  midifile::ReadOptions options;
  const midifile::ReadResult r = midifile::readMidiFile(tiny.data(), tiny.size(), options);
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.song.tracks.size(), 1u);
  EXPECT_TRUE(midifile::writeMidiFile(r.song, 44100.0f).empty());

  midifile::Song song = r.song;
  song.bpm = 120.0f;  // the same note at 120 bpm: 80 bridges
  const Bytes whole = midifile::writeMidiFile(song, 44100.0f);
  ASSERT_FALSE(whole.empty());
  EXPECT_EQ(midifile::writeMidiFile(song, 44100.0f, whole.size()), whole);
  EXPECT_TRUE(midifile::writeMidiFile(song, 44100.0f, whole.size() - 1).empty());
  EXPECT_TRUE(midifile::readMidiFile(whole.data(), whole.size(), options).ok);
}

// A take with nothing to write still makes a file that reads back, so the sound it carries is
// not lost.
TEST_F(MidiFileWriter, EmptySequencerWritesAReadableFile) {
  SequencerMidiSysEx sound;
  sound.setTag("fenzpatc");
  sound.data = {'x', 'y', 'z', 0};
  const Bytes bytes = seq.midiFileBytes(44100.0f, "Empty", &sound, 1, 100.0f);

  Sequencer back;
  SequencerMidiSysEx found;
  found.setTag("fenzpatc");
  float bpm = 0.0f;
  SeqTrack* t = back.readMIDI(bytes.data(), bytes.size(), 44100.0f, &found, 1, &bpm);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->firstPart, nullptr);
  EXPECT_EQ(t->instrumentName, "Empty");
  EXPECT_TRUE(found.found);
  EXPECT_EQ(found.data, sound.data);
  EXPECT_NEAR(bpm, 100.0f, 0.001f);
  back.deleteTrack(t);
}

// Several parts are written as one well-formed track at their song positions.
TEST_F(MidiFileWriter, PartsBecomeOneTrackAtTheirSongPositions) {
  SeqTrack* track = seq.newTrack();
  SeqPart* late = Sequencer::newPart(track, 44100);
  SeqPart* early = Sequencer::newPart(track, 0);
  keyOff(keyOn(late, 62, 0.5f, 0), 22050);
  keyOff(keyOn(early, 60, 0.5f, 0), 22050);
  const Bytes bytes = seq.midiFileBytes(44100.0f, "Parts", nullptr, 0, 120.0f);

  // Exactly one end-of-track meta, at the very end.
  int ends = 0;
  for (size_t i = 0; i + 2 < bytes.size(); ++i)
    if (bytes[i] == 0xFF && bytes[i + 1] == 0x2F && bytes[i + 2] == 0x00) ++ends;
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(Bytes(bytes.end() - 3, bytes.end()), (Bytes{0xFF, 0x2F, 0x00}));

  Sequencer back;
  SeqTrack* t = back.readMIDI(bytes.data(), bytes.size(), 44100.0f, nullptr, 0, nullptr);
  ASSERT_NE(t, nullptr);
  std::vector<std::pair<int, long long>> got;
  for (SeqEvent* e = t->firstPart->firstEvent; e; e = e->next) got.emplace_back(e->key, e->time);
  const std::vector<std::pair<int, long long>> want = {{60, 0}, {60, 22050}, {62, 44100}, {62, 66150}};
  EXPECT_EQ(got, want);
  back.deleteTrack(t);
}

}  // namespace
