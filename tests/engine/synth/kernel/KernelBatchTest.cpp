// The batch renders voices side by side; every sample and every state value must be exactly
// what the scalar kernel gives one voice at a time, in every filter mode, with saturation, with
// fewer voices than lanes, and when jobs add into different stretches of the buffer.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "KernelTestKit.h"
#include "engine/synth/kernel/FZKernelBatch.h"

namespace {

constexpr int kLen = 2048;

// One voice's records and state, filled from a seeded sequence so every lane differs.
struct FakeVoice {
  // Equal arguments give equal voices, which is how a scalar voice and its batched twin start
  // alike. Adding or moving a next() call shifts the values drawn after it.
  FakeVoice(uint32_t seed, int passes, int mode) : records(static_cast<size_t>(passes) * fzk::kRecordLen) {
    auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<float>(seed >> 8) / 16777216.0f;  // 0..1
    };
    for (int p = 0; p < passes; ++p) {
      float* r = &records[static_cast<size_t>(p) * fzk::kRecordLen];
      for (int i = 0; i < fzk::kPass; ++i) {
        // 200 to 1800 samples, less than one table of 2048: phase plus offset stays under two
        // lengths, so one wrap brings it back.
        r[fzk::kOffPulseOffset + i] = 200.0f + 1600.0f * next();
        r[fzk::kOffPulseDc + i] = 2.0f * next() - 1.0f;
        r[fzk::kOffInc1 + i] = 40.0f * next();
        r[fzk::kOffFm + i] = 300.0f * next();
        r[fzk::kOffInc2 + i] = 40.0f * next();
        r[fzk::kOffRing + i] = next();
        r[fzk::kOffLevel1 + i] = 2.0f * next();  // loud enough to reach the hard limit
        r[fzk::kOffLevel2 + i] = 2.0f * next();
        // About 1/2^31, so a signed 32-bit noise number times this gain stays within about -1 to
        // 1.
        r[fzk::kOffNoise + i] = 4.6566e-10f * next();
        r[fzk::kOffFilter + 2 * i] = next();             // g
        r[fzk::kOffFilter + 2 * i + 1] = 1.1f * next();  // r: up to self-oscillation
        r[fzk::kOffGain0 + i] = next();
        r[fzk::kOffGain1 + i] = next();
      }
    }
    seedState = seed;
    phase1 = static_cast<float>(kLen) * next();
    phase2 = static_cast<float>(kLen) * next();
    for (float& m : memories) m = 0.5f * next() - 0.25f;
    // The lowest seed bit flips with every draw, and the number of draws is even (13 per sample,
    // eight samples a pass, then 10), so it ends as it began: seed 1000 gives a plain voice, 1077
    // a pulse voice.
    pulse = (seed & 1u) != 0;
    filterMode = mode;
  }
  // The job holds pointers into this voice, the tables and the output buffer, so these must
  // neither move nor die before the job has rendered.
  fzk::KernelJob job(float* out, int passes, const std::vector<float>& t1, const std::vector<float>& t2) {
    fzk::KernelJob j;
    j.out = out;
    j.passes = passes;
    j.signals = records.data();
    j.noiseSeed = &seedState;
    j.osc1Phase = &phase1;
    j.osc2Phase = &phase2;
    j.filterMemories = memories;
    j.osc1Table = t1.data();
    j.osc2Table = t2.data();
    j.osc1Length = kLen;
    j.osc2Length = kLen;
    j.pulse = pulse;
    j.filterMode = filterMode;
    j.pending = &pending;
    return j;
  }
  std::vector<float> records;
  uint32_t seedState = 0;
  float phase1 = 0.0f, phase2 = 0.0f;
  float memories[8] = {};
  bool pulse = false;
  int filterMode = 0;
  bool pending = false;
};

// Compares bit patterns, so 0.0 and -0.0 count as different, as does a change in the last bit.
bool sameBits(const float* a, const float* b, size_t n) {
  return std::memcmp(a, b, n * sizeof(float)) == 0;
}

// Covers what a voice carries into its next block: a batch could add the right samples and still
// leave a wrong phase or filter memory behind.
void expectSameState(const FakeVoice& a, const FakeVoice& b) {
  EXPECT_EQ(a.seedState, b.seedState);
  EXPECT_TRUE(sameBits(&a.phase1, &b.phase1, 1));
  EXPECT_TRUE(sameBits(&a.phase2, &b.phase2, 1));
  EXPECT_TRUE(sameBits(a.memories, b.memories, 8));
}

