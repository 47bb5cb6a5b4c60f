// LFO rate, wave choice and shapes, fade-in, sync and the held random values.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "common/RenderThread.h"
#include "engine/synth/BlockTestKit.h"
#include "engine/synth/blocks/LFO.h"
#include "engine/synth/waves/WaveTable.h"

namespace {

using fenz::test::kControlRate256;
using fenz::test::kControlRate64;
using fenz::test::loadGeneratedStore;
using fenz::test::makePatternStore;
using fenz::test::patternValue;

constexpr double kPi = 3.14159265358979323846;
constexpr float kSin = 0.0f, kSaw = 0.25f, kSqr = 0.5f, kTri = 0.75f, kRand = 1.0f;

struct LfoRig {
  explicit LfoRig(std::unique_ptr<WaveStore> s) : store(std::move(s)) {}
  std::unique_ptr<WaveStore> store;
  WaveTable table{store.get(), 1, FZSubTabLength};
  LFO lfo{&table};
};

TEST(LFO, ConstructionSelectsTheSine) {
  LfoRig rig(makePatternStore());
  EXPECT_EQ(rig.table.getWaveIdx(), 3);
  EXPECT_EQ(rig.lfo.tableLength, 32768);
  EXPECT_EQ(rig.lfo.output, 0.0f);
}

TEST(LFO, EachChoiceReadsItsWaveFile) {
  struct Case {
    float wave;
    int file;
  };
  const Case cases[] = {{kSin, 3}, {kSaw, 0}, {kSqr, 1}, {kTri, 2}, {0.19f, 3}, {0.2f, 0}, {-1.0f, 3}};
  for (const Case& c : cases) {
    LfoRig rig(makePatternStore());
    rig.lfo.init(kControlRate64, 0.3f, c.wave, 0.0f, 0.0f);
    EXPECT_FALSE(rig.lfo.random);
    rig.lfo.calcOff();
    EXPECT_EQ(rig.lfo.output, patternValue(c.file, 0)) << c.wave;
  }
}

// 40 × freq² Hz: frequency 0.5 at 689.0625 steps per second is a period of 68.9 steps.
TEST(LFO, RateAndFadeIn) {
  LfoRig rig(makePatternStore());
  rig.lfo.init(kControlRate64, 0.5f, kSin, 0.25f, 0.0f);
  EXPECT_FLOAT_EQ(rig.lfo.period, 68.90625f);
  EXPECT_FLOAT_EQ(rig.lfo.phaseInc, 32768.0f / 68.90625f);
  // Delay 0.25 fades in over 4 × 0.25 s = 689 steps.
  EXPECT_FLOAT_EQ(rig.lfo.delayInc, 1.0f / 689.0f);
  EXPECT_EQ(rig.lfo.delayGain, 0.0f);
  const float full = patternValue(3, 0);
  rig.lfo.calcOff();
  EXPECT_FLOAT_EQ(rig.lfo.output, full / 689.0f);
  for (int i = 1; i < 345; ++i) rig.lfo.calcOff();
  EXPECT_NEAR(rig.lfo.output, full * 345.0f / 689.0f, 1e-3f);
  for (int i = 345; i < 688; ++i) rig.lfo.calcOff();
  EXPECT_LT(rig.lfo.delayGain, 1.0f);
  for (int i = 688; i < 700; ++i) rig.lfo.calcOff();
  EXPECT_GE(rig.lfo.delayGain, 1.0f);
  EXPECT_LE(rig.lfo.delayGain, 1.0f + 1.0f / 689.0f);

  rig.lfo.init(kControlRate64, 0.5f, kSin, 0.0f, 0.0f);  // no delay: full depth at once
  rig.lfo.calcOff();
  EXPECT_EQ(rig.lfo.output, full);
}

TEST(LFO, ShapesFollowTheGeneratedWaves) {
  LfoRig rig(loadGeneratedStore());
  struct Case {
    float wave;
    double (*shape)(double t);  // ideal value at t in 0..1 of the cycle
    double tolerance;
  };
  const Case cases[] = {
      {kSin, [](double t) { return std::sin(2.0 * kPi * t); }, 1e-3},
      {kSaw, [](double t) { return 2.0 * t - 1.0; }, 0.02},
      {kSqr, [](double t) { return t < 0.5 ? 1.0 : -1.0; }, 0.02},
      {kTri, [](double t) { return t < 0.25   ? 4.0 * t
                                   : t < 0.75 ? 2.0 - 4.0 * t
                                              : 4.0 * t - 4.0; }, 0.02},
  };
  for (const Case& c : cases) {
    rig.lfo.init(kControlRate256, 0.3f, c.wave, 0.0f, 0.0f);
    double phase = 0.0;
    for (int step = 0; step < 400; ++step) {
      rig.lfo.calcOff();
      const double t = phase / 32768.0;
      // Band-limited edges ring; compare away from the jumps.
      const bool nearEdge = std::fabs(t - 0.5) < 0.02 || t < 0.02 || t > 0.98;
      if (!nearEdge || c.wave == kSin || c.wave == kTri) {
        ASSERT_NEAR(rig.lfo.output, c.shape(t), c.tolerance) << "wave " << c.wave << " step " << step;
      }
      phase = std::fmod(phase + rig.lfo.phaseInc, 32768.0);
    }
  }
}

TEST(LFO, SyncPlacesThePhaseOfAFreeRunningLfo) {
  LfoRig rig(makePatternStore());
  // Started 1.5 periods after time 0: half-way through the table.
  rig.lfo.init(kControlRate64, 0.5f, kSin, 0.0f, 1.5f * 68.90625f);
  EXPECT_FLOAT_EQ(rig.lfo.phase, 16384.0f);

  // A note started 250 steps late meets the LFO that has run since time 0.
  LfoRig freeRunning(makePatternStore());
  freeRunning.lfo.init(kControlRate64, 0.37f, kSin, 0.0f, 0.0f);
  for (int i = 0; i < 250; ++i) freeRunning.lfo.calcOff();
  rig.lfo.init(kControlRate64, 0.37f, kSin, 0.0f, 250.0f);
  EXPECT_NEAR(rig.lfo.phase, freeRunning.lfo.phase, 0.5f);

  rig.lfo.init(kControlRate64, 0.37f, kSin, 0.0f, std::numeric_limits<float>::infinity());
  EXPECT_EQ(rig.lfo.phase, 0.0f);
}

TEST(LFO, FrequencyZeroHoldsItsValue) {
  auto store = makePatternStore();
  // Make the sine level vary so a moving phase would show.
  for (int n = 0; n < 32768; ++n) store->mutableWave(3)[n] = static_cast<float>(n);
  LfoRig rig(std::move(store));
  rig.lfo.init(kControlRate64, 0.5f, kSin, 0.0f, 0.0f);
  for (int i = 0; i < 10; ++i) rig.lfo.calcOff();
  const float phase = rig.lfo.phase;
  rig.lfo.update(kControlRate64, 0.0f, kSin);
  EXPECT_EQ(rig.lfo.phaseInc, 0.0f);
  EXPECT_TRUE(std::isinf(rig.lfo.period));
  rig.lfo.calcOff();
  const float held = rig.lfo.output;
  EXPECT_EQ(held, std::floor(phase));
  for (int i = 0; i < 1000; ++i) rig.lfo.calcOff();
  EXPECT_EQ(rig.lfo.output, held);

  rig.lfo.init(kControlRate64, std::nanf(""), kSin, 0.0f, 77.0f);  // a damaged value holds too
  EXPECT_EQ(rig.lfo.phaseInc, 0.0f);
  EXPECT_EQ(rig.lfo.phase, 0.0f);
}

TEST(LFO, UpdateChangesRateAndWaveKeepingThePhase) {
  LfoRig rig(makePatternStore());
  rig.lfo.init(kControlRate64, 0.5f, kSin, 0.0f, 0.0f);
  for (int i = 0; i < 5; ++i) rig.lfo.calcOff();
  const float phase = rig.lfo.phase;
  rig.lfo.update(kControlRate64, 1.0f, kTri);
  EXPECT_FLOAT_EQ(rig.lfo.period, kControlRate64 / 40.0f);
  EXPECT_EQ(rig.lfo.phase, phase);
  rig.lfo.calcOff();
  EXPECT_EQ(rig.lfo.output, patternValue(2, 0));
}

uint32_t lcg(uint32_t s) {
  return s * 1103515345u + 12957u;
}
float randomOf(uint32_t seed) {
  return static_cast<float>(static_cast<int32_t>(seed)) * 4.6566e-10f;
}

// A random LFO holds one value per cycle; the first cycle keeps the value the LFO had.
TEST(LFO, RandomValuesAreHeldForAWholeCycle) {
  LfoRig rig(makePatternStore());
  const uint32_t before = LFO::randSeedIdx;  // 0 on a thread that made no random LFO yet
  rig.lfo.init(kControlRate256, 1.0f, kRand, 0.0f, 0.0f);  // a period of 4.3 steps
  ASSERT_TRUE(rig.lfo.random);
  const uint32_t first = rig.lfo.seed;
  ASSERT_EQ(first, lcg(before));
  EXPECT_EQ(LFO::randSeedIdx, first);

  std::vector<float> outputs;
  for (int i = 0; i < 60; ++i) {
    rig.lfo.calcOff();
    outputs.push_back(rig.lfo.output);
  }
  // The distinct values in order, each held for 4 or 5 steps.
  uint32_t seed = first;
  float expected = 0.0f;
  size_t i = 0;
  for (int cycle = 0; cycle < 10; ++cycle) {
    size_t run = 0;
    while (i < outputs.size() && outputs[i] == expected) {
      ++run;
      ++i;
    }
    if (cycle > 0) {
      EXPECT_TRUE(run == 4 || run == 5) << "cycle " << cycle << " held " << run << " at step " << i;
    }
    EXPECT_GE(expected, -1.0f);
    EXPECT_LE(expected, 1.0f);
    seed = lcg(seed);
    expected = randomOf(seed);
  }

  // The next note's LFO gets the next seed, and starts from the value it last held.
  const float last = rig.lfo.output;
  rig.lfo.init(kControlRate256, 1.0f, kRand, 0.0f, 0.0f);
  EXPECT_EQ(rig.lfo.seed, lcg(lcg(before)));
  rig.lfo.calcOff();
  EXPECT_EQ(rig.lfo.output, last);
}

TEST(LFO, OutOfRangeValuesAreBroughtIntoRange) {
  LfoRig rig(makePatternStore());
  rig.lfo.init(kControlRate64, 0.5f, 3.0f, 1e30f, 0.0f);
  EXPECT_TRUE(rig.lfo.random);
  EXPECT_FLOAT_EQ(rig.lfo.delayInc, 1.0f / 2756.0f);  // delay 1.0: 4 s
  rig.lfo.init(kControlRate64, 7.0f, std::nanf(""), std::nanf(""), 0.0f);
  EXPECT_FALSE(rig.lfo.random);
  EXPECT_EQ(rig.table.getWaveIdx(), 3);
  EXPECT_FLOAT_EQ(rig.lfo.period, kControlRate64 / 40.0f);  // frequency 1.0
  EXPECT_EQ(rig.lfo.delayGain, 1.0f);
  // A phase pushed outside the table still reads inside it.
  rig.lfo.phase = 1e9f;
  rig.lfo.calcOff();
  rig.lfo.phase = -5.0f;
  rig.lfo.calcOff();
  EXPECT_EQ(rig.lfo.output, patternValue(3, 0));
}

TEST(LFO, RunsOnTheRenderThreadWithoutAllocating) {
  LfoRig rig(makePatternStore());
  fenz::RenderScope render;
  rig.lfo.init(kControlRate64, 0.4f, kSaw, 0.1f, 12.0f);
  for (float wave : {kSin, kSqr, kTri, kRand, kSaw}) {
    rig.lfo.update(kControlRate64, 0.6f, wave);
    for (int i = 0; i < 50; ++i) rig.lfo.calcOff();
  }
  EXPECT_EQ(rig.table.getWaveIdx(), 0);
}

TEST(LFO, WaveNames) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {{kSin, "sin"},   {kSaw, "saw"},  {kSqr, "sqr"}, {kTri, "tri"},
                        {kRand, "rand"}, {-0.5f, "sin"}, {4.0f, "rand"}};
  char text[kDisplayTextLen];
  for (const Case& c : cases) {
    LFOWaveDisplayFunction(c.value, text, sizeof text);
    EXPECT_STREQ(text, c.text) << c.value;
  }
}

}  // namespace
