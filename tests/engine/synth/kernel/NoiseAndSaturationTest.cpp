/*
 * Checks the noise generator by itself, then through a kernel run, and last the saturation curve
 * on fixed inputs. The noise is a chain on one 32-bit seed: a sample is the seed's current value,
 * and the seed then advances, so expected values must be replayed in sample order.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/synth/kernel/FZLadder.h"
#include "engine/synth/kernel/FZNoise.h"
#include "engine/synth/kernel/FZSynthCalcKernel.h"
#include "KernelTestKit.h"

using fenz::test::Records;

TEST(Noise, SequenceFromSeedZero) {
  uint32_t seed = 0;
  float nz[8];
  fzk::noisePass(seed, nz);
  EXPECT_EQ(nz[0], 0.0f);
  EXPECT_EQ(nz[1], 12957.0f);
  EXPECT_EQ(nz[2], 302209738.0f);
  EXPECT_EQ(nz[3], 1017306503.0f);
  uint32_t eight = 0;
  for (int i = 0; i < 8; ++i) eight = eight * 1103515345u + 12957u;
  EXPECT_EQ(seed, eight);
}

TEST(Noise, ValuesAreTheSeedReadAsSigned) {
  // A seed with the top bit set is a negative value; the wrap-around is modulo 2^32.
  EXPECT_EQ(fzk::noiseValue(0x80000000u), -2147483648.0f);
  EXPECT_EQ(fzk::noiseValue(0xFFFFFFFFu), -1.0f);
  EXPECT_EQ(fzk::noiseNext(0xFFFFFFFFu), 0xFFFFFFFFu * 1103515345u + 12957u);
}

// The kernel's noise path alone: oscillators silent, filter off, unit gains.
TEST(Noise, KernelAddsScaledNoiseAndWritesTheSeedBack) {
  fenz::test::KernelSlots k(std::vector<float>(64, 0.0f), std::vector<float>(64, 0.0f));
  Records rec(2);
  rec.set(fzk::kOffNoise, 1.0f).set(fzk::kOffGain0, 1.0f).set(fzk::kOffGain1, 0.5f);
  std::vector<float> out(32, 0.0f);
  k.run(out.data(), 2, rec.get());
  uint32_t s = 0;
  for (int p = 0; p < 2; ++p)
    for (int i = 0; i < 8; ++i) {
      // Reading before advancing makes the first sample from seed 0 exactly 0. A pass fills 16
      // floats, eight per channel, so the second pass starts at out[16] and its half-gain copy at
      // out[24].
      const float v = fzk::noiseValue(s);
      s = fzk::noiseNext(s);
      EXPECT_EQ(out[static_cast<size_t>(p * 16 + i)], v) << p << "," << i;
      EXPECT_EQ(out[static_cast<size_t>(p * 16 + 8 + i)], v * 0.5f);
    }
  EXPECT_EQ(static_cast<uint32_t>(k.seed), s);
}

TEST(Saturation, SoftCubicAndHardLimit) {
  struct Case { float in; float out; };
  const Case cases[] = {
      {1.5f, 1.0f}, {-2.0f, -1.0f}, {1.0f, 1.0f - 1.0f / 6.0f}, {-1.0f, -(1.0f - 1.0f / 6.0f)},
      {0.0f, 0.0f}, {1.4142f, 1.0f}, {1e30f, 1.0f}, {-1e30f, -1.0f},
  };
  // The limit takes over between 1.414 and 1.4142, where the result jumps from about 0.943 to 1.
  // At 1e30 the cube would overflow a float, so the limit must win there.
  for (const Case& c : cases) EXPECT_FLOAT_EQ(fzk::saturate(c.in), c.out) << c.in;
  // Just below the threshold the cubic holds: about 0.943, not the limit.
  const float below = fzk::saturate(1.414f);
  EXPECT_NEAR(below, 0.943f, 0.0005f);
  EXPECT_LT(below, 1.0f);
  EXPECT_EQ(fzk::saturate(0.5f), 0.5f - 0.5f * 0.5f * 0.5f * (1.0f / 6.0f));
}
