#include <gtest/gtest.h>

#include <cstring>

#include "engine/sequencer/SeqTestKit.h"
#include "engine/sequencer/midifile/MidiFileReader.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Messages = std::vector<std::string>;
using fenz::test::PoolUse;
using fenz::test::readFixture;
using fenz::test::SeqTest;

midifile::ReadResult parse(const Bytes& b, std::vector<const char*> tags = {}) {
  midifile::ReadOptions o;
  for (const char* t : tags) o.recordTags.push_back(midifile::Record::makeTag(t));
  return midifile::readMidiFile(b.data(), b.size(), o);
}

// A format-0 file at 960 ticks per quarter with one track chunk around body.
Bytes smf(const Bytes& body) {
  Bytes f = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x03, 0xC0, 'M', 'T', 'r', 'k'};
  const size_t n = body.size() + 4;
  f.insert(f.end(), {static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 8),
                     static_cast<uint8_t>(n)});
  f.insert(f.end(), body.begin(), body.end());
  f.insert(f.end(), {0x00, 0xFF, 0x2F, 0x00});
  return f;
}

Bytes cmapRecord(int controller, int32_t param, int32_t group) {
  Bytes r = {0x00, 0xF0, 0x88, 0x0C, 0, 0, 0, 'f', 'e', 'n', 'z', 'c', 'm', 'a', 'p'};
  for (int half = 0; half < 2; ++half) {
    for (int c = 0; c < 128; ++c) {
      const int32_t v = c == controller ? (half == 0 ? param : group) : -1;
      for (int i = 0; i < 4; ++i) r.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    }
  }
  r.push_back(0xF7);
  return r;
}

TEST(MidiFileReaderErrors, EachMalformedFixtureFailsWithItsMessage) {
  struct Case { const char* file; Messages messages; };
  const Case cases[] = {
      {"not_midi.mid", {"Sequencer::readMIDI wrong midi file header\n"}},
      {"header_size.mid", {"Sequencer::readMIDI wrong midi file header chunk size\n"}},
      {"no_format.mid", {"Sequencer::readMIDI currently only type 0 midi files are read\n"}},
      {"no_track_count.mid", {"Sequencer::readMIDI currently only midi files with track count 1 are read\n"}},
      {"no_division.mid",
       {"Sequencer::readMIDI currently only midi files with time division in ticks per beat are read\n"}},
      {"division_zero.mid", {"Sequencer::readMIDI wrong time division\n"}},
      {"time_code_rate.mid", {"Sequencer::readMIDI unknown time code rate\n"}},
      {"track_header.mid", {"Sequencer::readMIDI wrong midi track header\n"}},
      {"missing_track.mid", {"Sequencer::readMIDI unexpected end of file\n"}},
      {"truncated_event.mid", {"Sequencer::readMIDI unexpected end of file\n"}},
      {"running_status.mid", {"Sequencer::readMIDI wrong last status\n"}},
      {"unknown_message.mid", {"Sequencer::readMIDI unknow midi message \xF1\n"}},
      {"cycle_length.mid", {" readMidiFile: wrong sysex cycle length\n"}},
      {"cycle_no_f7.mid", {" readMidiFile: 0xf7 not found at end of Fenz sysex\n"}},
      {"sysex_overrun.mid", {"Sequencer::readMIDI unexpected end of file\n"}},
      {"name_overrun.mid", {"Sequencer::readMIDI unexpected end of file\n"}},
  };
  for (const Case& c : cases) {
    const midifile::ReadResult r = parse(readFixture(c.file), {"fenzpatc"});
    EXPECT_FALSE(r.ok) << c.file;
    EXPECT_EQ(r.messages, c.messages) << c.file;
    EXPECT_TRUE(r.song.tracks.empty()) << c.file;
  }
}

TEST(MidiFileReaderErrors, WarningsLeaveTheFileReadable) {
  struct Case { const char* file; Messages messages; };
  const Case cases[] = {
      {"tempo_length.mid", {"wrong length for  midi file meta tag tempo\n"}},
      {"tempo_zero.mid", {"wrong value for midi file meta tag tempo\n"}},
      {"cmap_length.mid", {" wrong len for seq midi mapping in file\n"}},
      {"patc_no_f7.mid", {" readMidiFile: 0xf7 not found at end of Fenz sysex\n"}},
      {"cmap_out_of_range.mid", {" seq midi mapping entry out of range in file\n"}},
  };
  for (const Case& c : cases) {
    const midifile::ReadResult r = parse(readFixture(c.file), {"fenzpatc"});
    EXPECT_TRUE(r.ok) << c.file;
    EXPECT_EQ(r.messages, c.messages) << c.file;
    EXPECT_EQ(r.song.tracks.size(), 1u) << c.file;
    EXPECT_NEAR(r.song.bpm, 120.0f, 1e-3f) << c.file;  // a refused tempo changes nothing
    EXPECT_TRUE(r.song.records.empty()) << c.file;     // a record without its F7 is not handed out
  }
}

