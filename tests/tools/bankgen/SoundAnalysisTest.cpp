// The measurements of the sound check on signals whose answers are known: a tone with an
// offset, tones of known pitch (plain, with a strong octave partial, with vibrato), noise, and a
// decaying burst.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "SoundAnalysis.h"

using namespace fenz::soundcheck;

namespace {

constexpr double kRate = 44100.0;

// amplitude × sin at hz (plus `octave` × the partial an octave below), an offset added; over
// `seconds`, with an exponential fade of time constant `tau` seconds when tau > 0.
std::vector<float> tone(double hz, double seconds, double amplitude, double offset = 0.0, double tau = 0.0,
                        double lowerOctave = 0.0) {
  std::vector<float> x(static_cast<size_t>(seconds * kRate));
  for (size_t i = 0; i < x.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double fade = tau > 0.0 ? std::exp(-t / tau) : 1.0;
    const double w = 2.0 * std::numbers::pi * hz * t;
    x[i] = static_cast<float>(offset + fade * amplitude * (std::sin(w) + lowerOctave * std::sin(0.5 * w)));
  }
  return x;
}

double cents(double hz, double ref) {
  return 1200.0 * std::log2(hz / ref);
}

}  // namespace

TEST(SoundAnalysis, OffsetLevelAndPeakOfAToneWithAnOffset) {
  const std::vector<float> x = tone(441.0, 1.0, 0.3, -0.05);  // whole periods
  EXPECT_NEAR(meanOf(x), -0.05, 1e-4);
  EXPECT_NEAR(rmsOf(x), std::sqrt(0.3 * 0.3 / 2.0 + 0.05 * 0.05), 1e-4);
  EXPECT_NEAR(peakOf(x), 0.35, 1e-3);
  EXPECT_EQ(meanOf({}), 0.0);
  EXPECT_EQ(rmsOf({}), 0.0);
}

TEST(SoundAnalysis, DecibelsAndTheMedian) {
  EXPECT_NEAR(decibels(10.0), 20.0, 1e-9);
  EXPECT_NEAR(decibels(0.5), -6.0206, 1e-4);
  EXPECT_EQ(decibels(0.0), -200.0);
  EXPECT_EQ(median({3.0, 1.0, 2.0}), 2.0);
  EXPECT_EQ(median({4.0, 1.0, 3.0, 2.0}), 2.5);
  EXPECT_EQ(median({}), 0.0);
  EXPECT_NEAR(decibels(0.1) - decibels(median({0.05, 0.1, 0.4})), 0.0, 1e-9);
}

TEST(SoundAnalysis, ThePitchOfTonesFromLowToHigh) {
  struct Case {
    double hz, offset, lowerOctave, expectHz;
  };
  const Case cases[] = {
      {261.63, 0.0, 0.0, 261.63},   // C4
      {65.41, 0.0, 0.0, 65.41},     // C2, near the longest period looked for
      {1046.5, 0.0, 0.0, 1046.5},   // C6
      {440.0, 0.3, 0.0, 440.0},     // an offset larger than the tone does not move it
      {261.63, 0.0, 0.8, 130.815},  // a strong partial an octave below is the fundamental
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hz);
    const std::vector<float> x = tone(c.hz, 0.1, 0.2, c.offset, 0.0, c.lowerOctave);
    const PitchEstimate e = estimatePitch(std::span<const float>(x).first(4096), kRate, 45.0, 5000.0);
    EXPECT_NEAR(cents(e.hz, c.expectHz), 0.0, 1.0);
    EXPECT_GT(e.clarity, 0.95);
  }
  // A saw-like tone with a strong second harmonic reads at its fundamental, not an octave up.
  std::vector<float> rich(4096);
  for (size_t i = 0; i < rich.size(); ++i) {
    const double w = 2.0 * std::numbers::pi * 220.0 * static_cast<double>(i) / kRate;
    rich[i] = static_cast<float>(0.3 * std::sin(w) + 0.28 * std::sin(2.0 * w) + 0.1 * std::sin(3.0 * w));
  }
  EXPECT_NEAR(cents(estimatePitch(rich, kRate, 45.0, 5000.0).hz, 220.0), 0.0, 1.0);
}

