#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/synth/kernel/FZTableOsc.h"
#include "KernelTestKit.h"

using fenz::test::channel;
using fenz::test::KernelSlots;
using fenz::test::Records;

TEST(TableOsc, NearestSampleWithTiesToEvenAndTheEndReadingTheStart) {
  struct Case { float phase; int index; };
  const Case cases[] = {{0.0f, 0}, {0.49f, 0}, {0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {3.5f, 4},
                        {62.6f, 63}, {63.49f, 63}, {63.5f, 0}, {63.99f, 0}};
  for (const Case& c : cases) EXPECT_EQ(fzk::tableIndex(c.phase, 64), c.index) << c.phase;
}

TEST(TableOsc, InlineRoundingIsNearbyintOverEveryPhase) {
  // Every half sample and its float neighbours up to the longest level.
  for (int h = 0; h <= 2 * 32768; ++h) {
    const float x = 0.5f * static_cast<float>(h);
    for (float y : {x, std::nextafter(x, 0.0f), std::nextafter(x, 40000.0f)})
      ASSERT_EQ(fzk::roundNearestEven(y), std::nearbyint(y)) << y;
  }
}

TEST(TableOsc, WrapKeepsEveryPhaseInRange) {
  const float len = 64.0f;
  const float cases[] = {0.0f, 63.9f, 64.0f, 100.0f, 127.99f, 128.0f, 1e4f, 3.4e38f, -0.5f, -64.0f, -1e6f,
                         INFINITY, -INFINITY, NAN};
  for (float p : cases) {
    const float w = fzk::wrapPhase(p, len);
    EXPECT_GE(w, 0.0f) << p;
    EXPECT_LT(w, len) << p;
  }
  // One step past the end is exact, as a single subtraction.
  EXPECT_EQ(fzk::wrapPhase(70.25f, len), 6.25f);
  EXPECT_EQ(fzk::wrapPhase(200.5f, len), 8.5f);
  EXPECT_EQ(fzk::wrapPhase(-3.0f, len), 61.0f);
}

// An increment above the table length (a high key with pitch, bend and LFO at the top) must
// not let the phase run away and read past the level.
TEST(TableOsc, Osc1PhaseStaysInRangeWhenTheStepExceedsTheTable) {
  for (float factor : {1.0f, 1.5f, 3.7f, 40.0f, 1000.0f}) {
    std::vector<float> saw = fenz::test::sawTable(64);
    KernelSlots k(saw, std::vector<float>(64, 0.0f));
    Records rec(16);
    rec.set(fzk::kOffInc1, 64.0f * factor + 0.37f).set(fzk::kOffLevel1, 1.0f).set(fzk::kOffGain0, 1.0f);
    std::vector<float> out(16 * 16, 0.0f);
    k.run(out.data(), 16, rec.get());
    EXPECT_GE(k.phase1, 0.0f);
    EXPECT_LT(k.phase1, 64.0f) << factor;
    // Every sample is a sample of the level, never something read beyond it.
    for (float v : channel(out, 0)) {
      const float idx = (v + 1.0f) * 32.0f;
      ASSERT_EQ(idx, std::nearbyint(idx)) << "factor " << factor;
      ASSERT_GE(idx, 0.0f);
      ASSERT_LT(idx, 64.0f);
    }
  }
}

TEST(TableOsc, PulseFromTwoSawsHasTheWidthAndLevels) {
  const int len = 1024;
  for (float pw : {0.5f, 0.25f, 0.02f, 0.98f}) {
    KernelSlots k(fenz::test::sawTable(len), std::vector<float>(64, 0.0f));
    k.osc1Vars[1] = 1.0f;
    const int passes = len / 8;  // one cycle at one sample per step
    Records rec(passes);
    rec.set(fzk::kOffInc1, 1.0f).set(fzk::kOffPulseOffset, pw * len).set(fzk::kOffPulseDc, 2.0f * pw - 1.0f);
    rec.set(fzk::kOffLevel1, 1.0f).set(fzk::kOffGain0, 1.0f);
    std::vector<float> out(static_cast<size_t>(passes) * 16, 0.0f);
    k.run(out.data(), passes, rec.get());
    int high = 0;
    for (float v : channel(out, 0)) {
      ASSERT_NEAR(std::fabs(v), 1.0f, 2.0f / len) << "pw " << pw;  // offsets between samples round
      if (v > 0.0f) ++high;
    }
    EXPECT_NEAR(static_cast<double>(high) / len, pw, 1.5 / len) << "pw " << pw;
  }
}

TEST(TableOsc, LargeFmKeepsOsc2InRange) {
  KernelSlots k(std::vector<float>(64, 1.0f), fenz::test::sineTable(256));
  Records rec(64);
  // Oscillator 1 outputs +1 constantly; the FM moves oscillator 2 by 3.3 tables per sample.
  rec.set(fzk::kOffInc1, 0.0f).set(fzk::kOffInc2, 3.0f).set(fzk::kOffFm, 256.0f * 3.3f);
  rec.set(fzk::kOffLevel2, 1.0f).set(fzk::kOffGain0, 1.0f);
  std::vector<float> out(64 * 16, 0.0f);
  for (int block = 0; block < 4; ++block) {
    k.run(out.data(), 64, rec.get());
    EXPECT_GE(k.phase2, 0.0f);
    EXPECT_LT(k.phase2, 256.0f);
  }
  // Negative deviations wrap the other way.
  k.table1.assign(64, -1.0f);
  k.run(out.data(), 64, rec.get());
  EXPECT_GE(k.phase2, 0.0f);
  EXPECT_LT(k.phase2, 256.0f);
}

TEST(TableOsc, NoPassesLeaveEverythingAsItWas) {
  KernelSlots k(fenz::test::sawTable(64), fenz::test::sineTable(64));
  k.phase1 = 12.5f;
  k.phase2 = 40.25f;
  k.seed = 1234;
  for (int i = 0; i < 8; ++i) k.memories[i] = 0.1f * static_cast<float>(i);
  k.filterVars[1] = 0.0f;
  Records rec(1);
  rec.set(fzk::kOffInc1, 3.0f).set(fzk::kOffLevel1, 1.0f).set(fzk::kOffGain0, 1.0f);
  std::vector<float> out(16, 0.25f);
  for (int passes : {0, -3}) {
    k.run(out.data(), passes, rec.get());
    EXPECT_EQ(k.phase1, 12.5f);
    EXPECT_EQ(k.phase2, 40.25f);
    EXPECT_EQ(k.seed, 1234);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(k.memories[i], 0.1f * static_cast<float>(i));
    for (float v : out) EXPECT_EQ(v, 0.25f);
  }
}