struct Scene {
  int voices;
  // Filter mode of the voices; -1 mixes them.
  int mode;
  bool staggered;  // jobs start at different places of the buffer and have different lengths
};

}  // namespace

TEST(KernelBatch, LanesRenderExactlyAsTheScalarKernel) {
  const std::vector<float> saw = fenz::test::sawTable(kLen);
  const std::vector<float> sine = fenz::test::sineTable(kLen);
  std::vector<Scene> scenes;
  for (int mode = 0; mode < 8; ++mode)
    for (int voices : {1, 2, 3, 4, 5, 7, 8, 9, 13}) scenes.push_back({voices, mode, false});
  for (int voices : {4, 8, 11}) scenes.push_back({voices, fzk::kModeLP4, true});
  scenes.push_back({12, -1, false});  // modes mixed in one batch

  for (const Scene& sc : scenes) {
    SCOPED_TRACE(testing::Message() << sc.voices << " voices, mode " << sc.mode << (sc.staggered ? ", staggered" : ""));
    constexpr int kPasses = 32;
    std::vector<FakeVoice> scalar, batched;
    for (int v = 0; v < sc.voices; ++v) {
      // In the mixed scene voices 0 to 5 get off, 1, 0, off, 0, 1.
      const int mode = sc.mode >= 0 ? sc.mode : v % 3 == 0 ? fzk::kModeOff : v % 2;
      scalar.emplace_back(1000u + 77u * static_cast<uint32_t>(v), kPasses, mode);
      batched.emplace_back(1000u + 77u * static_cast<uint32_t>(v), kPasses, mode);
    }
    std::vector<float> outScalar(2 * 8 * kPasses, 0.0f), outBatched(outScalar.size(), 0.0f);
    // Room for exactly this many jobs, so none renders before flush() and the queued() check below
    // sees them all.
    fzk::KernelBatch batch(sc.voices, outBatched.data(), outBatched.size());
    for (int v = 0; v < sc.voices; ++v) {
      // Start plus passes is 32 - v % 3, so a staggered job never runs past the buffer: voice 2
      // starts at pass 3 and does 27, ending at 30.
      const int start = sc.staggered ? (v * 5) % 7 : 0;
      const int passes = kPasses - start - (sc.staggered ? v % 3 : 0);
      // The scalar voices add in the order in which the batch gets its jobs. Float sums round, so
      // another order of adding could change the last bits.
      fzk::renderJob(scalar[static_cast<size_t>(v)].job(outScalar.data() + 16 * start, passes, saw, sine));
      const fzk::KernelJob j = batched[static_cast<size_t>(v)].job(outBatched.data() + 16 * start, passes, saw, sine);
      ASSERT_TRUE(batch.covers(j.out, j.passes));
      batch.add(j);
    }
    EXPECT_EQ(batch.queued(), sc.voices);
    batch.flush();
    EXPECT_EQ(batch.queued(), 0);
    EXPECT_TRUE(sameBits(outScalar.data(), outBatched.data(), outScalar.size()));
    for (int v = 0; v < sc.voices; ++v) {
      expectSameState(scalar[static_cast<size_t>(v)], batched[static_cast<size_t>(v)]);
      EXPECT_FALSE(batched[static_cast<size_t>(v)].pending);
    }
  }
}

TEST(KernelBatch, CoversOnlyItsOwnBufferAndFlushesWhenFull) {
  std::vector<float> buf(2 * 8 * 4, 0.0f);
  fzk::KernelBatch batch(2, buf.data(), buf.size());
  EXPECT_TRUE(batch.covers(buf.data(), 4));
  EXPECT_TRUE(batch.covers(buf.data() + 16, 3));
  // From the second pass on only three of the four are left, so three just fit and a fourth would
  // end beyond the buffer.
  EXPECT_FALSE(batch.covers(buf.data() + 16, 4));
  float scratch[64];
  EXPECT_FALSE(batch.covers(scratch, 1));

  const std::vector<float> saw = fenz::test::sawTable(kLen);
  FakeVoice a(1, 4, 0), b(2, 4, 0), c(3, 4, 0);
  batch.add(a.job(buf.data(), 4, saw, saw));
  batch.add(b.job(buf.data(), 4, saw, saw));
  EXPECT_TRUE(a.pending && b.pending);
  batch.add(c.job(buf.data(), 4, saw, saw));  // full: the first two render now
  EXPECT_FALSE(a.pending || b.pending);
  EXPECT_TRUE(c.pending);
  EXPECT_EQ(batch.queued(), 1);
  batch.flush();
  EXPECT_FALSE(c.pending);
}
