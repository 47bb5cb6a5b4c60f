#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/synth/voice/AudioKnot.h"
#include "engine/synth/voice/FZSynthModulation.h"
#include "engine/synth/voice/FZSynthTables.h"

using namespace fzsynth;
using namespace fzk;

namespace {

struct Tables {
  Tables() : cf(kLookupSize), res(kLookupSize), cfOld(kLookupSize), pmod(kLookupSize) {
    fillLookupTables(cf.data(), res.data(), cfOld.data(), pmod.data());
  }
  LookupTables refs() const { return {cf.data(), res.data(), cfOld.data(), pmod.data()}; }
  std::vector<float> cf, res, cfOld, pmod;
};

const Tables& tables() {
  static const Tables t;
  return t;
}

// The default program's block values for a 440 Hz note at velocity 0.8, with oscillator 1 on a
// 2,048-sample level (the level a 440 Hz note uses at 44.1 kHz).
BlockVars defaultBlock() {
  BlockVars b;
  b.baseInc1 = 440.0f * 2048.0f / 44100.0f;
  b.baseInc2 = 440.254f * 2048.0f / 44100.0f;
  b.osc1Length = 2048.0f;
  b.velocity = 0.8f;
  return b;  // every other field holds the default program's value
}

}  // namespace

TEST(ControlSignals, DefaultProgramAtKey69Velocity08) {
  const BlockVars b = defaultBlock();
  StepInputs in;
  in.e1 = 0.9f;
  in.e2 = 0.6f;
  in.e3 = 0.4f;
  float v[kNumSignals];
  controlStep(b, in, tables().refs(), v);

  const double amp = (0.9 * 0.75) * (0.9 * 0.75);
  EXPECT_FLOAT_EQ(v[kSigGain0], static_cast<float>(0.75 * amp));  // centre pan: 0.75 each
  EXPECT_FLOAT_EQ(v[kSigGain1], static_cast<float>(0.75 * amp));
  EXPECT_FLOAT_EQ(v[kSigLevel1], 0.4f);  // half the velocity each
  EXPECT_FLOAT_EQ(v[kSigLevel2], 0.4f);
  // VcfEnvelope 0.5 is no envelope: the cutoff stays at 0.75.
  EXPECT_EQ(v[kSigCutoffG], tables().cf[75000]);
  EXPECT_EQ(v[kSigFeedbackR], 0.0f);
  // No bend and no pitch modulation: the increments are the unmodulated ones, exactly.
  EXPECT_EQ(v[kSigInc1], b.baseInc1);
  EXPECT_EQ(v[kSigInc2], b.baseInc2);
  EXPECT_EQ(v[kSigFm], 0.0f);
  EXPECT_EQ(v[kSigRing], 0.0f);
  EXPECT_FLOAT_EQ(v[kSigPulseOffset], 1024.0f);
  EXPECT_EQ(v[kSigPulseDc], 0.0f);
  EXPECT_EQ(v[kSigNoise], 0.0f);
}

TEST(ControlSignals, PanLaw) {
  struct Case { float synthPan; float pan; float g0; float g1; };
  const Case cases[] = {
      {0.5f, 0.5f, 0.75f, 0.75f},  // centre
      {0.0f, 0.5f, 1.0f, 0.0f},    // all to the first channel
      {1.0f, 0.5f, 0.0f, 1.0f},    // all to the second
      {0.5f, 1.0f, 1.0f, 0.0f},    // a unison voice spread fully
      {0.25f, 0.5f, 0.9375f, 0.4375f},
  };
  for (const Case& c : cases) {
    BlockVars b = defaultBlock();
    b.synthPan = c.synthPan;
    b.pan = c.pan;
    b.synthVolume = 1.0f;
    StepInputs in;
    in.e1 = 1.0f;
    float v[kNumSignals];
    controlStep(b, in, tables().refs(), v);
    EXPECT_FLOAT_EQ(v[kSigGain0], c.g0) << c.synthPan << " " << c.pan;
    EXPECT_FLOAT_EQ(v[kSigGain1], c.g1) << c.synthPan << " " << c.pan;
  }
}

TEST(ControlSignals, AmplitudeProductInDoublePrecision) {
  BlockVars b = defaultBlock();
  b.lfo1AmpMod = 0.3f;
  b.synthVolume = 0.7f;
  StepInputs in;
  in.e1 = 0.123456f;
  in.l1 = -0.77f;
  float v[kNumSignals];
  controlStep(b, in, tables().refs(), v);
  const double a = static_cast<double>(in.e1) * static_cast<double>(1.0f + in.l1 * 0.3f) * static_cast<double>(0.7f);
  EXPECT_EQ(v[kSigGain0], static_cast<float>(0.75 * a * a));
}

