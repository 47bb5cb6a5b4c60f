// The metronome: its parameter group, its six accent patterns, the notes it queues along the
// click instrument's clock, and the generated click sounds played through a real engine.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/click/ClickTestKit.h"

namespace {

using fenz::test::ClickRig;
using fenz::test::clickPath;
using fenz::test::QueuedNote;
using fenz::test::readTestWave;
using fenz::test::TestWave;

std::string show(AudioParamDisplayFunction f, float v) {
  char text[kDisplayTextLen];
  f(v, text, sizeof text);
  return text;
}

long long toRaster(long long t, int raster) { return (t + raster - 1) / raster * raster; }

TEST(ClickGroup, TableAsBuilt) {
  struct Row { const char* key; float value, defaultValue; int steps; AudioParamDisplayFunction display; };
  const Row rows[] = {{"ClickBpm", 0.2857143f, 0.0f, 281, ClickBpmDisplayFunction},
                      {"ClickPattern", 0.0f, 0.0f, 6, ClickPatternDisplayFunction}};
  AudioParamGroup g;
  AudioClickInitParams(&g);
  EXPECT_STREQ(g.getName(), "ClickParamGroup");
  EXPECT_TRUE(g.isInitialised());
  ASSERT_EQ(g.getNumParams(), 2);
  for (int i = 0; i < 2; ++i) {
    const Row& r = rows[i];
    const AudioParam& p = g.param(i);
    SCOPED_TRACE(r.key);
    EXPECT_STREQ(p.name, r.key);
    EXPECT_STREQ(p.displayName, r.key);  // the key is also the label
    EXPECT_EQ(p.value, r.value);
    EXPECT_EQ(p.initValue, r.value);
    EXPECT_EQ(p.defaultValue, r.defaultValue);
    EXPECT_TRUE(p.discrete);
    EXPECT_EQ(p.steps, r.steps);
    EXPECT_EQ(p.displayFunction, r.display);
    EXPECT_EQ(p.previousValue, 0.0f);
    EXPECT_TRUE(p.changed);
    EXPECT_FALSE(p.hasData());
  }
}

TEST(ClickGroup, DisplayTexts) {
  struct Case { AudioParamDisplayFunction f; float v; const char* text; };
  const Case cases[] = {
      {ClickBpmDisplayFunction, 0.0f, "40/m\n(Tap)"},         {ClickBpmDisplayFunction, 1.0f, "320/m\n(Tap)"},
      {ClickBpmDisplayFunction, 0.2857143f, "120/m\n(Tap)"},  {ClickBpmDisplayFunction, 9.0f, "320/m\n(Tap)"},
      {ClickPatternDisplayFunction, 0.0f, "Acc\n0"},          {ClickPatternDisplayFunction, 0.2f, "Acc\n2"},
      {ClickPatternDisplayFunction, 0.6f, "Acc\n4"},          {ClickPatternDisplayFunction, 1.0f, "Acc\n6"},
      {ClickPatternDisplayFunction, -4.0f, "Acc\n0"},         {ClickPatternDisplayFunction, 30.0f, "Acc\n6"},
  };
  for (const Case& c : cases) EXPECT_EQ(show(c.f, c.v), c.text) << c.v;
}

TEST(ClickGroup, ValuesOutsideTheRangeStayOnTheTables) {
  EXPECT_EQ(clickBpm(0.0f), 40.0f);
  EXPECT_EQ(clickBpm(1.0f), 320.0f);
  EXPECT_EQ(clickBpm(std::nanf("")), 40.0f);
  EXPECT_EQ(clickBpm(5.0f), 320.0f);
  EXPECT_EQ(clickPatternIndex(0.2f), 1);
  EXPECT_EQ(clickPatternIndex(7.0f), 5);
  EXPECT_EQ(clickPatternIndex(-1.0f), 0);
  EXPECT_EQ(clickPatternIndex(std::nanf("")), 0);
}

TEST(AudioClick, SixPatternsAccentTheFirstBeat) {
  ClickRig rig;
  for (int i = 0; i < AudioClick::kNumPatterns; ++i) {
    AudioPattern& p = *rig.click.getPattern(i);
    ASSERT_EQ(p.getCount(), i + 1);
    EXPECT_EQ(p.getTotalLength(), static_cast<float>(i + 1));
    for (int k = 0; k <= i; ++k) {
      const AudioPattern::Element& e = p.element(k);
      EXPECT_EQ(e.position, static_cast<float>(k));
      EXPECT_EQ(e.length, 1.0f);
      EXPECT_EQ(e.velocity, 1.0f);
      EXPECT_EQ(e.key, (k == 0 && i > 0) ? 1 : 0) << "pattern " << i << " step " << k;
    }
  }
  EXPECT_FALSE(rig.click.isOn());
  EXPECT_EQ(rig.click.time, &rig.clock);  // the click instrument's own clock
}

// Notes queued in `blocks` blocks of 256 frames after switching on at the engine's time.
std::vector<QueuedNote> run(ClickRig& rig, int blocks) {
  rig.click.setOn(true);
  rig.render(blocks);
  return rig.recorder.notes();
}

TEST(AudioClick, FirstNotesAt120BpmWithTheAccentPattern) {
  // Raster 1 keeps the queued times as the click computed them: one beat is 22,050 frames and a
  // click lasts 90 % of it, 19,845 frames. Pattern 3 accents every fourth beat with key 1.
  ClickRig rig(1);
  rig.param(kClickPattern).set(0.6f);  // pattern 3
  const std::vector<QueuedNote> notes = run(rig, 8 * 22050 / 256 + 1);
  ASSERT_EQ(notes.size(), 9u);
  for (size_t k = 0; k < notes.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(notes[k].on, static_cast<long long>(k) * 22050);
    EXPECT_EQ(notes[k].length(), 19845);
    EXPECT_EQ(notes[k].key, k % 4 == 0 ? 1 : 0);
    EXPECT_EQ(notes[k].glideKey, k == 0 ? -1 : notes[k - 1].key);
    EXPECT_EQ(notes[k].velocity, 1.0f);
    EXPECT_EQ(notes[k].detune, 1.0f);
    EXPECT_EQ(notes[k].pan, 0.5f);
  }
  EXPECT_DOUBLE_EQ(rig.clock.framesPerStep, 22050.0);
  EXPECT_EQ(rig.clock.startTime, rig.engine.getTime());
}

TEST(AudioClick, EachPatternAccentsEveryNthBeat) {
  for (int pattern = 0; pattern < 6; ++pattern) {
    ClickRig rig;
    rig.param(kClickPattern).set(static_cast<float>(pattern) / 5.0f);
    const std::vector<QueuedNote> notes = run(rig, 12 * 22050 / 256 + 1);
    ASSERT_EQ(notes.size(), 13u) << pattern;
    for (size_t k = 0; k < notes.size(); ++k) {
      const int accent = pattern > 0 && k % static_cast<size_t>(pattern + 1) == 0 ? 1 : 0;
      EXPECT_EQ(notes[k].key, accent) << "pattern " << pattern << " beat " << k;
      EXPECT_EQ(notes[k].on, toRaster(static_cast<long long>(k) * 22050, 64)) << pattern << " " << k;
      EXPECT_EQ(notes[k].off, toRaster(static_cast<long long>(k) * 22050 + 19845, 64)) << pattern << " " << k;
    }
  }
}

TEST(AudioClick, SwitchingOnLaterStartsAtThatTime) {
  ClickRig rig;
  rig.render(37);  // engine time 9,472; the click is off: nothing queued, the clock stands
  EXPECT_TRUE(rig.recorder.notes().empty());
  EXPECT_EQ(rig.clock.stepPosition, 0.0);
  const long long T = rig.engine.getTime();
  const std::vector<QueuedNote> notes = run(rig, 22050 / 256 + 1);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].on, T);
  EXPECT_EQ(notes[1].on, toRaster(T + 22050, 64));
}

