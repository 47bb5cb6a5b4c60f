// Envelope stage timing, sustain and release changes, and the curve.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "engine/synth/BlockTestKit.h"
#include "engine/synth/blocks/ADSREnvelope.h"

namespace {

using fenz::test::kControlRate256;
using fenz::test::kControlRate64;

constexpr float kLinear = -1.0f;  // what every caller hands as the curve

// Each segment lasts 5 × value² seconds: attack and decay 0.5 (1.25 s), release 1.0 (5 s).
TEST(ADSREnvelope, StageTimingAtBothRasters) {
  struct Case {
    float controlRate;
    int attack, decay, release;  // steps: (int)(5 a² rate), (int)(5 d² rate + 1), (int)(5 r² rate)
  };
  const Case cases[] = {{kControlRate64, 861, 862, 3445}, {kControlRate256, 215, 216, 861}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.controlRate);
    ADSREnvelope env;
    env.init(c.controlRate, 0.5f, 0.5f, 0.25f, 1.0f, kLinear);
    EXPECT_EQ(env.output, 0.0f);
    EXPECT_NEAR(c.attack / c.controlRate, 1.25f, 1.0f / c.controlRate);
    EXPECT_NEAR(c.release / c.controlRate, 5.0f, 1.0f / c.controlRate);

    float last = env.level;
    for (int step = 1; step <= c.attack; ++step) {
      env.calcOn();
      ASSERT_GT(env.level, last) << "attack step " << step;
      last = env.level;
    }
    EXPECT_NEAR(env.level, 1.0f, 1e-4f);
    for (int step = 1; step <= c.decay; ++step) {
      env.calcOn();
      ASSERT_LT(env.level, last) << "decay step " << step;
      last = env.level;
    }
    EXPECT_NEAR(env.level, 0.25f, 1e-4f);
    for (int step = 0; step < 1000; ++step) env.calcOn();
    EXPECT_EQ(env.level, last);  // sustain holds
    EXPECT_EQ(env.output, env.level);

    env.startOffPhase();
    for (int step = 1; step < c.release; ++step) {
      env.calcOff();
      ASSERT_FALSE(env.offPhaseFinished()) << "release step " << step;
    }
    env.calcOff();
    EXPECT_TRUE(env.offPhaseFinished());
    EXPECT_NEAR(env.level, 0.0f, 1e-5f);
  }
}

TEST(ADSREnvelope, ZeroSegmentsStillBehave) {
  ADSREnvelope env;
  env.init(kControlRate64, 0.0f, 0.0f, 0.4f, 0.0f, kLinear);
  EXPECT_EQ(env.output, 1.0f);  // no attack: the note starts at full level
  EXPECT_EQ(env.decaySteps, 1);
  env.calcOn();  // decay 0 still takes its one step
  EXPECT_FLOAT_EQ(env.level, 0.4f);
  env.calcOn();
  EXPECT_FLOAT_EQ(env.level, 0.4f);
  EXPECT_EQ(env.releaseSteps, 1);  // release 0 takes one step
  env.startOffPhase();
  EXPECT_FALSE(env.offPhaseFinished());
  env.calcOff();
  EXPECT_TRUE(env.offPhaseFinished());
  EXPECT_FLOAT_EQ(env.level, 0.0f);
}

TEST(ADSREnvelope, SustainChangedAfterTheDecaySetsTheLevelAtOnce) {
  ADSREnvelope env;
  env.init(kControlRate64, 0.0f, 0.1f, 0.3f, 0.5f, kLinear);
  for (int i = 0; i < 100; ++i) env.calcOn();
  ASSERT_NEAR(env.level, 0.3f, 1e-5f);
  env.update(kControlRate64, 0.6f, 1.0f);
  EXPECT_FLOAT_EQ(env.level, 0.6f);
  EXPECT_FLOAT_EQ(env.output, 0.6f);
  EXPECT_EQ(env.releaseSteps, 3445);  // the release is recomputed as well
}

TEST(ADSREnvelope, SustainChangedDuringTheDecayEndsOnTimeOnTheNewSustain) {
  ADSREnvelope env;
  env.init(kControlRate64, 0.0f, 0.5f, 0.25f, 0.5f, kLinear);  // 862 decay steps from the first
  for (int i = 0; i < 100; ++i) env.calcOn();
  env.update(kControlRate64, 0.8f, 0.5f);
  for (int i = 100; i < 861; ++i) env.calcOn();
  const float beforeEnd = env.level;
  env.calcOn();  // step 862: the planned end
  EXPECT_NE(env.level, beforeEnd);
  EXPECT_NEAR(env.level, 0.8f, 1e-4f);
  const float end = env.level;
  env.calcOn();
  EXPECT_EQ(env.level, end);
}