TEST(ControlSignals, NoiseAndRingShareTheLevelBudget) {
  float v[kNumSignals];
  StepInputs in;
  in.e3 = 1.0f;
  BlockVars b = defaultBlock();
  b.noise = 1.0f;  // full noise silences the plain oscillators
  controlStep(b, in, tables().refs(), v);
  EXPECT_EQ(v[kSigLevel1], 0.0f);
  EXPECT_EQ(v[kSigLevel2], 0.0f);
  EXPECT_FLOAT_EQ(v[kSigNoise], 0.8f * 4.6566e-10f);
  EXPECT_EQ(v[kSigRing], 0.0f);

  b = defaultBlock();
  b.oscRing = 1.0f;  // full ring leaves only the ring product
  controlStep(b, in, tables().refs(), v);
  EXPECT_EQ(v[kSigLevel1], 0.0f);
  EXPECT_EQ(v[kSigLevel2], 0.0f);
  EXPECT_FLOAT_EQ(v[kSigRing], 0.8f);

  b.oscRing = 0.5f;
  b.env3RingMod = 1.0f;  // envelope 3 at 0 closes the ring through its modulation amount
  in.e3 = 0.0f;
  controlStep(b, in, tables().refs(), v);
  EXPECT_EQ(v[kSigRing], 0.0f);
  EXPECT_FLOAT_EQ(v[kSigLevel1], 0.4f);
}

TEST(ControlSignals, PitchModulationIsAnOctavePerFullSwing) {
  BlockVars b = defaultBlock();
  b.depthLfo1Osc1 = 50000.0f;  // amount 1.0
  b.depthEnv3Osc2 = 50000.0f;
  StepInputs in;
  in.l1 = 1.0f;
  in.e3 = 1.0f;
  float v[kNumSignals];
  controlStep(b, in, tables().refs(), v);
  EXPECT_FLOAT_EQ(v[kSigInc1], 2.0f * b.baseInc1);
  EXPECT_FLOAT_EQ(v[kSigInc2], 2.0f * b.baseInc2);
  in.l1 = -1.0f;
  controlStep(b, in, tables().refs(), v);
  EXPECT_FLOAT_EQ(v[kSigInc1], 0.5f * b.baseInc1);
  // Half the amount is a quarter of the depth: 2^(0.25) at full swing.
  EXPECT_NEAR(pitchFactor(tables().pmod.data(), 50000.0f * 0.25f, 1.0f), std::pow(2.0, 0.25), 1e-4);
  // The bend position 1.0 is an octave up; 0.5 is none.
  in = StepInputs{};
  in.bend = 1.0f;
  b = defaultBlock();
  controlStep(b, in, tables().refs(), v);
  EXPECT_FLOAT_EQ(v[kSigInc1], 2.0f * b.baseInc1);
}

TEST(ControlSignals, CutoffAndFilterTypes) {
  BlockVars b = defaultBlock();
  b.feedbackK = 4.15f * 0.5f;
  b.vcfEnvelope = 1.0f;
  StepInputs in;
  in.cutoff = 0.3f;
  in.e2 = 0.25f;
  float v[kNumSignals];
  controlStep(b, in, tables().refs(), v);
  const int ci = lookupIndex(0.3f + 0.25f);
  EXPECT_EQ(v[kSigCutoffG], tables().cf[static_cast<size_t>(ci)]);
  EXPECT_FLOAT_EQ(v[kSigFeedbackR], tables().res[static_cast<size_t>(ci)] * 4.15f * 0.5f / 4.0f);

  b.lpv1 = true;  // "LPv1": its own coefficient and no compensation
  b.feedbackK = 4.0f * 0.5f;
  controlStep(b, in, tables().refs(), v);
  EXPECT_EQ(v[kSigCutoffG], tables().cfOld[static_cast<size_t>(ci)]);
  EXPECT_FLOAT_EQ(v[kSigFeedbackR], 0.5f);

  // The sum is limited to 0..1.
  b.lpv1 = false;
  in.cutoff = 1.0f;
  in.e2 = 1.0f;
  controlStep(b, in, tables().refs(), v);
  EXPECT_EQ(v[kSigCutoffG], tables().cf[100000]);
  b.vcfEnvelope = 0.0f;
  in.cutoff = 0.2f;
  controlStep(b, in, tables().refs(), v);
  EXPECT_EQ(v[kSigCutoffG], tables().cf[0]);
}

TEST(ControlSignals, PulseWidthLimits) {
  BlockVars b = defaultBlock();
  b.lfo1PW1Mod = 1.0f;
  StepInputs in;
  float v[kNumSignals];
  for (float l1 : {-1.0f, 1.0f}) {
    in.l1 = l1;
    controlStep(b, in, tables().refs(), v);
    const float pw = l1 < 0 ? 0.02f : 0.98f;
    EXPECT_FLOAT_EQ(v[kSigPulseOffset], pw * 2048.0f);
    EXPECT_FLOAT_EQ(v[kSigPulseDc], 2.0f * pw - 1.0f);
  }
}

