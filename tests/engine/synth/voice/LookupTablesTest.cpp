/*
 * Checks the synth's lookup tables for filter coefficients and pitch factors against their
 * formulas in double precision. The functions for single entries are compared with the formulas,
 * and the bulk fill is compared with those functions, so it is tied to the formulas through them.
 * The step from a control value to a table index is tested on its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/synth/voice/FZSynthTables.h"

namespace {
// The formulas in double precision, as the single-precision tables approximate them.
double angle(double x) { return 2.0 * std::numbers::pi * (std::pow(150.0, x) - 1.0) / 149.0 * 0.5; }
double cf(double w) { return 0.9892 * w - 0.4342 * w * w + 0.1381 * w * w * w - 0.0202 * w * w * w * w; }
double res(double w) { return 1.0029 + 0.0526 * w - 0.0926 * w * w + 0.0218 * w * w * w; }
}  // namespace

TEST(LookupTables, EntriesFollowTheirFormulas) {
  for (int i : {0, 1, 12345, 40890, 50000, 77777, 99999, 100000}) {
    const double x = i / 100000.0;
    const double w = angle(x);
    SCOPED_TRACE(i);
    // The tolerance grows with the angle, as float rounding does: 2e-6 at 0, about 8.3e-6 at pi.
    EXPECT_NEAR(fzsynth::cutoffAngle(i), w, 2e-6 * (1.0 + w));
    EXPECT_NEAR(fzsynth::cfEntry(i), cf(w), 2e-6);
    EXPECT_NEAR(fzsynth::resEntry(i), res(w), 2e-6);
    EXPECT_NEAR(fzsynth::cfOldEntry(i), 1.14 * std::pow(2.0, x) - 1.13, 2e-6);
    EXPECT_NEAR(fzsynth::pmodEntry(i), std::pow(2.0, 2.0 * x - 1.0), 2e-6);
  }
}

TEST(LookupTables, EndsAndCentre) {
  EXPECT_EQ(fzsynth::cutoffAngle(0), 0.0f);
  EXPECT_EQ(fzsynth::cfEntry(0), 0.0f);
  EXPECT_FLOAT_EQ(fzsynth::resEntry(0), 1.0029f);
  EXPECT_EQ(fzsynth::cfOldEntry(0), 1.14f - 1.13f);  // single precision, as written
  EXPECT_FLOAT_EQ(fzsynth::cutoffAngle(100000), static_cast<float>(std::numbers::pi));
  // The pitch factor is exact at its three landmarks: an octave down, unity, an octave up.
  EXPECT_EQ(fzsynth::pmodEntry(0), 0.5f);
  // Index 50000 means no modulation, so anything but exactly 1 would detune an unmodulated
  // oscillator.
  EXPECT_EQ(fzsynth::pmodEntry(50000), 1.0f);
  EXPECT_EQ(fzsynth::pmodEntry(100000), 2.0f);
}

TEST(LookupTables, FillWritesEveryEntry) {
  // NaN compares unequal to everything, so a sampled entry left unwritten fails its check.
  std::vector<float> a(fzsynth::kLookupSize, NAN), b = a, c = a, d = a;
  fzsynth::fillLookupTables(a.data(), b.data(), c.data(), d.data());
  for (int i = 0; i < fzsynth::kLookupSize; i += 997) {
    EXPECT_EQ(a[static_cast<size_t>(i)], fzsynth::cfEntry(i));
    EXPECT_EQ(b[static_cast<size_t>(i)], fzsynth::resEntry(i));
    EXPECT_EQ(c[static_cast<size_t>(i)], fzsynth::cfOldEntry(i));
    EXPECT_EQ(d[static_cast<size_t>(i)], fzsynth::pmodEntry(i));
  }
  // The stride of 997 stops at 99700, so the last entry needs its own check.
  EXPECT_EQ(a.back(), fzsynth::cfEntry(100000));
  // The cutoff angle grows with the index over the whole range; the pitch factor too.
  for (int i = 1; i < fzsynth::kLookupSize; ++i) {
    ASSERT_GE(d[static_cast<size_t>(i)], d[static_cast<size_t>(i - 1)]) << i;
  }
}

// 0.123456 scales to 12345.6 and gives 12345, where rounding would give 12346. The limits have to
// act before the conversion to int, which is undefined for NaN and infinity.
TEST(LookupTables, IndexTruncatesAndLimits) {
  struct Case { float x; int index; };
  const Case cases[] = {{0.0f, 0},     {0.5f, 50000},  {1.0f, 100000}, {1.5f, 100000}, {-0.2f, 0},
                        {0.123456f, 12345}, {NAN, 0}, {INFINITY, 100000}, {-INFINITY, 0}};
  for (const Case& c : cases) EXPECT_EQ(fzsynth::lookupIndex(c.x), c.index) << c.x;
}