TEST(AudioClick, TempoRange) {
  struct Case { float value; float framesPerStep; int beats; };
  const Case cases[] = {{0.0f, 66150.0f, 2}, {1.0f, 8268.75f, 11}};  // 40 and 320 BPM over 2 s
  for (const Case& c : cases) {
    ClickRig rig;
    rig.param(kClickBpm).set(c.value);
    const std::vector<QueuedNote> notes = run(rig, 88200 / 256 + 1);
    EXPECT_FLOAT_EQ(rig.clock.framesPerStep, c.framesPerStep);
    ASSERT_EQ(static_cast<int>(notes.size()), c.beats) << c.value;
    EXPECT_EQ(notes[1].on, toRaster(static_cast<long long>(c.framesPerStep), 64));
    EXPECT_NEAR(static_cast<double>(notes[1].length()), 0.9 * c.framesPerStep, 64.0);
  }
}

TEST(AudioClick, TempoChangeKeepsThePatternGoing) {
  ClickRig rig(1);
  rig.param(kClickPattern).set(0.4f);  // pattern 2: accent every third beat
  run(rig, 87);                        // 22,272 frames: beats 0 and 1 queued
  ASSERT_EQ(rig.recorder.notes().size(), 2u);
  rig.param(kClickBpm).set(0.5f);  // 180 BPM from the next block: 14,700 frames a beat
  rig.render(2 * 14700 / 256 + 2);
  const std::vector<QueuedNote> notes = rig.recorder.notes();
  ASSERT_EQ(notes.size(), 4u);
  // Beat 2 comes the rest of the step later at the new tempo: 22,272 + (2 - 22,272 / 22,050) ×
  // 14,700 frames; the pattern was not restarted, so beat 3 is the accent.
  EXPECT_NEAR(static_cast<double>(notes[2].on), 22272 + (2.0 - 22272.0 / 22050.0) * 14700.0, 1.0);
  EXPECT_EQ(notes[2].key, 0);
  EXPECT_EQ(notes[2].length(), 13230);  // 90 % of the new beat
  EXPECT_EQ(notes[3].on - notes[2].on, 14700);
  EXPECT_EQ(notes[3].key, 1);
}