TEST(Ramps, BendMovesOverTheTimeSinceTheLastChangeAtMost4410Samples) {
  Ramp r;
  r.reset(0.5f);
  r.retarget(1.0f, 64 * 20, 64, 4410);  // 20 steps since the last change
  EXPECT_EQ(r.stepsLeft, 20);
  for (int i = 0; i < 19; ++i) r.step();
  EXPECT_LT(r.current, 1.0f);
  r.step();
  EXPECT_NEAR(r.current, 1.0f, 1e-6f);
  r.step();
  EXPECT_EQ(r.current, 1.0f);

  // After a long pause the move takes at most 4410 samples: 68 steps of 64.
  r.retarget(0.0f, 1000000, 64, 4410);
  EXPECT_EQ(r.stepsLeft, 4410 / 64);
  // The cutoff has no limit.
  Ramp c;
  c.reset(0.2f);
  c.retarget(0.8f, 64000, 64, 0);
  EXPECT_EQ(c.stepsLeft, 1000);
  // A change in the very first block jumps at once.
  Ramp j;
  j.reset(0.3f);
  j.retarget(0.9f, 0, 64, 4410);
  EXPECT_EQ(j.stepsLeft, 0);
  j.step();
  EXPECT_EQ(j.current, 0.9f);
}

TEST(Glide, RatioStopsExactlyAtOne) {
  // 220 Hz to 440 Hz with Glide 0.5: 2 G^2 = 0.5 s at 689.0625 steps per second.
  float ratio = 0.5f;
  const float steps = 0.5f * 44100.0f / 64.0f;
  float mult = std::exp2(std::log2(2.0f) / steps);
  int n = 0;
  while (ratio != 1.0f && n < 10000) {
    glideStep(ratio, mult);
    ++n;
  }
  EXPECT_NEAR(n, 345, 1);  // 0.5 s of 64-sample steps
  EXPECT_EQ(mult, 1.0f);
  // Downwards the same, and no glide stays at 1.
  ratio = 2.0f;
  mult = std::exp2(-1.0f / steps);
  for (n = 0; ratio != 1.0f && n < 10000; ++n) glideStep(ratio, mult);
  EXPECT_NEAR(n, 345, 1);
  float one = 1.0f, m1 = 1.0f;
  glideStep(one, m1);
  EXPECT_EQ(one, 1.0f);
}

TEST(AudioKnots, RampReachesTheNewValueAfterOneRaster) {
  AudioKnot a, b;
  a.raster = b.raster = 64.0f;
  a.first = b.first = true;
  a.step(0.5f);  // first step after a note start: flat at its own value
  b.step(-1.0f);
  float out[16];
  AudioKnotInterpol2(&a, &b, out, 10);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(out[i], 0.5f);
    EXPECT_EQ(out[8 + i], -1.0f);
  }
  a.step(1.5f);  // now a ramp from 0.5 to 1.5 over 64 samples
  float last = 0.0f;
  for (int r = 0; r < 8; ++r) {
    AudioKnotInterpol2(&a, &b, out, 10);
    if (r == 0) {
      EXPECT_FLOAT_EQ(out[0], 0.5f + 1.0f / 64.0f);  // one increment past the start
    }
    last = out[7];
  }
  EXPECT_NEAR(last, 1.5f, 1e-5f);
}

TEST(AudioKnots, LowQualityHoldsThePreviousStep) {
  AudioKnot a, b, c;
  for (AudioKnot* k : {&a, &b, &c}) k->raster = 64.0f;
  a.step(0.25f);
  a.step(0.75f);
  b.step(2.0f);
  c.step(-3.0f);
  float out[24];
  float* end = AudioKnotInterpol3(&a, &b, &c, out, 4);
  EXPECT_EQ(end, out + 24);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(out[i], 0.25f);  // one step late, no ramp
    EXPECT_EQ(out[8 + i], 0.0f);
    EXPECT_EQ(out[16 + i], 0.0f);
  }
  float inter[16];
  AudioKnot x, y;
  x.raster = y.raster = 8.0f;
  x.step(8.0f);
  y.step(-8.0f);
  AudioKnotInterpol2i(&x, &y, inter, 10);
  for (int i = 0; i < 8; ++i) {
    EXPECT_FLOAT_EQ(inter[2 * i], static_cast<float>(i + 1));
    EXPECT_FLOAT_EQ(inter[2 * i + 1], -static_cast<float>(i + 1));
  }
}
