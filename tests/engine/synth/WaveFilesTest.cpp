// The generated wave files: size, layout, band limit and the shape of each named wave.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <vector>

#include "engine/synth/BlockTestKit.h"
#include "engine/synth/waves/WaveLayout.h"
#include "engine/synth/waves/WaveStore.h"

namespace {

using fenz::test::generatedWaveDir;
using fenz::test::loadGeneratedStore;

constexpr double kPi = 3.14159265358979323846;

// A plain DFT over one cycle of len samples (len a power of two), one bin at a time.
class CycleDft {
 public:
  explicit CycleDft(int len) : len_(len), cos_(static_cast<size_t>(len)), sin_(static_cast<size_t>(len)) {
    for (int n = 0; n < len; ++n) {
      cos_[static_cast<size_t>(n)] = std::cos(2.0 * kPi * n / len);
      sin_[static_cast<size_t>(n)] = std::sin(2.0 * kPi * n / len);
    }
  }
  // X_k = sum of x[n] e^{-i 2π k n / len}.
  std::complex<double> bin(const float* x, int k) const {
    const unsigned mask = static_cast<unsigned>(len_ - 1);
    const unsigned step = static_cast<unsigned>(k) & mask;
    double re = 0.0, im = 0.0;
    unsigned idx = 0;
    for (int n = 0; n < len_; ++n) {
      re += x[n] * cos_[idx];
      im -= x[n] * sin_[idx];
      idx = (idx + step) & mask;
    }
    return {re, im};
  }
  // Amplitude of harmonic k as a sine coefficient: x = ... + b_k sin(2π k n / len) + ...
  double sineCoefficient(const float* x, int k) const { return -2.0 * bin(x, k).imag() / len_; }
  double amplitude(const float* x, int k) const { return 2.0 * std::abs(bin(x, k)) / len_; }

  // Energy of everything above harmonic k, by Parseval: the whole cycle's energy less that of
  // bins 0..k (and their mirror images).
  double energyAbove(const float* x, int k) const {
    double total = 0.0;
    for (int n = 0; n < len_; ++n) total += static_cast<double>(x[n]) * x[n];
    double inBand = std::norm(bin(x, 0));
    for (int j = 1; j <= k; ++j) inBand += 2.0 * std::norm(bin(x, j));
    return total - inBand / len_;
  }
  static double energy(const float* x, int len) {
    double e = 0.0;
    for (int n = 0; n < len; ++n) e += static_cast<double>(x[n]) * x[n];
    return e;
  }