TEST(AudioClick, PatternChangeResumesAtTheNextWholeBeat) {
  // The new pattern restarts behind the clock and catches up: the click goes on at the next whole
  // beat, with the accents where the new pattern has them counted from the clock's start.
  ClickRig rig(1);
  run(rig, 100);  // 25,600 frames: beats 0 and 1 queued
  ASSERT_EQ(rig.recorder.notes().size(), 2u);
  rig.param(kClickPattern).set(1.0f);  // pattern 5: six beats, accent on the first
  rig.render(400);  // to frame 128,000: beats 2 to 5
  const std::vector<QueuedNote> notes = rig.recorder.notes();
  ASSERT_EQ(notes.size(), 6u);
  for (size_t k = 2; k < notes.size(); ++k) {
    EXPECT_EQ(notes[k].on, static_cast<long long>(k) * 22050) << k;
    EXPECT_EQ(notes[k].key, 0) << k;
  }
  rig.render(40);
  ASSERT_EQ(rig.recorder.notes().size(), 7u);
  EXPECT_EQ(rig.recorder.notes()[6].key, 1);  // beat 6 starts the next repeat
}

TEST(AudioClick, ClockStaysLockedToTheSampleTime) {
  // Two thousand beats at 120 BPM: every click still falls on its beat's exact frame. (Stepped in
  // single precision, the clock drifted by a frame every few hundred beats.)
  ClickRig rig(1);
  rig.click.setOn(true);
  const long long frames = 2000LL * 22050;
  for (long long at = 0; at + 256 <= frames; at += 256) rig.click.perform(256);
  rig.recorder.collect(rig.engine);
  const std::vector<QueuedNote> notes = rig.recorder.notes();
  ASSERT_EQ(notes.size(), 2000u);
  for (size_t k = 0; k < notes.size(); ++k) {
    ASSERT_EQ(notes[k].on, static_cast<long long>(k) * 22050) << k;
    ASSERT_EQ(notes[k].length(), 19845) << k;
  }
}

TEST(AudioClick, PatternChangeAfterALongRun) {
  // Days of clock at 320 BPM: the restarted pattern catches up by whole repeats, not beat by beat,
  // and still lands on the next whole beat.
  ClickRig rig(1);
  rig.click.setOn(true);
  rig.render(1);
  rig.clock.stepPosition = 4.0e6 + 0.25;
  rig.param(kClickPattern).set(0.8f);  // pattern 4: five beats
  rig.render(1);
  EXPECT_EQ(rig.recorder.notes().size(), 1u);  // only beat 0 so far
  const double next = rig.click.current->time;
  EXPECT_EQ(next, 4.0e6 + 1.0);
  EXPECT_EQ(rig.click.current->key, 0);  // beat 4,000,001 is the second of a five-beat pattern
}