TEST(MidiFileReaderErrors, ControllerMapRefusesEntriesOutOfRange) {
  const midifile::ReadResult r = parse(readFixture("cmap_out_of_range.mid"));
  ASSERT_TRUE(r.ok);
  const auto& ev = r.song.tracks[0].events;
  ASSERT_EQ(ev.size(), 3u);
  const int want[3][3] = {{7, -1, -1}, {1, -1, -1}, {2, 1, 10}};  // controller, group, param
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ev[static_cast<size_t>(i)].controller, want[i][0]);
    EXPECT_EQ(ev[static_cast<size_t>(i)].group, want[i][1]) << "controller " << want[i][0];
    EXPECT_EQ(ev[static_cast<size_t>(i)].param, want[i][2]) << "controller " << want[i][0];
  }
}

// A failed read changes nothing: no tracks appended, the cycle kept, every pool element given
// back, the caller's records untouched.
class MidiFileReaderSequencer : public SeqTest {};

TEST_F(MidiFileReaderSequencer, FailedReadLeavesSequencerAndPoolsAsTheyWere) {
  seq.cycleOn = true;
  seq.cycleLeft = 100;
  seq.cycleRight = 200;
  for (const char* file : {"not_midi.mid", "truncated_event.mid", "cycle_no_f7.mid", "missing_track.mid",
                           "unknown_message.mid"}) {
    SequencerMidiSysEx sound;
    sound.setTag("fenzpatc");
    sound.data = {'k', 'e', 'e', 'p'};
    float bpm = 77.0f;
    const Bytes bytes = readFixture(file);
    testing::internal::CaptureStderr();
    EXPECT_EQ(seq.readMIDI(bytes.data(), bytes.size(), 44100.0f, &sound, 1, &bpm), nullptr) << file;
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty()) << file;
    EXPECT_EQ(seq.firstTrack, nullptr) << file;
    EXPECT_TRUE(seq.cycleOn && seq.cycleLeft == 100 && seq.cycleRight == 200) << file;
    EXPECT_EQ(sound.data, (Bytes{'k', 'e', 'e', 'p'})) << file;
    EXPECT_FALSE(sound.found) << file;
    EXPECT_EQ(bpm, 77.0f) << file;
    EXPECT_EQ(PoolUse::now(), before) << file;
  }
}