 private:
  int len_;
  std::vector<double> cos_, sin_;
};

const float* level(const WaveStore& store, int wave, int lvl) {
  return store.wave(wave) + waveLevelOffset(lvl);
}

TEST(WaveFiles, LayoutConstantsAreTheTenHalvingLevels) {
  EXPECT_EQ(kWaveLength, 65472);
  EXPECT_EQ(kWaveFileBytes, 261888);
  for (int i = 1; i < FZSubTableCount; ++i) {
    EXPECT_EQ(FZSubTabLength[i] * 2, FZSubTabLength[i - 1]);
    EXPECT_LT(FZPartTab[i], FZSubTabLength[i] / 2) << "harmonics must stay below the level's Nyquist bin";
  }
  EXPECT_EQ(waveLevelOffset(9), 65472 - 64);
}

TEST(WaveFiles, EveryFileHasTheExactSize) {
  for (int i = 0; i < kWaveCount; ++i) {
    const std::string path = waveFilePath(generatedWaveDir(), i);
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    EXPECT_EQ(std::filesystem::file_size(path), 261888u) << path;
  }
}

// The sine shows the layout: each level is one whole cycle of its own length, back to back.
TEST(WaveFiles, LevelsLieBackToBackOneCycleEach) {
  auto store = loadGeneratedStore();
  for (int l = 0; l < FZSubTableCount; ++l) {
    const float* x = level(*store, 3, l);
    const int len = FZSubTabLength[l];
    double worst = 0.0;
    for (int n = 0; n < len; ++n) worst = std::fmax(worst, std::fabs(x[n] - std::sin(2.0 * kPi * n / len)));
    EXPECT_LT(worst, 1e-6) << "level " << l;
  }
}

TEST(WaveFiles, ClassicShapesHaveTheirStandardForm) {
  auto store = loadGeneratedStore();
  struct Case {
    int wave;
    double fundamental;             // sine coefficient of harmonic 1
    double quarter, threeQuarters;  // level-0 values at a quarter and three quarters of the cycle
  };
  const Case cases[] = {
      {0, -2.0 / kPi, -0.5, 0.5},         // saw rising from -1 to +1
      {1, 4.0 / kPi, 1.0, -1.0},          // square: high, then low
      {2, 8.0 / (kPi * kPi), 1.0, -1.0},  // triangle peaking at a quarter
      {3, 1.0, 1.0, -1.0},                // sine
  };
  for (const Case& c : cases) {
    for (int l = 0; l < FZSubTableCount; ++l) {
      const CycleDft dft(FZSubTabLength[l]);
      EXPECT_NEAR(dft.sineCoefficient(level(*store, c.wave, l), 1), c.fundamental, 1e-6)
          << "wave " << c.wave << " level " << l;
    }
    const float* x = level(*store, c.wave, 0);
    EXPECT_NEAR(x[32768 / 4], c.quarter, 0.01) << "wave " << c.wave;
    EXPECT_NEAR(x[3 * 32768 / 4], c.threeQuarters, 0.01) << "wave " << c.wave;
  }
  // The saw's harmonics fall as 1/k, all in one phase: the form the pulse-from-two-saws needs.
  const CycleDft dft(FZSubTabLength[4]);
  for (int k = 1; k <= FZPartTab[4]; ++k)
    EXPECT_NEAR(dft.sineCoefficient(level(*store, 0, 4), k), -2.0 / (kPi * k), 1e-6) << "harmonic " << k;
}

// Level i holds harmonics up to FZPartTab[i] and not one more: the saw's top harmonic is present
// at every level, and no wave has energy above it.
TEST(WaveFiles, EachLevelHoldsExactlyItsHarmonics) {
  auto store = loadGeneratedStore();
  for (int l = 0; l < FZSubTableCount; ++l) {
    const int len = FZSubTabLength[l];
    const int top = FZPartTab[l];
    const CycleDft dft(len);
    EXPECT_NEAR(dft.amplitude(level(*store, 0, l), top), 2.0 / (kPi * top), 1e-6) << "saw level " << l;

    for (int w = 0; w < kWaveCount; ++w) {
      const float* x = level(*store, w, l);
      const double e = CycleDft::energy(x, len);
      // The long levels cost top × len per full check; there the bins just above the limit and
      // just below the level's Nyquist bin stand in, with a full check of two dense spectra.
      const bool full = l >= 4 || w == 0 || w == 8;
      if (full) {
        EXPECT_LE(dft.energyAbove(x, top), 1e-9 * std::fmax(e, 1.0)) << "wave " << w << " level " << l;
      } else {
        for (int k = top + 1; k <= top + 8; ++k) EXPECT_LT(dft.amplitude(x, k), 1e-6) << "wave " << w << " level " << l;
        for (int k = len / 2 - 8; k <= len / 2; ++k)
          EXPECT_LT(dft.amplitude(x, k), 1e-6) << "wave " << w << " level " << l;
      }
    }
  }
}

TEST(WaveFiles, OwnSpectraPeakAtOneAndOffIsSilent) {
  auto store = loadGeneratedStore();
  for (int w = 4; w <= 18; ++w) {
    for (int l = 0; l < FZSubTableCount; ++l) {
      const float* x = level(*store, w, l);
      float peak = 0.0f;
      for (int n = 0; n < FZSubTabLength[l]; ++n) peak = std::fmax(peak, std::fabs(x[n]));
      EXPECT_NEAR(peak, 1.0f, 1e-6f) << "wave " << w << " level " << l;
    }
  }
  const float* off = store->wave(19);
  for (int n = 0; n < kWaveLength; ++n) ASSERT_EQ(off[n], 0.0f) << n;
}

// The fanciful waves are distinct sounds, not copies of one another.
TEST(WaveFiles, NoTwoWavesAreTheSame) {
  auto store = loadGeneratedStore();
  for (int a = 0; a < kWaveCount; ++a) {
    for (int b = a + 1; b < kWaveCount; ++b) {
      const float* x = level(*store, a, 4);
      const float* y = level(*store, b, 4);
      double diff = 0.0;
      for (int n = 0; n < FZSubTabLength[4]; ++n) diff = std::fmax(diff, std::fabs(x[n] - y[n]));
      EXPECT_GT(diff, 0.05) << "waves " << a << " and " << b;
    }
  }
}

}  // namespace