TEST(AudioClick, SwitchedOffQueuesNothingAndTheClockStands) {
  ClickRig rig;
  run(rig, 10);
  ASSERT_EQ(rig.recorder.notes().size(), 1u);
  rig.click.setOn(false);
  const double pos = rig.clock.stepPosition;
  rig.render(200);
  EXPECT_EQ(rig.recorder.notes().size(), 1u);
  EXPECT_EQ(rig.clock.stepPosition, pos);
  EXPECT_EQ(rig.engine.countActiveVoices(), 0);  // the queued off ended the first click
}

TEST(AudioClick, BrokenClockStandsStill) {
  // A step length of 0 or NaN would queue notes without end inside one block.
  for (float fps : {0.0f, std::nanf(""), -5.0f, INFINITY}) {
    ClickRig rig;
    rig.click.setOn(true);
    rig.clock.framesPerStep = fps;
    rig.click.perform(256);
    EXPECT_EQ(rig.engine.eventsInUse(), 0) << fps;
    EXPECT_EQ(rig.clock.stepPosition, 0.0) << fps;
  }
}

TEST(ClickSamples, GeneratedFilesAreShortDistinctStereoWaves) {
  TestWave w[2] = {readTestWave(clickPath(0)), readTestWave(clickPath(1))};
  double peak[2] = {0, 0}, energy[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(clickPath(i));
    ASSERT_TRUE(w[i].ok);
    EXPECT_EQ(w[i].format, 1);
    EXPECT_EQ(w[i].channels, 2);
    EXPECT_EQ(w[i].rate, 44100);
    EXPECT_EQ(w[i].bits, 16);
    EXPECT_GT(w[i].frameCount(), 441);    // at least 10 ms
    EXPECT_LT(w[i].frameCount(), 7000);   // never cut at 320 BPM (7,441 frames a note)
    for (float v : w[i].frames) {
      peak[i] = std::fmax(peak[i], std::fabs(v));
      energy[i] += static_cast<double>(v) * v;
    }
    EXPECT_GT(peak[i], 0.4);  // clearly audible
    EXPECT_LT(peak[i], 1.0);
    // It starts and ends at silence, so it cannot click by itself.
    EXPECT_LT(std::fabs(w[i].frames.front()), 0.01f);
    EXPECT_LT(std::fabs(w[i].frames.back()), 0.01f);
  }
  EXPECT_GT(peak[1], peak[0] * 1.2);      // the accent is louder
  EXPECT_GT(energy[1], energy[0] * 1.5);  // and carries more
  EXPECT_NE(w[0].frameCount(), w[1].frameCount());
}

TEST(ClickSamples, PlayOnTheBeatThroughTheEngine) {
  // The audio manager's set-up: slot 0 the plain click, slot 1 the accent. Each beat sounds its
  // sample from the (rastered) beat on, then silence until the next beat.
  TestWave w[2] = {readTestWave(clickPath(0)), readTestWave(clickPath(1))};
  ASSERT_TRUE(w[0].ok && w[1].ok);
  ClickRig rig;
  for (int i = 0; i < 2; ++i) {
    Sample& s = rig.inst.samples[i];
    s.data = w[i].frames.data();
    s.channels = 2;
    s.length = w[i].frameCount();
    s.setStartEnd(0, s.length);
  }
  rig.inst.record = true;  // read the click's output as floats
  rig.param(kClickPattern).set(0.4f);  // pattern 2: accents on beats 0 and 3
  rig.click.setOn(true);
  std::vector<float> out;
  rig.render(5 * 22050 / 256 + 1, &out);
  for (int beat = 0; beat < 5; ++beat) {
    SCOPED_TRACE(beat);
    const TestWave& s = w[beat % 3 == 0 ? 1 : 0];
    const size_t on = static_cast<size_t>(toRaster(beat * 22050LL, 64));
    for (size_t f = 0; f < static_cast<size_t>(s.frameCount()); ++f) {
      ASSERT_EQ(out[2 * (on + f)], s.frames[2 * f]) << f;
      ASSERT_EQ(out[2 * (on + f) + 1], s.frames[2 * f + 1]) << f;
    }
    const size_t next = static_cast<size_t>(toRaster((beat + 1) * 22050LL, 64));
    for (size_t f = on + static_cast<size_t>(s.frameCount()); f < next && 2 * f < out.size(); ++f)
      ASSERT_EQ(out[2 * f], 0.0f) << f;
  }
}

}  // namespace
