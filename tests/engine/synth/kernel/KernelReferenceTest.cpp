/*
 * Feeds the kernel and a plain sample-by-sample model the same random records and tables, and
 * demands exactly equal samples, phases, noise seed and filter memories, for eight filter modes
 * with the pulse off and on. Since the comparison is exact, the order of the float operations in
 * the model is part of what is tested. Both sides must start from the same state, zero phases and
 * memories and one seed. Both add to a buffer filled with 0.01, so overwriting it instead would
 * show.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/synth/kernel/FZSynthCalcKernel.h"
#include "KernelTestKit.h"

using fenz::test::KernelSlots;

namespace {

// The kernel's algorithm written out sample by sample with the record read by signal position
// (10, 11, 6, 8, 7, 9, 2, 3, 12, 4/5 interleaved, 0, 1), as a check on the pass structure and
// the record layout.
struct Reference {
  std::vector<float> t1, t2;
  bool pulse;
  int mode;
  float ph1 = 0, ph2 = 0;
  uint32_t seed = 0;
  float xp = 0, y1 = 0, y1p = 0, y2 = 0, y2p = 0, y3 = 0, y3p = 0, y4 = 0;

  // Reads the nearest entry: in a table of 512, phase 511.7 rounds to 512 and becomes entry 0.
  static int idx(float ph, size_t len) {
    int i = static_cast<int>(std::nearbyint(ph));
    return i == static_cast<int>(len) ? 0 : i;
  }
  // Loops because a modulation step can exceed a table: in one of 256, 100 - 300 gives -200, then
  // 56.
  static float wrap(float ph, float len) {
    while (ph >= len) ph -= len;
    while (ph < 0) ph += len;
    return ph;
  }
  // At 1.4 the cubic gives about 0.943, and from 1.4142 on the result is 1 with the sign of x.
  static float sat(float x) { return std::fabs(x) >= 1.4142f ? x / std::fabs(x) : x - x * x * x * (1.0f / 6.0f); }

  void run(float* out, int passes, const float* rec) {
    const float L1 = static_cast<float>(t1.size()), L2 = static_cast<float>(t2.size());
    for (int p = 0; p < passes; ++p, rec += 104, out += 16) {
      for (int i = 0; i < 8; ++i) {
        const float off = rec[i], dc = rec[8 + i], inc1 = rec[16 + i], fm = rec[24 + i], inc2 = rec[32 + i];
        const float ring = rec[40 + i], g1 = rec[48 + i], g2 = rec[56 + i], gn = rec[64 + i];
        const float g = rec[72 + 2 * i], r = rec[73 + 2 * i], a0 = rec[88 + i], a1 = rec[96 + i];
        float o1;
        if (pulse) {
          const float a = t1[static_cast<size_t>(idx(ph1, t1.size()))];
          const float q = wrap(ph1 + off, L1);
          // With a rising saw and a quarter-table offset the difference is -0.5 or 1.5, and a dc
          // of -0.5 makes it a pulse of -1 and 1.
          o1 = a - t1[static_cast<size_t>(idx(q, t1.size()))] + dc;
        } else {
          o1 = t1[static_cast<size_t>(idx(ph1, t1.size()))];
        }
        ph1 = wrap(ph1 + inc1, L1);
        const float o2 = t2[static_cast<size_t>(idx(ph2, t2.size()))];
        ph2 = wrap(ph2 + inc2, L2);
        // Oscillator 2 has already been read, so the modulation is heard from the next sample on.
        ph2 = wrap(ph2 + o1 * fm, L2);
        float m = ring * o1 * o2 + g1 * o1 + g2 * o2;
        m += gn * static_cast<float>(static_cast<int32_t>(seed));
        seed = seed * 1103515345u + 12957u;
        float f = m;
        if (mode != 7) {
          float x = m;
          if (mode != 6) x = x + x * r;
          // y4 still holds the previous sample's output here, which gives the feedback its
          // one-sample delay.
          x = sat(x - 4 * r * y4);
          y1 += g * (x * (10.0f / 13.0f) + xp * (3.0f / 13.0f) - y1);
          xp = x;
          y2 += g * (y1 * (10.0f / 13.0f) + y1p * (3.0f / 13.0f) - y2);
          // Stored only after the second stage has used the old value; the later stages follow the
          // same order.
          y1p = y1;
          y3 += g * (y2 * (10.0f / 13.0f) + y2p * (3.0f / 13.0f) - y3);
          y2p = y2;
          y4 += g * (y3 * (10.0f / 13.0f) + y3p * (3.0f / 13.0f) - y4);
          y3p = y3;
          // In modes 2 to 5 the weights add up to 0 (1 - 4 + 6 - 4 + 1 in mode 2), so a constant
          // signal cancels once the stages have settled.
          switch (mode) {
            case 1: f = y2; break;
            case 2: f = x - 4 * y1 + 6 * y2 - 4 * y3 + y4; break;
            case 3: f = x - 2 * y1 + y2; break;
            case 4: f = 4 * y2 - 8 * y3 + 4 * y4; break;
            case 5: f = 2 * y1 - 2 * y2; break;
            default: f = y4; break;
          }
        }
        out[i] += f * a0;
        out[8 + i] += f * a1;
      }
    }
  }
};

}  // namespace

TEST(KernelReference, MatchesTheSampleBySampleAlgorithmInEveryMode) {
  std::mt19937 rng(7);
  auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
  const int passes = 96;
  for (int mode = 0; mode < 8; ++mode) {
    for (int pulse = 0; pulse < 2; ++pulse) {
      std::vector<float> t1(512), t2(256);
      for (float& v : t1) v = uni(-1, 1);
      for (float& v : t2) v = uni(-1, 1);
      std::vector<float> rec(static_cast<size_t>(passes) * 104);
      for (int p = 0; p < passes; ++p) {
        float* r = rec.data() + p * 104;
        for (int i = 0; i < 8; ++i) {
          const float pw = uni(0.02f, 0.98f);
          r[i] = pw * 512.0f;
          r[8 + i] = 2 * pw - 1;
          r[16 + i] = uni(0, 90);
          r[24 + i] = uni(0, 300);
          r[32 + i] = uni(0, 60);
          r[40 + i] = uni(0, 1);
          r[48 + i] = uni(0, 1);
          r[56 + i] = uni(0, 1);
          r[64 + i] = uni(0, 4.6566e-10f);
          r[72 + 2 * i] = uni(0, 1);
          r[73 + 2 * i] = uni(0, 1.1f);
          r[88 + i] = uni(0, 1);
          r[96 + i] = uni(0, 1);
        }
      }
      KernelSlots k(t1, t2);
      k.osc1Vars[1] = static_cast<float>(pulse);
      k.osc2Vars[1] = 1.0f;  // oscillator 2 never builds a pulse
      k.filterVars[1] = static_cast<float>(mode);
      k.seed = 99;
      Reference ref{t1, t2, pulse == 1, mode};
      ref.seed = 99;
      std::vector<float> a(static_cast<size_t>(passes) * 16, 0.01f), b = a;
      // Two calls carry the state across, as the voice's blocks do.
      k.run(a.data(), passes / 2, rec.data());
      k.run(a.data() + passes / 2 * 16, passes / 2, rec.data() + passes / 2 * 104);
      ref.run(b.data(), passes, rec.data());
      for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "mode " << mode << " pulse " << pulse << " at " << i;
      EXPECT_EQ(k.phase1, ref.ph1);
      EXPECT_EQ(k.phase2, ref.ph2);
      EXPECT_EQ(static_cast<uint32_t>(k.seed), ref.seed);
      const float mem[8] = {ref.xp, ref.y1, ref.y1p, ref.y2, ref.y2p, ref.y3, ref.y3p, ref.y4};
      // Mode 7 bypasses the filter, so its memories must keep their initial zeros.
      for (int i = 0; i < 8; ++i) EXPECT_EQ(k.memories[i], mode == 7 ? 0.0f : mem[i]);
    }
  }
}
