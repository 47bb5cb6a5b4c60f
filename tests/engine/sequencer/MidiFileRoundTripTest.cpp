/*
 * Takes built in memory are written as MIDI files, read into a second Sequencer and compared with
 * what went in. The file counts time in ticks, 960 to a quarter, so the tests derive a tick's
 * length in frames from the tempo and judge times by it. The second Sequencer draws on the same
 * pools as the fixture's but is not emptied by TearDown, so each test deletes its tracks itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

#include "engine/sequencer/SeqTestKit.h"
#include "engine/sequencer/midifile/MidiFileWriter.h"

namespace {

using fenz::test::SeqTest;

class MidiFileRoundTrip : public SeqTest {};

// Velocity is not among the compared fields; the file holds it in seven bits only.
struct Written {
  int type;
  int key;
  long long time;
};

// 1,000 notes (2,000 events) spread over five minutes at an awkward tempo: every time comes back
// as the frame nearest to its own tick, with no error adding up along the file.
TEST_F(MidiFileRoundTrip, DenseTakeKeepsEveryEventTime) {
  const float bpm = 133.0f;
  const float sampleRate = 44100.0f;
  const long long fiveMinutes = 5LL * 60 * 44100;

  SeqTrack* track = seq.newTrack();
  SeqPart* part = Sequencer::newPart(track, 0);
  std::mt19937 rng(1234);
  const long long slot = fiveMinutes / 1000;
  std::uniform_int_distribution<long long> jitter(0, slot - 1);
  std::uniform_int_distribution<long long> length(1, 88200);
  for (int i = 0; i < 1000; ++i) {
    const long long t = i * slot + jitter(rng);
    // A key returns after 88 notes, over 1.1 million frames later, so notes of at most 88,200
    // frames overlap others but never one on the same key.
    SeqEvent* on = keyOn(part, 21 + i % 88, 0.1f + 0.0009f * static_cast<float>(i), t);
    keyOff(on, t + length(rng));
  }
  std::vector<Written> want;
  for (SeqEvent* e = part->firstEvent; e; e = e->next) want.push_back({e->type, e->key, e->time});
  ASSERT_EQ(want.size(), 2000u);
  ASSERT_LT(want.back().time, fiveMinutes + 88200);

  SequencerMidiSysEx sound;
  sound.setTag("fenzpatc");
  sound.data = {'s', 0};
  const std::vector<uint8_t> bytes = seq.midiFileBytes(sampleRate, "Dense", &sound, 1, bpm);

  Sequencer back;
  float bpmBack = 0.0f;
  SeqTrack* read = back.readMIDI(bytes.data(), bytes.size(), sampleRate, nullptr, 0, &bpmBack);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->next, nullptr);

  // The frame length of one tick at the tempo the file holds.
  const double us = midifile::tempoMicroseconds(bpm);
  const double framesPerTick = sampleRate * us / 1e6 / midifile::kTicksPerQuarter;
  EXPECT_NEAR(bpmBack, 60e6 / us, 1e-3);

  size_t i = 0;
  long long worst = 0;
  for (SeqEvent* e = read->firstPart->firstEvent; e; e = e->next, ++i) {
    ASSERT_LT(i, want.size());
    EXPECT_EQ(e->type, want[i].type) << i;
    EXPECT_EQ(e->key, want[i].key) << i;
    // At about 20.7 frames per tick, a time of 1,000 lies nearest tick 48, which reads back as
    // frame 995.
    const long long tick = std::llround(static_cast<double>(want[i].time) / framesPerTick);
    EXPECT_EQ(e->time, std::llround(static_cast<double>(tick) * framesPerTick)) << i;
    worst = std::max(worst, std::llabs(e->time - want[i].time));
  }
  EXPECT_EQ(i, want.size());
  // Rounding to a tick moves a time by up to half a tick, about 10.4 frames; the extra 1 covers
  // rounding to a whole frame.
  EXPECT_LE(static_cast<double>(worst), framesPerTick / 2 + 1);
  while (back.firstTrack) back.deleteTrack(back.firstTrack);
}

// Times that fall on ticks come back to the frame.
TEST_F(MidiFileRoundTrip, TickAlignedTimesComeBackExactly) {
  SeqTrack* track = seq.newTrack();
  SeqPart* part = Sequencer::newPart(track, 0);
  const double framesPerTick = 44100.0 * 0.5 / 960.0;  // 120 bpm
  std::vector<long long> times;
  for (int k = 0; k < 300; ++k) {
    // Tick 13 lies at 13 * 22.96875 = 298.59, stored as frame 299. That is 13.02 ticks, so it
    // rounds to tick 13 again and back to 299.
    const long long f = std::llround(static_cast<double>(k * 977 + 13) * framesPerTick);
    times.push_back(f);
    control(part, kSeqController, 7, static_cast<float>(k % 128) / 127.0f, -1, -1, f);
  }
  const std::vector<uint8_t> bytes = seq.midiFileBytes(44100.0f, "Aligned", nullptr, 0, 120.0f);
  Sequencer back;
  SeqTrack* read = back.readMIDI(bytes.data(), bytes.size(), 44100.0f, nullptr, 0, nullptr);
  ASSERT_NE(read, nullptr);
  std::vector<long long> got;
  for (SeqEvent* e = read->firstPart->firstEvent; e; e = e->next) got.push_back(e->time);
  EXPECT_EQ(got, times);
  back.deleteTrack(read);
}

// Controllers that drive a parameter keep their map and a 14-bit value; the cycle comes back.
TEST_F(MidiFileRoundTrip, AutomationMapAndCycleComeBack) {
  SeqTrack* track = seq.newTrack();
  SeqPart* part = Sequencer::newPart(track, 0);
  control(part, kSeqController, 1, 0.3f, 0, 12, 0);
  control(part, kSeqController, 74, 0.75f, 1, 3, 100);  // above 31: coarse byte only
  control(part, kSeqPitchBend, 0, -0.5f, 0, 66, 200);
  seq.cycleOn = true;
  seq.cycleLeft = 4410;
  // The locators are stored in frames, not ticks: the tick nearest 88,199 is 3,840, which would
  // come back as 88,200.
  seq.cycleRight = 88199;
  std::stringstream file;  // through the stream entry points this time
  ASSERT_TRUE(seq.writeMIDI(file, 44100.0f, "Auto", nullptr, 0, 120.0f));

  Sequencer back;
  SeqTrack* read = back.readMIDI(file, 44100.0f, nullptr, 0, nullptr);
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(back.cycleOn);
  EXPECT_EQ(back.cycleLeft, 4410);
  EXPECT_EQ(back.cycleRight, 88199);
  SeqEvent* e = read->firstPart->firstEvent;
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->controller, 1);
  EXPECT_EQ(e->group, 0);
  EXPECT_EQ(e->param, 12);
  EXPECT_NEAR(e->value, 0.3f, 1.0f / 16383.0f);
  e = e->next;
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->controller, 74);
  EXPECT_EQ(e->group, 1);
  EXPECT_EQ(e->param, 3);
  EXPECT_NEAR(e->value, 0.75f, 1.0f / 127.0f);
  e = e->next;
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->type, kSeqPitchBend);
  // Only the coarse byte carries the bend: -0.5 becomes 0.5 * 0.5 * 128 = 32, so the margin is
  // about one step of 1/64.
  EXPECT_NEAR(e->value, -0.5f, 2.0f / 126.0f);
  // Controller 1 went out as two messages, the fine byte on controller 33, so ending after three
  // events shows the pair was read as one.
  EXPECT_EQ(e->next, nullptr);
  back.deleteTrack(read);
}

}  // namespace
