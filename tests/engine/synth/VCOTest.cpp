// Oscillator block variables: mip level, wave choice, pulse flag and phase keeping.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "common/RenderThread.h"
#include "engine/synth/BlockTestKit.h"
#include "engine/synth/blocks/VCO.h"
#include "engine/synth/waves/WaveTable.h"

namespace {

using fenz::test::kSampleRate;
using fenz::test::makePatternStore;
using fenz::test::patternValue;
using fenz::test::setQuietly;

// One oscillator on its own table, with the voice's six parameter slots.
struct OscRig {
  // The body runs after the members are built, so the slots exist when they are bound. Pitch and
  // detune at 0.5 are their centres: the oscillator then runs at the note frequency itself, and
  // with FM at 0 that frequency alone picks the level.
  explicit OscRig(bool pulseFromSaw = false) {
    vco.pulseFromSaw = pulseFromSaw;
    for (int i = 0; i < 6; ++i) vco.bindParam(i, &params[i]);
    setQuietly(params[VCO::kParamPitch], 0.5f);
    setQuietly(params[VCO::kParamDetune], 0.5f);
    setQuietly(params[VCO::kParamFM], 0.0f);
    setQuietly(params[VCO::kParamVolume], 0.75f);
    setQuietly(params[VCO::kParamWave], 0.0f);
    setQuietly(params[VCO::kParamPulseWidth], 0.5f);
  }
  // Wave and level of the table the kernel would read.
  float reading() const { return vco.refs[VCO::kRefTable][0]; }
  // Does by hand what the engine does at the end of a block, so that the next update sees just the
  // flags raised after it.
  void clearFlags() {
    for (AudioParam& p : params) p.changed = false;
  }

