#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/synth/kernel/FZLadder.h"
#include "engine/synth/voice/FZSynthTables.h"
#include "KernelTestKit.h"

using fenz::test::channel;
using fenz::test::KernelSlots;
using fenz::test::Records;
using fenz::test::rms;

namespace {

// Runs a constant mix value through one mode for n passes; returns the last output.
float settle(fzk::LadderState& s, int mode, float in, float g, float r, int passes) {
  float gr[16], m[8], f[8] = {};
  for (int i = 0; i < 8; ++i) {
    gr[2 * i] = g;
    gr[2 * i + 1] = r;
    m[i] = in;
  }
  for (int p = 0; p < passes; ++p) fzk::ladderPass(s, mode, gr, m, f);
  return f[7];
}

// Cutoff index for a frequency at 44.1 kHz: f = sr (150^c - 1) / 298.
int cutoffIndex(double hz) {
  const double c = std::log(1.0 + 298.0 * hz / 44100.0) / std::log(150.0);
  return static_cast<int>(c * 100000.0);
}

// RMS of a sine of `hz` rendered through the kernel in one mode, after the filter settled.
double sineThrough(int mode, double hz, float g, float r, float level = 0.3f) {
  const int len = 2048;
  KernelSlots k(fenz::test::sineTable(len), std::vector<float>(64, 0.0f));
  k.filterVars[1] = static_cast<float>(mode);
  const int passes = 1024;
  Records rec(passes);
  rec.set(fzk::kOffInc1, static_cast<float>(hz * len / 44100.0)).set(fzk::kOffLevel1, level);
  rec.set(fzk::kOffGain0, 1.0f).set(fzk::kOffGain1, 1.0f).filter(g, r);
  std::vector<float> out(static_cast<size_t>(passes) * 16, 0.0f);
  k.run(out.data(), passes, rec.get());
  return rms(channel(out, 0), 4096);
}

}  // namespace

TEST(LadderFilter, LowPassWithFullCoefficientSettlesAtTheSaturatedInput) {
  fzk::LadderState s;
  const float y = settle(s, fzk::kModeLP4, 0.5f, 1.0f, 0.0f, 8);
  EXPECT_FLOAT_EQ(y, fzk::saturate(0.5f));
  EXPECT_NEAR(y, 0.479f, 0.0005f);
}

TEST(LadderFilter, HighAndBandPassModesRejectAConstantInput) {
  for (int mode : {fzk::kModeHP4, fzk::kModeHP2, fzk::kModeBP4, fzk::kModeBP2}) {
    fzk::LadderState s;
    const float y = settle(s, mode, 0.5f, 0.1f, 0.0f, 2000);
    EXPECT_NEAR(y, 0.0f, 1e-4f) << "mode " << mode;
  }
}

TEST(LadderFilter, OffPassesTheMixAndKeepsTheMemories) {
  fzk::LadderState s;
  settle(s, fzk::kModeLP4, 0.3f, 0.2f, 0.1f, 3);
  const fzk::LadderState kept = s;
  float gr[16] = {}, m[8], f[8];
  for (int i = 0; i < 8; ++i) m[i] = 0.1f * static_cast<float>(i) - 0.35f;
  fzk::ladderPass(s, fzk::kModeOff, gr, m, f);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(f[i], m[i]);
  EXPECT_EQ(std::memcmp(&s, &kept, sizeof s), 0);

  // Switching back resumes from the kept memories, exactly as if "OFF" had never run.
  fzk::LadderState resumed = kept;
  EXPECT_EQ(settle(s, fzk::kModeLP4, 0.3f, 0.2f, 0.1f, 1), settle(resumed, fzk::kModeLP4, 0.3f, 0.2f, 0.1f, 1));
}

