/*
 * Runs the arpeggiator inside a real engine and checks the notes it queues: their order, onsets,
 * lengths, velocities, glides and transposition. A test sets parameters and presses keys, then
 * renders blocks; in each block the engine gives the auto-player its turn, and the recorder keeps
 * the events queued during it. The keys performer supplies the held keys, a second performer the
 * transposing key, and the instrument's clock the position in steps. Onsets are compared after
 * rounding to the engine's raster, because the engine stores event times that way.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/perform/AudioArpeggiator.h"
#include "engine/perform/AudioPerformer.h"
#include "engine/perform/PerformTestKit.h"

using fenz::test::EventRecorder;
using fenz::test::PerformInstrument;
using fenz::test::QueuedNote;

namespace {

constexpr float kAlgo = 1.0f / 9.0f;  // one algorithm (and one pattern) step
constexpr float kOct = 1.0f / 5.0f;

// Rounds up as the engine does when it queues an event, for times of 0 and above: 11025 with
// raster 64 becomes 173 * 64 = 11072.
long long toRaster(long long t, int raster) { return (t + raster - 1) / raster * raster; }

// The synthesizer's arrangement: a keys performer and a transposing performer on one
// instrument, the arpeggiator as its auto-player, the engine rendering real blocks. The
// recorder notes every event queued during the auto-player's turn.
struct Rig {
  explicit Rig(int baseNote = 0, int numKeys = 128, int raster = 64)
      : engine(44100.0f, 2, 256, raster, 128),
        synth(&engine),
        keys(&engine, &synth, baseNote, numKeys),
        trans(&engine, &synth, 0, 128),
        arp(&engine, &keys, &trans) {
    engine.addInstrument(0, &synth);
    synth.autoPlayer = &arp;
    synth.recorder = &rec;
    // This comes after the arpeggiator has been built, and its chord limit keeps the 4 voices it
    // found then. Raising the limit earlier would change the chord test.
    engine.setMaxVoicesActive(128);  // the recorder reads the queue; keep the voices out of it
    set(kArpOn, 1.0f);
  }
  void set(int param, float v) { synth.arp(param).set(v); }
  void fast() {  // 320 BPM in 1/32: a note every 1,034 frames in rhythm 0
    set(kArpBpm, 1.0f);
    set(kArpBeat, 0.5f);
  }
  void press(int key, float velocity = 0.8f) { keys.keyOn(engine.getTime(), static_cast<short>(key), velocity); }
  void release(int key) { keys.keyOff(engine.getTime(), static_cast<short>(key)); }
  void render(int blocks, unsigned long N = 256) {
    for (int b = 0; b < blocks; ++b) engine.calc(out, N, nullptr, 10);
  }
  // Renders until n notes were queued.
  std::vector<QueuedNote> play(size_t n, unsigned long N = 256) {
    // The block count is bounded, so an arpeggio that stays silent gives a short result instead of
    // an endless loop. One block can queue several notes, as a chord does, hence the cut to n
    // below.
    for (int b = 0; b < 200000 && rec.ofType(AudioEvent::kEventOn).size() < n; ++b) render(1, N);
    std::vector<QueuedNote> notes = rec.notes();
    if (notes.size() > n) notes.resize(n);
    return notes;
  }
  std::vector<int> playKeys(size_t n) {
    std::vector<int> k;
    for (const QueuedNote& q : play(n)) k.push_back(q.key);
    return k;
  }

  // Members are built in the order of declaration: the performers take the address of the engine
  // and the synth, and the arpeggiator those of the engine and both performers, so it comes after
  // them.
  AudioEngine engine;
  PerformInstrument synth;
  AudioPerformer keys;
  AudioPerformer trans;
  AudioArpeggiator arp;
  EventRecorder rec;
  short out[512];
};

struct Sequence {
  const char* what;
  int baseNote, numKeys;
  std::vector<int> held;
  int algorithm, octaveMode, repeat;
  std::vector<int> notes;
};

class ArpSequence : public testing::TestWithParam<Sequence> {};

TEST_P(ArpSequence, PlaysTheKeysInOrder) {
  // Held keys count from baseNote, so key 4 on a keyboard from 48 is note 52. In the folding case
  // the 24 keys end at 71, so the third octave's 72, 76 and 79 drop by 12 and play as 60, 64 and
  // 67.
  const Sequence& s = GetParam();
  Rig r(s.baseNote, s.numKeys);
  r.fast();
  r.set(kArpAlgo, static_cast<float>(s.algorithm) * kAlgo);
  r.set(kArpOct, static_cast<float>(s.octaveMode) * kOct);
  r.set(kArpRepeat, static_cast<float>(s.repeat - 1) / 3.0f);
  // All keys go down before the first block, so the run starts with the full chord and the first
  // note already follows from it.
  for (int k : s.held) r.press(k);
  EXPECT_EQ(r.playKeys(s.notes.size()), s.notes);
}

// Keys 0, 4, 7 (and 0, 2, 4, 5) on a keyboard from note 48; keys 48, 52, 55 on the full keyboard.
INSTANTIATE_TEST_SUITE_P(
    Table, ArpSequence,
    testing::Values(
        Sequence{"up, one octave up", 48, 24, {0, 4, 7}, 0, 1, 1, {48, 52, 55, 60, 64, 67, 48, 52}},
        Sequence{"up and down without repeated turns", 48, 24, {0, 4, 7}, 2, 0, 1, {48, 52, 55, 52, 48, 52, 55, 52}},
        Sequence{"two up, one down", 48, 24, {0, 2, 4, 5}, 3, 1, 1, {48, 52, 50, 53, 60, 64, 62, 65, 48}},
        Sequence{"pedal below a rising line", 48, 24, {0, 4, 7}, 5, 0, 1, {48, 48, 52, 48, 55, 48, 48, 48, 52}},
        Sequence{"down, one octave up", 48, 24, {0, 4, 7}, 1, 1, 1, {67, 64, 60, 55, 52, 48, 67}},
        Sequence{"two down, one up", 48, 24, {0, 2, 4, 5}, 4, 1, 1, {65, 62, 64, 60, 53, 50, 52, 48, 65}},
        Sequence{"pedal above a falling line", 48, 24, {0, 4, 7}, 6, 0, 1, {55, 55, 52, 55, 48, 55, 55, 55, 52}},
        Sequence{"repeat 2 plays each key twice", 48, 24, {0, 4, 7}, 0, 0, 2, {48, 48, 52, 52, 55, 55, 48, 48}},
        Sequence{"repeat 3", 48, 24, {0, 4}, 0, 0, 3, {48, 48, 48, 52, 52, 52, 48}},
        Sequence{"notes fold into the keyboard", 48, 24, {0, 4, 7}, 0, 2, 1, {48, 52, 55, 60, 64, 67, 60, 64, 67, 48}},
        Sequence{"octave mode 0", 0, 128, {48, 52, 55}, 0, 0, 1, {48, 52, 55, 48}},
        Sequence{"octave mode +2", 0, 128, {48, 52, 55}, 0, 2, 1, {48, 52, 55, 60, 64, 67, 72, 76, 79, 48}},
        Sequence{"octave mode +3", 0, 128, {48, 52, 55}, 0, 3, 1,
                 {48, 52, 55, 60, 64, 67, 72, 76, 79, 84, 88, 91, 48}},
        Sequence{"octave mode -1", 0, 128, {48, 52, 55}, 0, 4, 1, {36, 40, 43, 48, 52, 55, 36}},
        Sequence{"octave mode -1 to +1", 0, 128, {48, 52, 55}, 0, 5, 1, {36, 40, 43, 48, 52, 55, 60, 64, 67, 36}},
        Sequence{"down through -1 to +1", 0, 128, {48, 52, 55}, 1, 5, 1, {67, 64, 60, 55, 52, 48, 43, 40, 36, 67}},
        Sequence{"down through 0 and -1", 0, 128, {48, 52, 55}, 1, 4, 1, {55, 52, 48, 43, 40, 36, 55}},
        Sequence{"up and down over an octave", 0, 128, {48, 52, 55}, 2, 1, 1,
                 {48, 52, 55, 60, 64, 67, 64, 60, 55, 52, 48, 52, 55}},
        Sequence{"up and down on one key", 0, 128, {48}, 2, 1, 1, {48, 60, 48, 60}},
        Sequence{"two up, one down on two keys", 0, 128, {48, 55}, 3, 1, 1, {48, 55, 60, 67, 48}},
        Sequence{"two up, one down on three keys", 0, 128, {48, 52, 55}, 3, 1, 1, {48, 55, 52, 60, 67, 64, 48}}),
    [](const testing::TestParamInfo<Sequence>& i) {
      // GoogleTest accepts only letters, digits and underscores in a parameter name, and names
      // must be unique. Descriptions that differ in punctuation alone, such as +1 and -1, would
      // become the same name here.
      std::string n = i.param.what;
      for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

TEST(ArpNotes, PedalNotesPlaySofter) {
  Rig r(48, 24);
  r.fast();
  r.set(kArpAlgo, 5 * kAlgo);
  for (int k : {0, 4, 7}) r.press(k, 0.8f);
  std::vector<float> v;
  for (const QueuedNote& n : r.play(6)) v.push_back(n.velocity);
  const float pedal = 0.8f * 0.7f;
  // The sequence is 48, 48, 52, 48, 55, 48: a pedal note opens it and then takes each odd place.
  // Pedal notes play at 0.7 of the key's velocity, 0.56 here.
  const std::vector<float> want = {pedal, pedal, 0.8f, pedal, 0.8f, pedal};
  ASSERT_EQ(v.size(), want.size());
  for (size_t i = 0; i < v.size(); ++i) EXPECT_FLOAT_EQ(v[i], want[i]) << i;
}

TEST(ArpNotes, EachNoteGlidesFromTheLastOne) {
  Rig r;
  r.fast();
  for (int k : {48, 52}) r.press(k);
  const std::vector<QueuedNote> n = r.play(3);
  // -1 means no glide, as a run's first note has no predecessor. After it, each note carries the
  // key of the one before.
  EXPECT_EQ(n[0].glideKey, -1);
  EXPECT_EQ(n[1].glideKey, 48);
  EXPECT_EQ(n[2].glideKey, 52);
  for (const QueuedNote& q : n) {
    EXPECT_FLOAT_EQ(q.detune, 1.0f);
    EXPECT_FLOAT_EQ(q.pan, 0.5f);
  }
}

TEST(ArpChord, LimitKeepsTheLowestAndTheHighestKeys) {
  Rig r;  // the engine allowed 4 voices when the arpeggiator was made
  ASSERT_EQ(r.arp.getChordLimit(), 4);
  r.fast();
  r.set(kArpAlgo, 9 * kAlgo);
  r.set(kArpOct, 1 * kOct);
  r.set(kArpRepeat, 1.0f);  // repeat does not apply to chords
  for (int k : {48, 50, 52, 53, 55}) r.press(k);
  const std::vector<QueuedNote> n = r.play(12);
  std::vector<int> keys;
  for (const QueuedNote& q : n) keys.push_back(q.key);
  // Five keys are held but only four fit, so the lowest is kept and the rest are filled from the
  // top: 48, then 55, 53, 52, without 50. The next chord is an octave higher and the third is back
  // at the start. With repeats applied, the second chord would still be at 48.
  EXPECT_EQ(keys, (std::vector<int>{48, 55, 53, 52, 60, 67, 65, 64, 48, 55, 53, 52}));
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 4; ++i) {
      const QueuedNote& q = n[static_cast<size_t>(4 * c + i)];
      EXPECT_EQ(q.on, n[static_cast<size_t>(4 * c)].on) << "one chord, one onset";
      EXPECT_EQ(q.glideKey, c == 0 ? -1 : (c == 1 ? 48 : 60)) << "glide from the last chord's first note";
      EXPECT_FLOAT_EQ(q.velocity, 0.8f);
    }
  EXPECT_LT(n[0].on, n[4].on);
}

TEST(ArpRandom, KeysAndOctavesStayInRangeAndFollowTheSeed) {
  auto run = [](uint32_t seed, int algorithm) {
    Rig r;
    r.arp.seedRandom(seed);
    r.fast();
    r.set(kArpAlgo, static_cast<float>(algorithm) * kAlgo);
    r.set(kArpOct, 5 * kOct);
    for (int k : {48, 52, 55}) r.press(k);
    return r.play(60);
  };
  // The three held keys in octaves -1, 0 and +1, nine notes in all. The seed is fixed, so whether
  // 60 notes reach all nine doesn't vary between runs.
  const std::set<int> allowed = {36, 40, 43, 48, 52, 55, 60, 64, 67};
  const std::vector<QueuedNote> a = run(7, 7);
  std::set<int> seen;
  for (const QueuedNote& n : a) {
    EXPECT_EQ(allowed.count(n.key), 1u) << n.key;
    seen.insert(n.key);
  }
  EXPECT_EQ(seen, allowed) << "every key in every octave turns up";
  std::srand(12345);  // the C library's generator plays no part
  const std::vector<QueuedNote> b = run(7, 7);
  const std::vector<QueuedNote> c = run(8, 7);
  std::vector<int> ka, kb, kc;
  for (size_t i = 0; i < a.size(); ++i) {
    ka.push_back(a[i].key);
    kb.push_back(b[i].key);
    kc.push_back(c[i].key);
  }
  EXPECT_EQ(ka, kb);
  EXPECT_NE(ka, kc);

  // Pedal and random line: the lowest key at 0.7 between random full notes.
  const std::vector<QueuedNote> o = run(3, 8);
  for (size_t i = 0; i < o.size(); ++i) {
    // The same layout as the falling and rising pedal lines: the first two notes are pedals, then
    // pedal and line alternate.
    const bool pedal = i < 2 || i % 2 == 1;
    if (pedal) {
      EXPECT_EQ(o[i].key, 48) << i;
      EXPECT_FLOAT_EQ(o[i].velocity, 0.8f * 0.7f) << i;
    } else {
      EXPECT_EQ(allowed.count(o[i].key), 1u) << i;
      EXPECT_FLOAT_EQ(o[i].velocity, 0.8f) << i;
    }
  }
}

// ---------------------------------------------------------------- timing

TEST(ArpTiming, RhythmSixAtOneTwentyInEighths) {
  Rig r;
  r.set(kArpPattern, 6 * kAlgo);
  r.press(60, 0.8f);
  const std::vector<QueuedNote> n = r.play(8);
  ASSERT_EQ(n.size(), 8u);
  // At 120 BPM in eighths a step is 22050 frames, and this rhythm plays each half step, 11025
  // frames. Note 1 thus lands on 11072 after rounding. Velocities alternate between 0.8 * 1.5 =
  // 1.2, capped at 1, and 0.4; the length is 0.55 * 11025 = 6064 frames, give or take a raster.
  for (int k = 0; k < 8; ++k) {
    const QueuedNote& q = n[static_cast<size_t>(k)];
    EXPECT_EQ(q.on, toRaster(11025LL * k, 64)) << "note " << k;
    EXPECT_FLOAT_EQ(q.velocity, k % 2 == 0 ? 1.0f : 0.4f) << "1.5 x 0.8 is capped, 0.5 x 0.8";
    EXPECT_NEAR(static_cast<double>(q.length()), 0.55 * 0.5 * 22050, 64) << "55 % of half a step";
  }
}

TEST(ArpTiming, SwingDelaysOnlyOffBeatElements) {
  Rig r;
  r.set(kArpSwing, 1.0f);  // 95 %
  r.press(60);
  const std::vector<QueuedNote> n = r.play(4);
  // This is 15986 frames, which rounds up to 16000, where the straight off-beat would be at 11025.
  // The elements at 0 and 22050 are on the beat and stay in place.
  const double late = (0.5 + 0.225) * 22050;  // delayed by 0.45 x the half step
  const long long want[4] = {0, toRaster(static_cast<long long>(late), 64), toRaster(22050, 64),
                             toRaster(static_cast<long long>(22050 + late), 64)};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(n[static_cast<size_t>(k)].on, want[k]) << "note " << k;
}

TEST(ArpTiming, NotesShorterThanTheRasterLastOneRaster) {
  // Half a step is 1034 frames in this tempo, so 5 % of it is shorter than either raster and would
  // round to no length at all.
  for (int raster : {64, 256}) {
    Rig r(0, 128, raster);
    r.fast();
    r.set(kArpRelLength, 0.0f);  // 5 % of half a step: about 52 frames
    r.press(60);
    for (const QueuedNote& n : r.play(10)) EXPECT_EQ(n.length(), raster);
  }
}

TEST(ArpTiming, TempoAndBeatDriveTheInstrumentsClock) {
  struct Case { float bpm; float beat; float framesPerStep; };
  // A step spans two notes of the chosen beat: at 120 BPM two eighths are 22050 frames, two
  // quarters 44100, and two eighth triplets 14700. At 40 BPM the eighths give 66150, and at 320
  // BPM two sixteenths give 4134.375.
  const Case cases[] = {{0.2857143f, 0.0f, 22050.0f}, {0.0f, 0.0f, 66150.0f}, {1.0f, 0.25f, 4134.375f},
                        {0.2857143f, 1.0f, 44100.0f}, {0.2857143f, 0.75f, 14700.0f}};
  for (const Case& c : cases) {
    Rig r;
    r.set(kArpBpm, c.bpm);
    r.set(kArpBeat, c.beat);
    r.render(1);
    EXPECT_NEAR(r.synth.clock.framesPerStep, c.framesPerStep, 0.01f);
  }
  // A tempo change does not restart the clock.
  Rig r;
  r.press(60);
  r.render(10);
  const double before = r.synth.clock.stepPosition;
  r.set(kArpBpm, 1.0f);
  r.render(1);
  // Ten blocks have moved the clock about 0.116 steps and the faster block adds only 0.03, so a
  // restart would show as a smaller position.
  EXPECT_GT(r.synth.clock.stepPosition, before);
}

TEST(ArpTiming, StillInTimeAfterDaysOfRunning) {
  Rig r;
  r.press(60);
  r.render(100);
  // A whole number of steps, so the place within the step is kept. At this size a single-precision
  // position could resolve only a quarter step, about 5500 frames, which the 64-frame tolerance
  // below would catch.
  r.synth.clock.stepPosition += 4.0e6;  // as after three weeks in eighths at 120 BPM
  r.rec.clear();
  r.render(500);
  const std::vector<QueuedNote> n = r.rec.notes();
  ASSERT_GE(n.size(), 10u);
  for (size_t i = 1; i < n.size(); ++i) EXPECT_NEAR(static_cast<double>(n[i].on - n[i - 1].on), 11025.0, 64.0);
}

// ---------------------------------------------------------------- runs

TEST(ArpRun, NothingPlaysWithoutKeysAndTheKeyboardIsSilent) {
  Rig r;
  r.render(100);
  EXPECT_TRUE(r.rec.notes().empty());
  r.press(60);
  r.render(100);
  for (const QueuedNote& n : r.rec.notes()) EXPECT_EQ(n.key, 60);
  EXPECT_FALSE(r.keys.key(60).on) << "the performer only notes the key";
}

// A run that starts again after all keys were released begins at once, at the first element.
TEST(ArpRun, ARestartedRunPlaysAtOnce) {
  Rig r;
  r.press(60);
  r.render(200);
  r.release(60);
  // Leaves the clock off the old beat: 533 blocks are 136448 frames, or 12.4 elements of 11025. A
  // run that kept to the old grid would wait until 143325, while a restarted one plays at 136448
  // and then one element later.
  r.render(333);
  r.rec.clear();
  const long long pressedAt = r.engine.getTime();
  r.press(64);
  r.render(1);
  const std::vector<QueuedNote> n = r.rec.notes();
  ASSERT_EQ(n.size(), 1u);
  EXPECT_EQ(n[0].key, 64);
  EXPECT_EQ(n[0].on, pressedAt);
  EXPECT_EQ(n[0].glideKey, -1);
  r.render(100);
  const std::vector<QueuedNote> m = r.rec.notes();
  ASSERT_GE(m.size(), 3u);
  EXPECT_EQ(m[1].on, toRaster(pressedAt + 11025, 64));
}

// Keys pressed together after a pause do not restart the pattern (the run restarts on a single
// key), and a repeat may be pending: with no note to repeat, a new run begins.
TEST(ArpRun, KeysPressedTogetherAfterAPauseStartANewRun) {
  Rig r;
  r.set(kArpRepeat, 1.0f / 3.0f);  // each note twice
  r.press(60);
  r.render(1);
  ASSERT_EQ(r.rec.notes().size(), 1u);
  r.release(60);  // before its repeat
  r.render(100);
  r.rec.clear();
  // The higher key is pressed first, yet the run opens with 64, since the order follows the keys
  // and not the presses.
  r.press(67);
  r.press(64);
  r.render(200);
  const std::vector<QueuedNote> n = r.rec.notes();
  ASSERT_GE(n.size(), 3u);
  EXPECT_EQ(n[0].key, 64);
  EXPECT_EQ(n[0].glideKey, -1);
  EXPECT_EQ(n[1].key, 64);
  EXPECT_EQ(n[2].key, 67);
}

TEST(ArpRun, SwitchingOnEndsWhatTheKeyboardWasSounding) {
  Rig r;
  r.set(kArpOn, 0.0f);
  // This block lets the engine take in the switched-off state before the key arrives, so that the
  // performer sounds the key itself.
  r.render(1);
  r.press(60);
  ASSERT_TRUE(r.keys.key(60).on);
  r.set(kArpOn, 1.0f);
  r.rec.clear();
  const long long at = r.engine.getTime();
  r.render(1);
  // The performer's own note is over, but the key map still holds the key, as it is physically
  // down. The arpeggiator reads that map, which is why 60 plays on as an arpeggio.
  EXPECT_FALSE(r.keys.key(60).on);
  EXPECT_TRUE(r.keys.keyMap.isKeyOn(60));
  // The keyboard's note ends at the switch; the arpeggio's first note starts there.
  const std::vector<fenz::test::QueuedEvent> offs = r.rec.ofType(AudioEvent::kEventOff);
  ASSERT_FALSE(offs.empty());
  EXPECT_EQ(offs[0].time, at);
  const std::vector<QueuedNote> n = r.rec.notes();
  ASSERT_EQ(n.size(), 1u);
  EXPECT_EQ(n[0].on, at);
}

TEST(ArpRun, HeldKeysAreKeptInTheSwitchsBlob) {
  Rig r;
  r.press(60);
  r.press(127);
  r.render(3);
  AudioParam& on = r.synth.arp(kArpOn);
  // Reads the blob back through a key map of its own, so the check covers the stored bytes and not
  // the performer's live map. Key 127 is the last one the 16 bytes have room for.
  KeyMap stored(on.getData(), on.getDataLen());
  EXPECT_TRUE(stored.isKeyOn(60));
  EXPECT_TRUE(stored.isKeyOn(127));
  EXPECT_FALSE(r.keys.keyMap.changed);
  // Writing the blob does not count as switching: the clock runs on.
  const double before = r.synth.clock.stepPosition;
  r.press(64);
  r.render(2);
  EXPECT_GT(r.synth.clock.stepPosition, before);
  EXPECT_TRUE(KeyMap(on.getData(), on.getDataLen()).isKeyOn(64));
}

// ---------------------------------------------------------------- transposition

struct Transposition {
  const char* what;
  float mode;  // parameter value
  std::vector<int> held;
  int transposer;  // -1: no key
  std::vector<int> notes;
};

class ArpTranspose : public testing::TestWithParam<Transposition> {};

TEST_P(ArpTranspose, MovesTheArpeggio) {
  const Transposition& t = GetParam();
  Rig r;
  r.fast();
  r.set(kArpTranspose, t.mode);
  for (int k : t.held) r.press(k);
  // The transposing key goes to the second performer, so it moves the arpeggio without joining the
  // held chord.
  if (t.transposer >= 0) r.trans.keyOn(0, static_cast<short>(t.transposer), 0.8f);
  if (t.notes.empty()) {
    r.render(100);
    EXPECT_TRUE(r.rec.notes().empty());
  } else {
    EXPECT_EQ(r.playKeys(t.notes.size()), t.notes);
  }
}

// In the cases that transpose, the lowest held key moves onto the transposing key. Chromatically,
// 62 adds 2 to each note: 62, 66, 69. Diatonically, each note moves one step within the scale: 60
// to 62, 64 to 65, 67 to 69. Key 61 isn't in C major, so it falls back to adding 1 throughout.
INSTANTIATE_TEST_SUITE_P(
    Table, ArpTranspose,
    testing::Values(
        Transposition{"chromatic up a tone", 0.5f, {60, 64, 67}, 62, {62, 66, 69}},
        Transposition{"chromatic down a fourth", 0.5f, {60, 64, 67}, 55, {55, 59, 62}},
        Transposition{"C major up one step", 1.0f, {60, 64, 67}, 62, {62, 65, 69}},
        Transposition{"C major to its seventh degree", 1.0f, {60, 64, 67}, 71, {71, 74, 77}},
        Transposition{"C major one step down", 1.0f, {60, 64, 67}, 59, {59, 62, 65}},
        Transposition{"C major, no shift", 1.0f, {60, 64, 67}, 60, {60, 64, 67}},
        Transposition{"outside the scale goes chromatic", 1.0f, {60, 64, 67}, 61, {61, 65, 68}},
        Transposition{"G major up one step", 1.0f, {67, 71, 74}, 69, {69, 72, 76}},
        Transposition{"G major to its third", 1.0f, {67, 71, 74}, 64, {64, 67, 71}},
        Transposition{"G major to its seventh", 1.0f, {67, 71, 74}, 66, {66, 69, 72}},
        Transposition{"a value below one half does not transpose", 0.3f, {60, 64, 67}, 62, {60, 64, 67}},
        Transposition{"nothing without a transposing key", 1.0f, {60, 64, 67}, -1, {}},
        Transposition{"nothing without held keys", 0.5f, {}, 62, {}}),
    [](const testing::TestParamInfo<Transposition>& i) {
      std::string n = i.param.what;
      for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

// ---------------------------------------------------------------- humanize

std::vector<QueuedNote> humanizedRun(uint32_t seed, float amount, float velocity, bool fast, unsigned long N,
                                     size_t notes) {
  Rig r;
  r.arp.seedRandom(seed);
  if (fast) r.fast();
  r.set(kArpHumanize, amount);
  r.press(60, velocity);
  return r.play(notes, N);
}

// Exact comparison, velocities included, is meant here: the same seed has to repeat the same
// calculation, not merely come close.
bool sameNotes(const std::vector<QueuedNote>& a, const std::vector<QueuedNote>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].key != b[i].key || a[i].on != b[i].on || a[i].off != b[i].off || a[i].velocity != b[i].velocity)
      return false;
  return true;
}

TEST(ArpHumanize, ASeededRunIsTheSameTwice) {
  const std::vector<QueuedNote> a = humanizedRun(42, 1.0f, 0.8f, true, 256, 40);
  std::srand(1);
  const std::vector<QueuedNote> b = humanizedRun(42, 1.0f, 0.8f, true, 256, 40);
  const std::vector<QueuedNote> c = humanizedRun(43, 1.0f, 0.8f, true, 256, 40);
  ASSERT_EQ(a.size(), 40u);
  EXPECT_TRUE(sameNotes(a, b));
  EXPECT_FALSE(sameNotes(a, c));
}

// Each element's timing variation is drawn once and kept: an element it pushes past the end of
// one block still plays in the next, so none is lost. Small blocks make that common.
TEST(ArpHumanize, NoElementIsLost) {
  for (uint32_t seed = 1; seed <= 8; ++seed) {
    const std::vector<QueuedNote> n = humanizedRun(seed, 1.0f, 0.8f, true, 64, 120);
    ASSERT_EQ(n.size(), 120u);
    // Half a step is 1034 frames, and the variation of up to 0.05 steps (103 frames) plus one
    // raster allows gaps from 866 to 1201. A lost element would leave a gap of about 2067. As 103
    // frames exceed the 64-frame block, elements often slip into a later block.
    const double half = 0.5 * 2067.1875;  // frames between elements of rhythm 0
    for (size_t i = 1; i < n.size(); ++i) {
      const double gap = static_cast<double>(n[i].on - n[i - 1].on);
      EXPECT_LT(gap, half + 0.05 * 2067.1875 + 64) << "seed " << seed << ", note " << i;
      EXPECT_GT(gap, half - 0.05 * 2067.1875 - 64) << "seed " << seed << ", note " << i;
    }
  }
}

// At humanize 0.2 the onsets come up to 0.01 steps late, and the variations of length and
// velocity are centred on the nominal values and scale with the amount: length 0.5 +/- 0.04
// steps, velocity factor 0.96 .. 1.12.
TEST(ArpHumanize, VariationIsCentredAndScalesWithTheAmount) {
  const std::vector<QueuedNote> n = humanizedRun(5, 0.2f, 0.5f, false, 256, 30);
  ASSERT_EQ(n.size(), 30u);
  std::set<long long> lengths, delays;
  std::set<float> velocities;
  for (size_t k = 0; k < n.size(); ++k) {
    const double nominalOn = 11025.0 * static_cast<double>(k);
    EXPECT_GE(static_cast<double>(n[k].on), nominalOn - 1) << k;
    EXPECT_LE(static_cast<double>(n[k].on), nominalOn + 0.01 * 22050 + 64) << k;
    const double len = static_cast<double>(n[k].length());
    EXPECT_GE(len, 0.55 * 0.46 * 22050 - 64) << k;
    EXPECT_LE(len, 0.55 * 0.54 * 22050 + 64) << k;
    EXPECT_GE(n[k].velocity, 0.96f * 0.5f - 1e-6f) << k;
    // The key's velocity is 0.5, so the upper end of 0.56 stays clear of the cap at 1, which would
    // hide part of the range.
    EXPECT_LE(n[k].velocity, 1.12f * 0.5f + 1e-6f) << k;
    lengths.insert(n[k].length());
    velocities.insert(n[k].velocity);
    delays.insert(n[k].on - toRaster(static_cast<long long>(nominalOn), 64));
  }
  // The delay is at most 220 frames, between three and four rasters, so only a handful of distinct
  // values can occur. Without variation there would be a single one, 0.
  EXPECT_GT(delays.size(), 2u) << "the timing variation takes effect";
  EXPECT_GT(lengths.size(), 5u);
  EXPECT_GT(velocities.size(), 5u);
}

// ---------------------------------------------------------------- parameters

TEST(ArpParamsInEngine, DamagedValuesAreBroughtIntoRange) {
  Rig r;
  // In parameter order: 0.7 is on, 7 becomes the last algorithm, -2 the slowest tempo and NaN the
  // first beat; 9, 5, 3 and 1e9 go to the top of their ranges, -1 and the second NaN to the
  // bottom. 0.6 is in range and gives 2 * 0.6 + 0.001 = 1.201, so mode 1.
  const float bad[kArpNumParams] = {0.7f, 7.0f, -2.0f, NAN, 9.0f, -1.0f, 5.0f, 3.0f, NAN, 1e9f, 0.6f};
  for (int i = 0; i < kArpNumParams; ++i) r.set(i, bad[i]);
  r.press(60);
  r.trans.keyOn(0, 60, 0.8f);  // 0.6 transposes, so the transposing keyboard needs a key
  r.render(50);
  EXPECT_TRUE(r.arp.isOn());
  EXPECT_EQ(r.arp.getAlgorithm(), AudioArpeggiator::kChrd);
  EXPECT_FLOAT_EQ(r.synth.clock.bpm, 40.0f);
  EXPECT_EQ(r.synth.clock.beatIndex, 0);
  EXPECT_EQ(r.arp.getOctaveMode(), 5);
  EXPECT_FLOAT_EQ(r.arp.getLengthFactor(), 0.05f);
  EXPECT_FLOAT_EQ(r.arp.getSwing(), 0.95f);
  EXPECT_EQ(r.arp.getPatternIndex(), 9);
  EXPECT_EQ(r.arp.getHumanize(), 0.0f);
  EXPECT_EQ(r.arp.getRepeat(), 4);
  EXPECT_EQ(r.arp.getTransposeMode(), AudioArpeggiator::kTransposeChromatic);
  EXPECT_FALSE(r.rec.notes().empty());
}

// The engine switches as the interface reads the switch: on above one half only.
TEST(ArpParamsInEngine, SwitchReadingMatchesTheInterface) {
  struct Case { float v; bool on; };
  // 64/127 is the lowest MIDI value above one half. 0.5 itself is included because it must still
  // read as off.
  for (const Case c : {Case{0.0f, false}, Case{0.3f, false}, Case{0.5f, false}, Case{64.0f / 127.0f, true},
                       Case{1.0f, true}}) {
    Rig r;
    r.set(kArpOn, c.v);
    r.press(60);
    r.render(20);
    EXPECT_EQ(r.arp.isOn(), c.on) << c.v;
    EXPECT_EQ(r.synth.isAutoPlay(), c.on) << c.v;
    EXPECT_FALSE(r.rec.notes().empty() && c.on) << "the arpeggio plays at " << c.v;
  }
}

TEST(ArpParamsInEngine, RackSetsTheTransposeMode) {
  Rig r;
  // Takes a mode number, not a parameter value, and works without a render. Numbers outside 0..2
  // go to the nearer end.
  r.arp.setTransposeMode(2);
  EXPECT_EQ(r.arp.getTransposeMode(), 2);
  r.arp.setTransposeMode(9);
  EXPECT_EQ(r.arp.getTransposeMode(), 2);
  r.arp.setTransposeMode(-1);
  EXPECT_EQ(r.arp.getTransposeMode(), 0);
}

}  // namespace