  // Members are built in this order and destroyed in reverse. The table takes a raw pointer into
  // the store and the oscillator one to the table, so store, table and vco must stay in this
  // sequence.
  std::unique_ptr<WaveStore> store = makePatternStore();
  WaveTable table{store.get(), FZSubTableCount, FZSubTabLength};
  AudioParam params[6];
  VCO vco{&table};
};

// Index 19 gives exactly 1.0, the top of the parameter range.
constexpr float waveValue(int index) {
  return static_cast<float>(index) / 19.0f;
}  // a 20-step value

TEST(VCO, FrequencyLimitsAtTheSampleRate) {
  OscRig rig;
  rig.vco.init(kSampleRate, 440.0f, 1.0f);
  // The numbers fit half the sample rate divided by the level's harmonic count, less 1 Hz: level 4
  // with its 42 harmonics gives 22050 / 42 - 1 = 524.
  const float expected[FZSubTableCount] = {31.715f, 64.43f,  130.25f, 261.5f,   524.0f,
                                           1049.0f, 2204.0f, 4409.0f, 11024.0f, 22049.0f};
  for (int i = 0; i < FZSubTableCount; ++i) EXPECT_NEAR(VCO::freqLimits[i], expected[i], 0.01f) << i;
}

TEST(VCO, MipLevelFollowsNoteFrequencyAndFM) {
  struct Case {
    float freq, fm;
    int level;
  };
  // The level is the first whose limit lies above the highest frequency reached: 440 Hz is over
  // 261.5 and under 524, so level 4. The FM rows fit fmax = freq × (1 + 25 × fm²): FM 0.2 doubles
  // 440 to 880 Hz, which falls under 1049 and gives level 5.
  const Case cases[] = {
      {440.0f, 0.0f, 4},                       // 2,048 samples, 42 harmonics
      {20.0f, 0.0f, 0},                        // 32,768 samples
      {15000.0f, 0.0f, 9},                     // the last level, 64 samples
      {440.0f, 1.0f, 9},                       // fmax 11,440 Hz
      {31.0f, 0.0f, 0},                        // just under the first limit (31.7 Hz)
      {32.0f, 0.0f, 1},    {440.0f, 0.2f, 5},  // fmax 880 Hz
      {30000.0f, 0.0f, 9},                     // above every limit: the last level
  };
  for (const Case& c : cases) {
    OscRig rig;
    setQuietly(rig.params[VCO::kParamFM], c.fm);
    rig.vco.init(kSampleRate, c.freq, 1.0f);
    // Length and table pointer have to move together, since a length from a longer level would
    // carry reads past the end of a shorter one.
    EXPECT_EQ(rig.vco.tableLength, FZSubTabLength[c.level]) << c.freq << " Hz, FM " << c.fm;
    EXPECT_EQ(rig.vco.vars[VCO::kVarLength], static_cast<float>(FZSubTabLength[c.level]));
    EXPECT_EQ(rig.reading(), patternValue(0, c.level));
  }
}

TEST(VCO, PitchAndDetuneMoveTheOscillatorFrequency) {
  struct Case {
    float pitch, detune, ratio;
  };
  // Pitch spans 48 half tones around 0.5 and detune 100 cents around 0.5, with a ratio of 2^(half
  // tones / 12). Pitch 0.75 is 0.25 × 48 = 12 half tones, so 2.0; detune 1.0 is half a half tone,
  // so 2^(0.5 / 12) = 2^(1 / 24).
  const Case cases[] = {
      {0.5f, 0.5f, 1.0f},
      {1.0f, 0.5f, 4.0f},                      // +24 half tones
      {0.0f, 0.5f, 0.25f},                     // -24 half tones
      {0.5f + 12.0f / 48.0f, 0.5f, 2.0f},      // +12 half tones
      {0.5f, 1.0f, std::exp2(1.0f / 24.0f)},   // +50 cents
      {0.5f, 0.0f, std::exp2(-1.0f / 24.0f)},  // -50 cents
  };
  for (const Case& c : cases) {
    OscRig rig;
    setQuietly(rig.params[VCO::kParamPitch], c.pitch);
    setQuietly(rig.params[VCO::kParamDetune], c.detune);
    rig.vco.init(kSampleRate, 440.0f, 1.0f);
    EXPECT_NEAR(rig.vco.oscFreq, 440.0f * c.ratio, 440.0f * c.ratio * 1e-5f) << c.pitch << " " << c.detune;
  }
  // The level follows the raised frequency: 110 Hz two octaves up is 440 Hz.
  OscRig rig;
  // Chosen from the bare 110 Hz note, the level would be 2, whose harmonics pass half the sample
  // rate once the pitch is two octaves higher.
  setQuietly(rig.params[VCO::kParamPitch], 1.0f);
  rig.vco.init(kSampleRate, 110.0f, 1.0f);
  EXPECT_EQ(rig.vco.tableLength, 2048);
}

TEST(VCO, SquareFromTwoSawsOnlyOnThePulseOscillator) {
  // The two rigs differ in pulseFromSaw alone. With it set, the square is read from the saw table,
  // wave 0, and the pulse flag is raised; without it, wave 1 is read directly.
  OscRig osc1(true), osc2(false);
  setQuietly(osc1.params[VCO::kParamWave], waveValue(1));
  setQuietly(osc2.params[VCO::kParamWave], waveValue(1));
  osc1.vco.init(kSampleRate, 440.0f, 1.0f);
  osc2.vco.init(kSampleRate, 440.0f, 1.0f);
  EXPECT_EQ(osc1.table.getWaveIdx(), 0);
  EXPECT_EQ(osc1.vco.vars[VCO::kVarPulse], 1.0f);
  EXPECT_EQ(osc1.reading(), patternValue(0, 4));
  EXPECT_EQ(osc2.table.getWaveIdx(), 1);
  EXPECT_EQ(osc2.vco.vars[VCO::kVarPulse], 0.0f);
  // Any other wave on the pulse oscillator reads itself, without the flag.
  setQuietly(osc1.params[VCO::kParamWave], waveValue(2));
  // The flag is still 1 from the first init, so this also shows that it is written back to 0 and
  // not merely set when needed.
  osc1.vco.init(kSampleRate, 440.0f, 1.0f);
  EXPECT_EQ(osc1.table.getWaveIdx(), 2);
  EXPECT_EQ(osc1.vco.vars[VCO::kVarPulse], 0.0f);
}

TEST(VCO, EveryWaveValueSelectsItsFile) {
  for (int w = 0; w < 20; ++w) {
    OscRig rig;
    setQuietly(rig.params[VCO::kParamWave], waveValue(w));
    // 20 Hz lies below the first limit of 31.7 Hz, so level 0 is read and the sample is 16 × w.
    rig.vco.init(kSampleRate, 20.0f, 1.0f);
    EXPECT_EQ(rig.table.getWaveIdx(), w);
    EXPECT_EQ(rig.reading(), patternValue(w, 0));
  }
}

TEST(VCO, ChangingTheLevelKeepsThePositionInTheCycle) {
  OscRig rig;
  rig.vco.init(kSampleRate, 440.0f, 1.0f);
  ASSERT_EQ(rig.vco.tableLength, 2048);
  // The phase counts samples of the current level, so a new level scales it by new length / old
  // length: 1024 × 1024 / 2048 = 512. The lengths are powers of two, which keeps the result exact.
  rig.vco.state[VCO::kStatePhase] = 1024.0f;
  rig.vco.update(1000.0f, 0.5f);  // a legato move into the 1,024-sample level
  EXPECT_EQ(rig.vco.tableLength, 1024);
  EXPECT_EQ(rig.vco.state[VCO::kStatePhase], 512.0f);
  EXPECT_EQ(rig.vco.freq, 1000.0f);
  EXPECT_EQ(rig.vco.velocity, 0.5f);
  rig.vco.state[VCO::kStatePhase] = 300.0f;
  // From 1,024 to 32,768 samples the factor is 32, so 300 becomes 9600.
  rig.vco.update(20.0f, 0.5f);
  EXPECT_EQ(rig.vco.tableLength, 32768);
  EXPECT_EQ(rig.vco.state[VCO::kStatePhase], 300.0f * 32.0f);
}

TEST(VCO, BlockUpdateRecomputesOnlyForItsFlaggedParameters) {
  OscRig rig;
  rig.vco.init(kSampleRate, 440.0f, 1.0f);
  rig.vco.state[VCO::kStatePhase] = 100.0f;

  // Unflagged change, and a flag on a parameter this block does not read: nothing happens.
  setQuietly(rig.params[VCO::kParamWave], waveValue(3));
  // Volume and pulse width do not enter the block variables, so their flags must not pull in the
  // wave written quietly above.
  rig.params[VCO::kParamVolume].set(0.1f);
  rig.params[VCO::kParamPulseWidth].set(0.2f);
  rig.vco.update(0.0f, 0.0f);
  EXPECT_EQ(rig.table.getWaveIdx(), 0);

  // Any one of these flags recomputes the whole block, so even a pitch flag picks up the waiting
  // wave 3.
  const int flagged[] = {VCO::kParamWave, VCO::kParamPitch, VCO::kParamDetune, VCO::kParamFM};
  for (int slot : flagged) {
    rig.clearFlags();
    // Undoes the previous pass; otherwise wave 3 and its pointer would still be in place and a
    // slot that did nothing would pass.
    rig.table.selectWave(0);
    rig.vco.refs[VCO::kRefTable] = nullptr;
    rig.params[slot].changed = true;
    rig.vco.update(0.0f, 0.0f);
    EXPECT_EQ(rig.table.getWaveIdx(), 3) << "slot " << slot;
    EXPECT_EQ(rig.reading(), patternValue(3, 4)) << "slot " << slot;
  }
  EXPECT_EQ(rig.vco.state[VCO::kStatePhase], 100.0f);  // same level: same phase
}

// Damaged programs may carry any float: none may reach an assertion or an index out of range.
TEST(VCO, OutOfRangeValuesAreBroughtIntoRange) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float wave, pitch, detune, fm;
    int expectedWave;
  };
  // The rows mix values above and below the range with NaN, which selects wave 0. Pitch 1e30 has
  // to be limited before the exponent is taken, or the frequency would become infinite.
  const Case cases[] = {
      {-3.0f, 0.5f, 0.5f, 0.0f, 0},    {7.0f, 0.5f, 0.5f, 0.0f, 19},   {nan, nan, nan, nan, 0},
      {0.0f, 1e30f, -1e30f, 1e30f, 0}, {1.0f, -5.0f, 9.0f, -2.0f, 19},
  };
  for (const Case& c : cases) {
    OscRig rig(true);
    setQuietly(rig.params[VCO::kParamWave], c.wave);
    setQuietly(rig.params[VCO::kParamPitch], c.pitch);
    setQuietly(rig.params[VCO::kParamDetune], c.detune);
    setQuietly(rig.params[VCO::kParamFM], c.fm);
    rig.vco.init(kSampleRate, 440.0f, 1.0f);
    EXPECT_EQ(rig.table.getWaveIdx(), c.expectedWave);
    EXPECT_TRUE(std::isfinite(rig.vco.oscFreq));
    // 64 and 32,768 samples are the shortest and longest levels.
    EXPECT_GE(rig.vco.tableLength, 64);
    EXPECT_LE(rig.vco.tableLength, 32768);
  }
}