TEST(ADSREnvelope, SustainChangedDuringTheAttackDecaysFromFullLevel) {
  ADSREnvelope env;
  env.init(kControlRate256, 0.5f, 0.5f, 0.25f, 0.5f, kLinear);  // 215 attack, 216 decay steps
  for (int i = 0; i < 10; ++i) env.calcOn();
  env.update(kControlRate256, 0.5f, 0.5f);
  EXPECT_FLOAT_EQ(env.decayInc, (0.5f - 1.0f) / 216.0f);
  for (int i = 10; i < 215 + 216; ++i) env.calcOn();
  EXPECT_NEAR(env.level, 0.5f, 1e-4f);
}

TEST(ADSREnvelope, NoteOffDuringTheAttackReleasesFromTheLevelReached) {
  ADSREnvelope env;
  env.init(kControlRate64, 0.5f, 0.5f, 0.25f, 0.5f, kLinear);  // 861 attack steps, 861 release steps
  for (int i = 0; i < 300; ++i) env.calcOn();
  const float reached = env.level;
  EXPECT_NEAR(reached, 300.0f / 861.0f, 1e-4f);
  env.startOffPhase();
  EXPECT_FLOAT_EQ(env.releaseInc, -reached / 861.0f);
  for (int i = 0; i < 861; ++i) {
    ASSERT_FALSE(env.offPhaseFinished()) << i;
    env.calcOff();
  }
  EXPECT_TRUE(env.offPhaseFinished());
  EXPECT_NEAR(env.level, 0.0f, 1e-5f);
}

// The sample player hands -1, which must mean linear: read as "no curve" it left the output at 0
// and the click and the tape player were silent.
TEST(ADSREnvelope, CurveMinusOneIsLinear) {
  ADSREnvelope env;
  env.init(kControlRate64, 0.1f, 0.1f, 0.5f, 0.1f, kLinear);
  EXPECT_EQ(env.curve, ADSREnvelope::kCurveLinear);
  for (int i = 0; i < 200; ++i) {
    env.calcOn();
    ASSERT_EQ(env.output, env.level) << i;
  }
  EXPECT_NEAR(env.output, 0.5f, 1e-5f);
  env.startOffPhase();
  env.calcOff();
  EXPECT_EQ(env.output, env.level);
  EXPECT_GT(env.output, 0.0f);
}

TEST(ADSREnvelope, CurvesShapeTheOutput) {
  struct Case {
    float shape;
    float expected;  // output at level 0.5
  };
  const Case cases[] = {{0.0f, 0.75f}, {1.0f, 0.5f}, {2.0f, 0.25f},        {3.0f, 0.0625f},
                        {-1.0f, 0.5f}, {7.0f, 0.5f}, {std::nanf(""), 0.5f}};
  for (const Case& c : cases) {
    ADSREnvelope env;
    env.init(kControlRate64, 0.0f, 0.0f, 0.5f, 0.0f, c.shape);
    env.calcOn();
    EXPECT_FLOAT_EQ(env.output, c.expected) << c.shape;
  }
}

// The counters go on counting below zero while a note is held; days of holding must not wrap.
TEST(ADSREnvelope, CountersStopAtTheirFloorInsteadOfWrapping) {
  ADSREnvelope env;
  env.init(kControlRate64, 0.0f, 0.0f, 0.5f, 0.0f, kLinear);
  env.calcOn();
  const float sustain = env.level;
  env.attackSteps = INT_MIN + 1;
  env.decaySteps = INT_MIN + 1;
  for (int i = 0; i < 3; ++i) env.calcOn();
  EXPECT_EQ(env.attackSteps, INT_MIN);
  EXPECT_EQ(env.level, sustain);
  env.startOffPhase();
  env.releaseSteps = INT_MIN + 1;
  for (int i = 0; i < 3; ++i) env.calcOff();
  EXPECT_TRUE(env.offPhaseFinished());
}

TEST(ADSREnvelope, OutOfRangeValuesAreBroughtIntoRange) {
  ADSREnvelope env;
  env.init(kControlRate64, 1e30f, std::nanf(""), 2.0f, -1.0f, kLinear);
  EXPECT_EQ(env.attackSteps, 3445);  // attack 1.0
  EXPECT_EQ(env.decaySteps, 1);      // decay 0
  EXPECT_EQ(env.decayInc, 0.0f);     // sustain 1.0
  EXPECT_EQ(env.releaseSteps, 1);    // release 0
  env.init(kControlRate64, std::nanf(""), 1e30f, -3.0f, 1e30f, kLinear);
  EXPECT_EQ(env.output, 1.0f);
  EXPECT_EQ(env.decaySteps, 3446);
  EXPECT_FLOAT_EQ(env.decayInc, -1.0f / 3446.0f);
  EXPECT_EQ(env.releaseSteps, 3445);
  env.update(kControlRate64, std::nanf(""), std::nanf(""));
  EXPECT_EQ(env.releaseSteps, 1);
  EXPECT_FLOAT_EQ(env.decayInc, -1.0f / 3446.0f);
}

}  // namespace