TEST(LadderFilter, LPv1HasNoInputGain) {
  // On the first sample there is no feedback yet (y4 = 0), so the stored input shows the input
  // gain alone: 1 + r in the ordinary modes, none in "LPv1".
  const float r = 0.2f;
  float gr[16], m[8] = {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f}, f[8];
  for (int i = 0; i < 8; ++i) {
    gr[2 * i] = 1.0f;
    gr[2 * i + 1] = r;
  }
  fzk::LadderState a, b;
  fzk::ladderTick(a, m[0], 1.0f, r, true);
  EXPECT_FLOAT_EQ(a.xPrev, fzk::saturate(0.1f + 0.1f * r));
  fzk::ladderPass(b, fzk::kModeLPv1, gr, m, f);
  fzk::LadderState c;
  fzk::ladderTick(c, m[0], 1.0f, r, false);
  EXPECT_FLOAT_EQ(c.xPrev, fzk::saturate(0.1f));
  EXPECT_FLOAT_EQ(f[0], c.y4);
}

TEST(LadderFilter, ModesShapeRenderedSines) {
  const int ci = cutoffIndex(1000.0);
  const float g = fzsynth::cfEntry(ci);
  const double low = 100.0, mid = 1000.0, high = 8000.0;

  const double lp4Low = sineThrough(fzk::kModeLP4, low, g, 0.0f), lp4High = sineThrough(fzk::kModeLP4, high, g, 0.0f);
  const double lp2Low = sineThrough(fzk::kModeLP2, low, g, 0.0f), lp2High = sineThrough(fzk::kModeLP2, high, g, 0.0f);
  EXPECT_LT(lp4High, 0.02 * lp4Low);
  EXPECT_LT(lp2High, 0.1 * lp2Low);
  EXPECT_LT(lp4High / lp4Low, lp2High / lp2Low);  // four poles roll off faster than two
  EXPECT_GT(lp4Low, 0.18);                          // the pass band is not lost (input rms 0.21)

  const double hp4Low = sineThrough(fzk::kModeHP4, low, g, 0.0f), hp4High = sineThrough(fzk::kModeHP4, high, g, 0.0f);
  const double hp2Low = sineThrough(fzk::kModeHP2, low, g, 0.0f), hp2High = sineThrough(fzk::kModeHP2, high, g, 0.0f);
  EXPECT_LT(hp4Low, 0.02 * hp4High);
  EXPECT_LT(hp2Low, 0.1 * hp2High);
  EXPECT_GT(hp4High, 0.15);

  for (int mode : {fzk::kModeBP4, fzk::kModeBP2}) {
    const double b0 = sineThrough(mode, low, g, 0.0f), b1 = sineThrough(mode, mid, g, 0.0f),
                 b2 = sineThrough(mode, high, g, 0.0f);
    EXPECT_GT(b1, 2.0 * b0) << "mode " << mode;
    EXPECT_GT(b1, 2.0 * b2) << "mode " << mode;
  }

  const float gOld = fzsynth::cfOldEntry(cutoffIndex(300.0));
  EXPECT_LT(sineThrough(fzk::kModeLPv1, high, gOld, 0.0f), 0.05 * sineThrough(fzk::kModeLPv1, low / 2, gOld, 0.0f));
}

TEST(LadderFilter, ResonanceRaisesTheCutoffAndOffIsExact) {
  const int ci = cutoffIndex(1000.0);
  const float g = fzsynth::cfEntry(ci);
  // Feedback as the voice computes it: resTable x k / 4 with k = 4.15 x resonance.
  const float r = fzsynth::resEntry(ci) * (4.15f * 0.8f) / 4.0f;
  EXPECT_GT(sineThrough(fzk::kModeLP4, 1000.0, g, r, 0.05f), 1.5 * sineThrough(fzk::kModeLP4, 1000.0, g, 0.0f, 0.05f));

  // "OFF" leaves the sine as the oscillator made it.
  const double off = sineThrough(fzk::kModeOff, 440.0, g, r);
  EXPECT_NEAR(off, 0.3 / std::sqrt(2.0), 0.002);
}
