// Distortion, chorus and soft clipping, each measured on its own through the master chain with
// the other effects neutral.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/synth/master/MasterTestKit.h"

namespace {

using namespace fzmaster;
using fenz::test::MasterRig;
using fenz::test::Stereo;
using fenz::test::storeWithChorusWave;

// One stereo block of 8 frames holding x in every sample.
std::vector<float> blockOf(float x) { return std::vector<float>(16, x); }

TEST(Distortion, DriveAndBlend) {
  struct Case { float drive, dryWet, in, out; };
  const Case cases[] = {
      {0.0f, 0.0f, 0.3f, 0.3f},       // both at 0: the signal passes unchanged
      {0.0f, 0.0f, -0.7f, -0.7f},
      {0.0f, 1.0f, 0.3f, 0.0f},       // all wet and no drive: silence
      {1.0f, 1.0f, 0.01f, 0.4f},      // 0.01 driven ×100 clips at +0.4
      {1.0f, 1.0f, -0.01f, -0.2f},    // and at -0.2 below
      {1.0f, 1.0f, 0.001f, 0.1f},     // under the clip the drive is ×100
      {1.0f, 0.5f, 0.01f, 0.3075f},   // half wet: 0.75 dry + 0.75 wet
      {0.5f, 1.0f, 0.002f, 0.1f},     // drive 0.5 is ×50
  };
  for (const Case& c : cases) {
    MasterRig rig;
    rig.set(kDistortionDrive, c.drive);
    rig.set(kDistortionDryWet, c.dryWet);
    std::vector<float> buf = blockOf(c.in);
    rig.master->distortion.calc(buf.data(), 8, 10);
    for (float y : buf) EXPECT_NEAR(y, c.out, 1e-6f) << c.drive << " " << c.dryWet << " " << c.in;
  }
}

TEST(Clip, SoftCurveAndNonFiniteValues) {
  struct Case { float in, out; };
  const Case cases[] = {{1.0f, 0.8333333f}, {3.0f, -1.5f},        {-1.0f, -0.8333333f}, {0.5f, 0.47916667f},
                        {0.0f, 0.0f},       {std::nanf(""), 0.0f}, {INFINITY, 0.0f},     {-INFINITY, 0.0f},
                        {1e30f, 0.0f}};  // x³ overflows
  for (const Case& c : cases) {
    MasterRig rig;
    std::vector<float> buf = blockOf(c.in);
    rig.master->clip.calc(buf.data(), 8, 10);
    for (float y : buf) EXPECT_NEAR(y, c.out, 1e-6f) << c.in;
  }
}

TEST(MasterChain, OnlyWholeBlocksAreProcessed) {
  MasterRig rig;
  rig.set(kDistortionDryWet, 1.0f);  // silences what it processes
  std::vector<float> buf(2 * 16, 0.5f);
  rig.master->calc(buf.data(), 12, 10);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(buf[static_cast<size_t>(i)], 0.0f) << i;
  for (int i = 16; i < 32; ++i) EXPECT_EQ(buf[static_cast<size_t>(i)], 0.5f) << i;
  std::vector<float> small(16, 0.5f);
  rig.master->calc(small.data(), 7, 10);
  for (float y : small) EXPECT_EQ(y, 0.5f);
}

TEST(MasterChain, DistortionChorusDelayThenClip) {
  // 0.01 driven fully wet clips to 0.4; the chorus (LFO at 0) gives 0.75 × 0.4 until the
  // delayed signal arrives after 156.555 frames, then 0.75 × 0.8; the delay at mix 0 passes; the
  // soft clip comes last. Any other order gives other numbers.
  MasterRig rig;
  rig.set(kDistortionDrive, 1.0f);
  rig.set(kDistortionDryWet, 1.0f);
  rig.set(kChorusDepth, 1.0f);
  Stereo in(512);
  for (size_t t = 0; t < in.size(); ++t) in.l[t] = in.r[t] = 0.01f;
  const Stereo out = rig.process(in);
  auto clip = [](float x) { return x - x * x * x / 6.0f; };
  EXPECT_NEAR(out.l[10], clip(0.3f), 1e-6f);
  EXPECT_NEAR(out.r[150], clip(0.3f), 1e-6f);
  EXPECT_NEAR(out.l[300], clip(0.6f), 1e-6f);
  EXPECT_NEAR(out.r[500], clip(0.6f), 1e-6f);
}

// An impulse on both sides at frame 0.
Stereo impulse(size_t frames) {
  Stereo s(frames);
  s.l[0] = s.r[0] = 1.0f;
  return s;
}

TEST(Chorus, DepthZeroReturnsTheInputExactly) {
  MasterRig rig(storeWithChorusWave([](int i) { return std::sin(static_cast<float>(i) * 0.001f); }));
  rig.set(kChorusSpeed, 0.8f);
  Stereo in(2048);
  for (size_t t = 0; t < in.size(); ++t) {
    in.l[t] = 0.3f * std::sin(0.05f * static_cast<float>(t));
    in.r[t] = 0.2f * std::cos(0.031f * static_cast<float>(t));
  }
  const Stereo out = rig.process(rig.master->chorus, in);
  EXPECT_EQ(out.l, in.l);
  EXPECT_EQ(out.r, in.r);
}

TEST(Chorus, CentreDelayAndWetMix) {
  // With the LFO at 0 the delay is the centre, 44,100 × 0.00355 = 156.555 frames: an impulse
  // comes back split between frames 156 and 157, and wet = 0.75 × (input + delayed).
  struct Case { float depth, direct, share; };
  const Case cases[] = {{1.0f, 0.75f, 1.0f}, {0.05f, 0.75f, 1.0f}, {0.025f, 0.875f, 0.5f}};
  for (const Case& c : cases) {
    MasterRig rig;
    rig.set(kChorusDepth, c.depth);
    const Stereo out = rig.process(rig.master->chorus, impulse(512));
    for (const auto* side : {&out.l, &out.r}) {
      const std::vector<float>& y = *side;
      EXPECT_NEAR(y[0], c.direct, 1e-6f) << c.depth;
      EXPECT_NEAR(y[156], c.share * 0.75f * (1.0f - 0.555f), 1e-4f) << c.depth;
      EXPECT_NEAR(y[157], c.share * 0.75f * 0.555f, 1e-4f) << c.depth;
      for (size_t t = 1; t < y.size(); ++t)
        if (t != 156 && t != 157) {
          EXPECT_EQ(y[t], 0.0f) << c.depth << " frame " << t;
        }
    }
  }
}

// The delay each side read at each frame, recovered from a ramp input: wet = 0.75 (x + y) with
// y = x(t - delay), and x(t) = t × slope.
std::vector<float> measuredDelay(const std::vector<float>& in, const std::vector<float>& out, float slope) {
  std::vector<float> d(in.size());
  for (size_t t = 0; t < in.size(); ++t) d[t] = (in[t] - (out[t] / 0.75f - in[t])) / slope;
  return d;
}

TEST(Chorus, SweepDepthSpeedAndTheRightSideHalfACycleBehind) {
  // A square LFO: 0 in the first half of the table, 1 in the second. At full depth the delay is
  // the centre (156.555) or the centre plus 44,100 × 0.00185 = 81.585 frames.
  MasterRig rig(storeWithChorusWave([](int i) { return i < FZSubTabLength[0] / 2 ? 0.0f : 1.0f; }));
  rig.set(kChorusDepth, 1.0f);
  rig.set(kChorusSpeed, 1.0f);  // 0.1 + 20 Hz: half a cycle is 44,100 / 20.1 / 2 = 1,097 frames
  const float slope = 1e-4f;
  Stereo in(2600);
  for (size_t t = 0; t < in.size(); ++t) in.l[t] = in.r[t] = static_cast<float>(t) * slope;
  const Stereo out = rig.process(rig.master->chorus, in);
  const std::vector<float> dl = measuredDelay(in.l, out.l, slope);
  const std::vector<float> dr = measuredDelay(in.r, out.r, slope);
  const float centre = 156.555f, deep = 156.555f + 81.585f;
  for (size_t t : {300u, 700u, 1090u}) {
    EXPECT_NEAR(dl[t], centre, 0.02f) << t;
    EXPECT_NEAR(dr[t], deep, 0.02f) << t;
  }
  for (size_t t : {1105u, 1600u, 2190u}) {
    EXPECT_NEAR(dl[t], deep, 0.02f) << t;
    EXPECT_NEAR(dr[t], centre, 0.02f) << t;
  }
  EXPECT_NEAR(dl[2210], centre, 0.02f);  // a whole cycle: back to the first half

  // Speed 0 is 0.1 Hz: after 2,600 frames the left side has not left the first half.
  MasterRig slow(storeWithChorusWave([](int i) { return i < FZSubTabLength[0] / 2 ? 0.0f : 1.0f; }));
  slow.set(kChorusDepth, 1.0f);
  const Stereo outSlow = slow.process(slow.master->chorus, in);
  const std::vector<float> ds = measuredDelay(in.l, outSlow.l, slope);
  EXPECT_NEAR(ds[2590], centre, 0.02f);
}

TEST(Chorus, WaveValuesBeyondOneStayInsideTheLine) {
  // Any table of the right length may serve as the chorus wave; a wave far outside ±1 must not
  // read outside the 441-frame lines (the sanitizer build checks the reads).
  for (float v : {40.0f, -40.0f}) {
    MasterRig rig(storeWithChorusWave([v](int) { return v; }));
    rig.set(kChorusDepth, 1.0f);
    const Stereo out = rig.process(rig.master->chorus, impulse(1024));
    for (float y : out.l) EXPECT_TRUE(std::isfinite(y));
  }
}

}  // namespace
