// The delay: its lengths free and synced to the clock, feedback and cross feedback, the hi-cut on
// the delayed signal, and a feedback path that runs away.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/synth/master/MasterTestKit.h"

namespace {

using namespace fzmaster;
using fenz::test::firstAbove;
using fenz::test::MasterEngineRig;
using fenz::test::MasterRig;
using fenz::test::Stereo;

// The delay rig: mix 1 (all wet), no feedback, the rest as a test sets it.
struct DelayRig : MasterRig {
  DelayRig() { set(kDelayMix, 1.0f); }
  Delay& delay() { return master->delay; }
  Stereo run(const Stereo& in) { return process(master->delay, in); }
  // Reads the lengths the next block uses.
  void settle() {
    std::vector<float> quiet(16, 0.0f);
    master->delay.calc(quiet.data(), 8, 10);
  }
};

Stereo impulseAt(size_t frames, size_t at, bool left = true, bool right = true) {
  Stereo s(frames);
  if (left) s.l[at] = 1.0f;
  if (right) s.r[at] = 1.0f;
  return s;
}

double sum(const std::vector<float>& v, size_t from, size_t to) {
  double s = 0.0;
  for (size_t i = from; i < to && i < v.size(); ++i) s += v[i];
  return s;
}

TEST(Delay, FreeLengths) {
  // (int)((2R - 2) × v²) + 1 frames: 1 frame up to 88,199 at 44,100 Hz.
  struct Case { float value; int frames; };
  const Case cases[] = {{0.0f, 1}, {1.0f, 88199}, {0.5f, 22050}, {0.1f, 882}, {0.15f, 1985}};
  for (const Case& c : cases) {
    DelayRig rig;
    rig.set(kDelayLeft, c.value);
    rig.set(kDelayRight, c.value);
    rig.settle();
    EXPECT_EQ(rig.delay().left.delay, c.frames) << c.value;
    EXPECT_EQ(rig.delay().right.delay, c.frames) << c.value;
  }
}

TEST(Delay, LongestFreeDelayEchoesAt88199Frames) {
  DelayRig rig;
  rig.set(kDelayLeft, 1.0f);
  rig.set(kDelayRight, 0.0f);
  const Stereo out = rig.run(impulseAt(88199 + 64, 0));
  EXPECT_EQ(firstAbove(out.l, 1e-6f), 88199);
  EXPECT_EQ(firstAbove(out.r, 1e-6f), 1);
}

TEST(Delay, SyncedLengthsFollowTheClock) {
  struct Case { float bpm; int beatIndex; float leftSync, rightSync, decouple; int left, right; };
  const Case cases[] = {
      // 120 BPM, one step a beat: 22,050 frames a step; step factor 1 is half of it.
      {120.0f, 0, 7.0f / 13.0f, 7.0f / 13.0f, 0.0f, 11025, 11025},
      {120.0f, 0, 0.0f, 1.0f, 0.0f, 1378, 22050},           // 0.125 and 2
      {120.0f, 0, 4.0f / 13.0f, 3.0f / 13.0f, 0.0f, 5512, 3675},  // 0.5 and 1/3
      // Decouple: 0.5 × 4,410 frames on the left, twice that on the right.
      {120.0f, 0, 7.0f / 13.0f, 7.0f / 13.0f, 0.5f, 11025 + 2205, 11025 + 4410},
      // The longest: 40 BPM in quarter steps (factor 0.5), step factor 2, full decouple, 3.2 s.
      {40.0f, 4, 1.0f, 1.0f, 1.0f, 132300 + 4410, 132300 + 8820},
  };
  for (const Case& c : cases) {
    DelayRig rig;
    rig.clock.bpm = c.bpm;
    rig.clock.beatIndex = c.beatIndex;
    rig.clock.updateFramesPerStep();
    rig.set(kDelaySync, 1.0f);
    rig.set(kDelayLeftSync, c.leftSync);
    rig.set(kDelayRightSync, c.rightSync);
    rig.set(kDelayDecouple, c.decouple);
    rig.settle();
    EXPECT_EQ(rig.delay().left.delay, c.left) << c.bpm << " " << c.leftSync;
    EXPECT_EQ(rig.delay().right.delay, c.right) << c.bpm << " " << c.rightSync;
  }
}

TEST(Delay, SyncedEchoAt120Bpm) {
  DelayRig rig;
  rig.set(kDelaySync, 1.0f);
  rig.set(kDelayLeftSync, 7.0f / 13.0f);  // "1"
  rig.set(kDelayRightSync, 7.0f / 13.0f);
  const Stereo out = rig.run(impulseAt(11025 + 64, 0));
  EXPECT_EQ(firstAbove(out.l, 1e-6f), 11025);
  EXPECT_EQ(firstAbove(out.r, 1e-6f), 11025);
}

TEST(Delay, DamagedValuesAndClockStayInsideTheLines) {
  // Values outside 0..1 and a broken clock must neither trip the length check nor index outside
  // the sync table.
  struct Case { float left, sync, leftSync, fps, decouple; };
  const float nan = std::nanf("");
  const Case cases[] = {{5.0f, 0.0f, 0.0f, 22050.0f, 0.0f},  {-3.0f, 0.0f, 0.0f, 22050.0f, 0.0f},
                        {nan, 0.0f, 0.0f, 22050.0f, 0.0f},   {0.5f, 1.0f, 9.0f, 22050.0f, 40.0f},
                        {0.5f, 1.0f, -9.0f, 22050.0f, -1.0f}, {0.5f, 1.0f, nan, 22050.0f, nan},
                        {0.5f, 1.0f, 1.0f, INFINITY, 1.0f},   {0.5f, 1.0f, 1.0f, nan, 0.0f},
                        {0.5f, 1.0f, 1.0f, 0.0f, 0.0f},       {0.5f, 1.0f, 1.0f, -5e9f, 0.0f},
                        {0.5f, 1.0f, 1.0f, 3e9f, 1.0f}};
  for (const Case& c : cases) {
    DelayRig rig;
    rig.set(kDelayLeft, c.left);
    rig.set(kDelaySync, c.sync);
    rig.set(kDelayLeftSync, c.leftSync);
    rig.set(kDelayRightSync, c.leftSync);
    rig.set(kDelayDecouple, c.decouple);
    rig.clock.framesPerStep = c.fps;
    rig.settle();
    const Delay& d = rig.delay();
    EXPECT_GE(d.left.delay, 1);
    EXPECT_LT(d.left.delay, d.left.length);
    EXPECT_GE(d.right.delay, 1);
    EXPECT_LT(d.right.delay, d.right.length);
  }
}

TEST(Delay, MixZeroPassesTheInputWhileTheLinesFill) {
  DelayRig rig;
  rig.set(kDelayMix, 0.0f);
  rig.set(kDelayLeft, 0.1f);  // 882 frames
  rig.set(kDelayRight, 0.1f);
  Stereo in(512);
  for (size_t t = 0; t < in.size(); ++t) in.l[t] = in.r[t] = 0.001f * static_cast<float>(t % 97);
  const Stereo out = rig.run(in);
  EXPECT_EQ(out.l, in.l);
  EXPECT_EQ(out.r, in.r);
  // What went in comes back once the mix is opened: the first 370 frames are still to be heard.
  rig.set(kDelayMix, 1.0f);
  const Stereo later = rig.run(Stereo(512));
  EXPECT_EQ(firstAbove(later.l, 1e-6f), 882 - 512 + 1);  // the first nonzero input sample, frame 1
}

TEST(Delay, FeedbackAndCrossFeedbackRepeatTheEchoes) {
  // Echo clusters 1,000 frames apart on the left and 1,500 on the right (synced, 2,000 frames a
  // step). The hi-cut passes DC with gain 1, so each cluster sums to the echo's gain.
  struct Case { float feedback, xFeedback; double l1, l2, l3, r1, r2; };
  const Case cases[] = {
      {0.5f, 0.0f, 1.0, 0.25, 0.0625, 0.0, 0.0},   // feedback gain 0.5² on the same side only
      {0.0f, 0.5f, 1.0, 0.0, 0.0625, 0.25, 0.0},  // cross: left → right at 2,500, → left at 3,500
  };
  for (const Case& c : cases) {
    DelayRig rig;
    rig.clock.framesPerStep = 2000.0f;
    rig.set(kDelaySync, 1.0f);
    rig.set(kDelayLeftSync, 7.0f / 13.0f);    // 1: 1,000 frames
    rig.set(kDelayRightSync, 10.0f / 13.0f);  // 1.5: 1,500 frames
    rig.set(kDelayFeedback, c.feedback);
    rig.set(kDelayXFeedback, c.xFeedback);
    const Stereo out = rig.run(impulseAt(4096, 0, true, false));
    SCOPED_TRACE(c.feedback);
    EXPECT_NEAR(sum(out.l, 1000, 1400), c.l1, 1e-4);
    EXPECT_NEAR(sum(out.l, 2000, 2400), c.l2, 1e-4);
    EXPECT_NEAR(sum(out.l, 3000, 3400) + sum(out.l, 3500, 3900), c.l3, 1e-4);
    EXPECT_NEAR(sum(out.r, 1000, 2000), 0.0, 1e-9);  // no right input, no right echo of its own
    EXPECT_NEAR(sum(out.r, 2500, 2900), c.r1, 1e-4);
    EXPECT_NEAR(sum(out.r, 3000, 3400), c.r2, 1e-4);
  }
}

// The steady gain of a sine through the one-frame delay's hi-cut.
float hiCutGain(float hiCut, float freq) {
  DelayRig rig;
  rig.set(kDelayHiCut, hiCut);
  Stereo in(8192);
  for (size_t t = 0; t < in.size(); ++t)
    in.l[t] = in.r[t] = std::sin(2.0f * 3.14159265f * freq * static_cast<float>(t) / 44100.0f);
  const Stereo out = rig.run(in);
  double pi = 0.0, po = 0.0;
  for (size_t t = 4096; t < in.size(); ++t) {
    pi += static_cast<double>(in.l[t]) * in.l[t];
    po += static_cast<double>(out.l[t]) * out.l[t];
  }
  return static_cast<float>(std::sqrt(po / pi));
}

TEST(Delay, HiCutShapesTheDelayedSignal) {
  // Cutoff about 20 kHz at 0 and 100 Hz at 1: at 1 kHz a first-order low-pass at 100 Hz is down
  // to about a tenth.
  EXPECT_GT(hiCutGain(0.0f, 1000.0f), 0.99f);
  EXPECT_NEAR(hiCutGain(1.0f, 1000.0f), 0.1f, 0.01f);
  EXPECT_NEAR(hiCutGain(1.0f, 100.0f), 0.707f, 0.02f);
  // DC passes whatever the setting; the half sample rate never does.
  for (float h : {0.0f, 0.5f, 1.0f}) {
    DelayRig rig;
    rig.set(kDelayHiCut, h);
    Stereo dc(40000);
    Stereo nyquist(4096);
    for (size_t t = 0; t < dc.size(); ++t) dc.l[t] = dc.r[t] = 0.5f;
    for (size_t t = 0; t < nyquist.size(); ++t) nyquist.l[t] = nyquist.r[t] = (t % 2) ? -0.5f : 0.5f;
    EXPECT_NEAR(rig.run(dc).l.back(), 0.5f, 1e-4f) << h;
    DelayRig rig2;
    rig2.set(kDelayHiCut, h);
    EXPECT_NEAR(rig2.run(nyquist).l.back(), 0.0f, 1e-4f) << h;
  }
}

TEST(Delay, NonFiniteInputStaysOutOfTheLines) {
  DelayRig rig;
  rig.set(kDelayLeft, 0.1f);  // 882 frames
  rig.set(kDelayRight, 0.1f);
  rig.set(kDelayFeedback, 0.5f);
  Stereo in = impulseAt(2048, 100);
  in.l[0] = std::nanf("");
  in.r[0] = INFINITY;
  const Stereo out = rig.run(in);
  EXPECT_EQ(rig.delay().clears, 0u);  // only the input was bad: nothing to clear
  EXPECT_EQ(firstAbove(out.l, 1e-6f, 1), 982);
  EXPECT_EQ(firstAbove(out.r, 1e-6f, 1), 982);
  for (size_t t = 1; t < out.size(); ++t) ASSERT_TRUE(std::isfinite(out.l[t]) && std::isfinite(out.r[t])) << t;
}

// A signal of sine for the first second, silence, then a burst at 1.5 s.
Stereo runawayFixture() {
  Stereo s(44100 * 2);
  for (size_t t = 0; t < 44100; ++t) s.l[t] = s.r[t] = 0.3f * std::sin(0.07f * static_cast<float>(t));
  for (size_t t = 66150; t < 66150 + 2048; ++t) s.l[t] = s.r[t] = 0.5f * std::sin(0.11f * static_cast<float>(t));
  return s;
}

void setDelay(AudioParamGroup& g, float feedback, float xFeedback, float mix) {
  g.param(kDelayLeft).set(0.01f);   // 9 frames
  g.param(kDelayRight).set(0.012f); // 13 frames
  g.param(kDelayFeedback).set(feedback);
  g.param(kDelayXFeedback).set(xFeedback);
  g.param(kDelayMix).set(mix);
}

bool linesFinite(const Delay& d) {
  for (const Delay::Line* line : {&d.left, &d.right})
    for (size_t i = 0; i < line->buffer.size(); ++i)
      if (!std::isfinite(line->buffer[i])) return false;
  return true;
}

TEST(Delay, RunawayFeedbackStaysFiniteAndTheInstrumentSoundsAgain) {
  const Stereo signal = runawayFixture();
  MasterEngineRig rig(&signal);
  AudioParamGroup& g = rig.synth.masterGroup();
  setDelay(g, 1.0f, 1.0f, 0.4f);  // loop gain 2: the lines grow without bound
  rig.play();
  const Stereo first = rig.render(44032);
  const Delay& delay = rig.synth.fzMaster->delay;
  EXPECT_GT(delay.clears, 0u);  // the lines did run away and were emptied
  EXPECT_TRUE(linesFinite(delay));

  // The delay turned off and the mix at 0: the dry signal is heard (through the soft clip), not
  // silence.
  setDelay(g, 0.0f, 0.0f, 0.0f);
  const Stereo dry = rig.render(512);
  for (size_t t = 0; t < dry.size(); ++t) {
    const float x = signal.l[44032 + t];
    ASSERT_NEAR(dry.l[t], x - x * x * x / 6.0f, 1.5f / 32767.0f) << t;
  }

  // Turned down to a sane setting, the burst at 1.5 s sounds exactly as on a fresh instrument.
  setDelay(g, 0.5f, 0.25f, 0.4f);
  const Stereo rest = rig.render(88064 - 44032 - 512);
  EXPECT_TRUE(linesFinite(delay));

  MasterEngineRig fresh(&signal);
  AudioParamGroup& fg = fresh.synth.masterGroup();
  setDelay(fg, 0.0f, 0.0f, 0.0f);
  fresh.play();
  fresh.render(44032 + 512);
  setDelay(fg, 0.5f, 0.25f, 0.4f);
  const Stereo expected = fresh.render(88064 - 44032 - 512);
  const size_t burst = 66150 - 44032 - 512;
  EXPECT_GT(firstAbove(rest.l, 0.05f, burst), 0);
  for (size_t t = burst; t < rest.size(); ++t) {
    ASSERT_NEAR(rest.l[t], expected.l[t], 1.5f / 32767.0f) << t;
    ASSERT_NEAR(rest.r[t], expected.r[t], 1.5f / 32767.0f) << t;
  }
}

}  // namespace