// More events than the pool has free: the read fails as an exhausted pool, and whatever the
// build took goes back.
TEST_F(MidiFileReaderSequencer, ExhaustedEventPoolFailsAndGivesEverythingBack) {
  std::vector<SeqEvent*> held;
  const int leave = 3;
  while (SeqPools::eventsInUse() < SeqPools::eventCapacity() - leave) held.push_back(SeqPools::takeEvent());
  const PoolUse full = PoolUse::now();

  const Bytes bytes = readFixture("format1.mid");  // 6 events
  testing::internal::CaptureStderr();
  EXPECT_EQ(seq.readMIDI(bytes.data(), bytes.size(), 44100.0f, nullptr, 0, nullptr), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Event Pool empty\n");
  EXPECT_EQ(PoolUse::now(), full);

  // The same for the build step on its own, with the parse done while there was room.
  for (int i = 0; i < leave; ++i) SeqPools::put(held.back()), held.pop_back();
  const midifile::ReadResult r = parse(bytes);
  ASSERT_TRUE(r.ok);
  while (SeqPools::eventsInUse() < SeqPools::eventCapacity() - leave) held.push_back(SeqPools::takeEvent());
  SeqTrackList list;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(Sequencer::buildTracks(r.song, list));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Event Pool empty\n");
  EXPECT_EQ(list.first, nullptr);
  EXPECT_EQ(PoolUse::now(), full);

  for (SeqEvent* e : held) SeqPools::put(e);
}

TEST_F(MidiFileReaderSequencer, Format1GivesOneTrackPerChannelOfEachChunk) {
  const Bytes bytes = readFixture("format1.mid");
  float bpm = 0.0f;
  SeqTrack* first = seq.readMIDI(bytes.data(), bytes.size(), 44100.0f, nullptr, 0, &bpm);
  ASSERT_EQ(first, seq.firstTrack);
  std::vector<std::string> names;
  std::vector<int> counts;
  for (SeqTrack* t = first; t; t = t->next) {
    names.push_back(t->trackName);
    int n = 0;
    for (SeqPart* p = t->firstPart; p; p = p->next)
      for (SeqEvent* e = p->firstEvent; e; e = e->next) ++n;
    counts.push_back(t->firstPart ? n : -1);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Tempo", "Lead", "Track 3 (chan 2)", "Track 3 (chan 3)"}));
  EXPECT_EQ(counts, (std::vector<int>{-1, 2, 2, 2}));  // the tempo track has no part
  EXPECT_FLOAT_EQ(bpm, 120.0f);
  EXPECT_FALSE(seq.cycleOn);  // no cycle record
  EXPECT_EQ(seq.cycleLeft, -1);
  EXPECT_EQ(seq.cycleRight, -1);
  // The key off of the second chunk is linked to its key on, 960 ticks = 22,050 frames later.
  SeqEvent* on = first->next->next->firstPart->firstEvent;
  ASSERT_EQ(on->linkedNext, on->next);
  EXPECT_EQ(on->next->linkedPrevious, on);
  EXPECT_EQ(on->next->noteHead, on);
  EXPECT_EQ(on->next->time, 22050);
}

// A left locator beyond the right one turns the cycle off (looping it would never end).
TEST_F(MidiFileReaderSequencer, ReversedCycleIsOff) {
  const Bytes bytes = readFixture("cycle_reversed.mid");
  SeqTrack* t = seq.readMIDI(bytes.data(), bytes.size(), 44100.0f, nullptr, 0, nullptr);
  ASSERT_NE(t, nullptr);
  EXPECT_FALSE(seq.cycleOn);
  EXPECT_FALSE(seq.cycleActive());
}

TEST(MidiFileReader, NotesAndTheirKeyOffs) {
  // key on 60; key on 62; velocity-0 key on closes 60; key off 64 without key on is ignored;
  // key off 62; a key byte with its top bit set is masked to 7 bits.
  const Bytes f = smf({0x00, 0x90, 60, 100, 0x00, 0x90, 62, 90, 0x83, 0x60, 0x90, 60, 0, 0x00, 0x80, 64, 0,
                       0x00, 0x80, 62, 0, 0x00, 0x90, 0xBC, 0xE4});
  const midifile::ReadResult r = parse(f);
  ASSERT_TRUE(r.ok);
  const auto& ev = r.song.tracks.at(0).events;
  ASSERT_EQ(ev.size(), 5u);
  EXPECT_EQ(ev[0].type, midifile::kKeyOn);
  EXPECT_FLOAT_EQ(ev[0].velocity, 100.0f / 127.0f);
  EXPECT_EQ(ev[2].type, midifile::kKeyOff);
  EXPECT_EQ(ev[2].key, 60);
  EXPECT_EQ(ev[2].keyOn, 0);
  EXPECT_EQ(ev[2].time, 11025);  // 480 ticks at 120 bpm
  EXPECT_FLOAT_EQ(ev[2].velocity, ev[0].velocity);
  EXPECT_EQ(ev[3].key, 62);
  EXPECT_EQ(ev[3].keyOn, 1);
  EXPECT_EQ(ev[4].key, 60);  // 0xBC & 0x7F
  EXPECT_FLOAT_EQ(ev[4].velocity, 100.0f / 127.0f);
  EXPECT_EQ(r.song.tracks[0].name, "Track 1");
}

TEST(MidiFileReader, ControllersWithAndWithoutTheMap) {
  // No map: controller 7 value 100 is 100 / 127 and writes no parameter.
  midifile::ReadResult r = parse(smf({0x00, 0xB0, 7, 100}));
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.song.tracks[0].events.size(), 1u);
  EXPECT_FLOAT_EQ(r.song.tracks[0].events[0].value, 100.0f / 127.0f);
  EXPECT_EQ(r.song.tracks[0].events[0].group, -1);
  EXPECT_EQ(r.song.tracks[0].events[0].param, -1);

  // With the map: controller 1 -> (group 1, param 5) and its fine byte make one 14-bit value;
  // a fine byte at a later time is a controller of its own.
  Bytes body = cmapRecord(1, 5, 1);
  body.insert(body.end(), {0x00, 0xB0, 1, 0x40, 0x00, 33, 0x20, 0x10, 33, 0x05});
  r = parse(smf(body));
  ASSERT_TRUE(r.ok);
  const auto& ev = r.song.tracks[0].events;
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_FLOAT_EQ(ev[0].value, (64.0f * 128.0f + 32.0f) / 16383.0f);
  EXPECT_EQ(ev[0].group, 1);
  EXPECT_EQ(ev[0].param, 5);
  EXPECT_EQ(ev[1].controller, 33);
  EXPECT_FLOAT_EQ(ev[1].value, 5.0f / 127.0f);
}

TEST(MidiFileReader, PitchBendUsesTheMostSignificantByte) {
  const midifile::ReadResult r = parse(smf({0x00, 0xE0, 0x7F, 0, 0x00, 0xE0, 0, 64, 0x00, 0xE0, 0, 127}));
  ASSERT_TRUE(r.ok);
  const auto& ev = r.song.tracks[0].events;
  ASSERT_EQ(ev.size(), 3u);
  EXPECT_FLOAT_EQ(ev[0].value, -1.0f);
  EXPECT_FLOAT_EQ(ev[1].value, 0.0f);
  EXPECT_FLOAT_EQ(ev[2].value, 1.0f);
  EXPECT_EQ(ev[0].group, 0);
  EXPECT_EQ(ev[0].param, 66);
}

TEST(MidiFileReader, TempoAndTimeCode) {
  // 500,000 us per quarter reads as 120 bpm; a later tempo applies from its own tick on.
  midifile::ReadResult r = parse(smf({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0x90, 60, 1, 0x87, 0x40,
                                      0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40, 0x87, 0x40, 0x80, 60, 0}));
  ASSERT_TRUE(r.ok);
  EXPECT_FLOAT_EQ(r.song.bpm, 60.0f);
  EXPECT_EQ(r.song.tracks[0].events.at(1).time, 22050 + 44100);  // 960 ticks at 120, then 960 at 60

  // 25 frames per second, 40 ticks per frame: 1,000 ticks a second.
  Bytes f = smf({0x00, 0x90, 60, 1, 0x87, 0x68, 0x80, 60, 0});
  f[12] = 0xE7;  // -25
  f[13] = 40;
  r = parse(f);
  ASSERT_TRUE(r.ok) << (r.messages.empty() ? "" : r.messages.back());
  EXPECT_EQ(r.song.tracks[0].events.at(1).time, 44100);
}

TEST(MidiFileReader, RecordsComeBackWithTheirLength) {
  // The sound payload holds NUL bytes; it is handed out whole, never cut at the first NUL.
  const Bytes payload = {'a', 0, 'b', 0, 0};
  Bytes body = {0x00, 0xF0, static_cast<uint8_t>(payload.size() + 12), 0, 0, 0, 'f', 'e', 'n', 'z', 'p', 'a', 't', 'c'};
  body.insert(body.end(), payload.begin(), payload.end());
  body.push_back(0xF7);
  const midifile::ReadResult r = parse(smf(body), {"fenzpatc"});
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.song.records.size(), 1u);
  EXPECT_EQ(r.song.records[0].data, payload);
}

TEST(MidiFileReader, ChunkLengthPastTheEndIsCutToTheFile) {
  Bytes f = smf({0x00, 0x90, 60, 100});
  f[18] = f[19] = f[20] = f[21] = 0xFF;
  const midifile::ReadResult r = parse(f);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.song.tracks[0].events.size(), 1u);
}

TEST(MidiFileReader, EventTimesBeyondTheSongRangeAreRefused) {
  // 24 fps with one tick per frame: each tick is 1,837.5 frames; enough maximal deltas pass 2^40.
  Bytes body;
  for (int i = 0; i < 2400; ++i) body.insert(body.end(), {0xFF, 0xFF, 0xFF, 0x7F, 0x90, 60, 1});
  Bytes f = smf(body);
  f[12] = 0xE8;
  f[13] = 1;
  const midifile::ReadResult r = parse(f);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.messages, (Messages{"Sequencer::readMIDI event time out of range\n"}));
}

}  // namespace