TEST(VCO, RunsOnTheRenderThreadWithoutAllocating) {
  // The rig allocates its store, so it is built before the render scope opens; being declared
  // first, it is also destroyed after the scope has closed.
  OscRig rig(true);
  rig.vco.init(kSampleRate, 440.0f, 1.0f);
  fenz::RenderScope render;
  for (int w = 0; w < 20; ++w) {
    rig.params[VCO::kParamWave].set(waveValue(w));
    rig.params[VCO::kParamFM].set(static_cast<float>(w) / 19.0f);
    rig.vco.update(0.0f, 0.0f);
    // The notes run from 55 to 1100 Hz while FM rises to 1.0, so level changes and phase scaling
    // happen inside the scope as well as wave changes.
    rig.vco.update(55.0f * static_cast<float>(w + 1), 1.0f);
  }
  EXPECT_EQ(rig.table.getWaveIdx(), 19);
}

TEST(VCO, WaveNames) {
  struct Case {
    float value;
    const char* text;
  };
  // Values past either end take the first or last name, and NaN reads as 0, matching the wave that
  // init selects.
  const Case cases[] = {{0.0f, "saw"}, {waveValue(1), "sqr"}, {waveValue(16), "p&p"}, {waveValue(18), "uil"},
                        {1.0f, "off"}, {-0.5f, "saw"},        {3.0f, "off"},          {std::nanf(""), "saw"}};
  char text[kDisplayTextLen];
  for (const Case& c : cases) {
    VCO::getWaveDisplayFunction()(c.value, text, sizeof text);
    EXPECT_STREQ(text, c.text) << c.value;
  }
}

}  // namespace