TEST(SoundAnalysis, NoiseAndSilenceHaveNoClearPitch) {
  std::vector<float> noise(4096);
  uint32_t s = 1;
  for (float& v : noise) {
    s = s * 1664525u + 1013904223u;
    v = static_cast<float>(s >> 8) / 16777216.0f - 0.5f;
  }
  EXPECT_LT(estimatePitch(noise, kRate, 45.0, 5000.0).clarity, 0.5);
  EXPECT_EQ(estimatePitch(std::vector<float>(4096, 0.0f), kRate, 45.0, 5000.0).hz, 0.0);
}

TEST(SoundAnalysis, ASteadyPitchHoldsStillAcrossTheTrack) {
  // Octave jumps of the estimate count as the same pitch, given in the lowest octave found.
  const std::vector<PitchEstimate> octaves = {{261.6, 0.99}, {130.8, 1.0}, {261.7, 0.97}, {0.0, 0.0}};
  const PitchEstimate held = steadyPitchOf(octaves, 0.9, 15.0);
  EXPECT_NEAR(cents(held.hz, 130.8), 0.0, 2.0);
  EXPECT_NEAR(held.clarity, 0.97, 1e-9);
  // Vibrato, an unclear track and a single clear window hold no pitch.
  EXPECT_EQ(steadyPitchOf({{256.0, 0.99}, {262.0, 0.99}, {268.0, 0.99}}, 0.9, 15.0).hz, 0.0);
  EXPECT_EQ(steadyPitchOf({{262.0, 0.5}, {262.0, 0.6}}, 0.9, 15.0).hz, 0.0);
  EXPECT_EQ(steadyPitchOf({{262.0, 0.99}, {262.0, 0.4}}, 0.9, 15.0).hz, 0.0);

  // A tone gliding a whole tone over the track moves; a held one does not.
  std::vector<float> glide(static_cast<size_t>(kRate));
  double phase = 0.0;
  for (size_t i = 0; i < glide.size(); ++i) {
    phase += 2.0 * std::numbers::pi * 261.63 * std::exp2(2.0 / 12.0 * static_cast<double>(i) / kRate) / kRate;
    glide[i] = static_cast<float>(0.2 * std::sin(phase));
  }
  EXPECT_EQ(steadyPitchOf(pitchTrack(glide, kRate, 2048, 8, 45.0, 5000.0), 0.9, 15.0).hz, 0.0);
  const std::vector<float> still = tone(261.63, 1.0, 0.2);
  EXPECT_NEAR(cents(steadyPitchOf(pitchTrack(still, kRate, 2048, 8, 45.0, 5000.0), 0.9, 15.0).hz, 261.63), 0.0, 1.0);
}

TEST(SoundAnalysis, CentsToTheNearestOctaveOfAReference) {
  EXPECT_NEAR(centsFromPitchClass(523.25, 261.63), 0.0, 0.1);
  EXPECT_NEAR(centsFromPitchClass(65.41, 261.63), 0.0, 0.1);
  EXPECT_NEAR(centsFromPitchClass(277.18, 261.63), 100.0, 0.1);
  EXPECT_NEAR(centsFromPitchClass(123.47, 261.63), -100.0, 0.1);
  EXPECT_EQ(centsFromPitchClass(0.0, 261.63), 0.0);
}

TEST(SoundAnalysis, ADecayingBurstFallsSilentWhenItsLevelSaysSo) {
  // 0.5 e^(-t / 0.2) sin: its RMS falls below 0.001 at t = 0.2 ln(0.5 / (sqrt 2 × 0.001)).
  const std::vector<float> burst = tone(440.0, 3.0, 0.5, 0.0, 0.2);
  const double expected = 0.2 * std::log(0.5 / (std::sqrt(2.0) * 0.001));
  EXPECT_NEAR(secondsToSilence(burst, kRate, 0.001, 0.05), expected, 0.06);
  EXPECT_EQ(secondsToSilence(tone(440.0, 1.0, 0.5), kRate, 0.001, 0.05), -1.0);  // never fades
  EXPECT_EQ(secondsToSilence(std::vector<float>(44100, 0.0f), kRate, 0.001, 0.05), 0.0);
}

TEST(SoundAnalysis, TheLoudestStretchOfASwell) {
  std::vector<float> x(static_cast<size_t>(kRate), 0.0f);
  const std::vector<float> loud = tone(440.0, 0.25, 0.4);
  std::copy(loud.begin(), loud.end(), x.begin() + static_cast<std::ptrdiff_t>(0.6 * kRate));
  EXPECT_NEAR(loudestRmsOf(x, static_cast<size_t>(0.2 * kRate)), 0.4 / std::sqrt(2.0), 0.01);
  EXPECT_LT(rmsOf(x), 0.2);
}
