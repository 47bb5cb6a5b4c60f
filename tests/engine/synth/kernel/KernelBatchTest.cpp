// The batch renders voices side by side in lanes; every sample and every state value must be
// exactly what the scalar kernel gives one voice at a time, on every lane path (SSE2, and AVX2
// where the processor has it), in every filter mode, with and without ramps, with saturation,
// with fewer voices than lanes, and when jobs add into different stretches of the buffer. The
// scalar kernel's control steps in turn give exactly what the records kernel renders from the
// records those steps expand to.

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "KernelTestKit.h"
#include "engine/synth/kernel/FZControlSteps.h"
#include "engine/synth/kernel/FZKernelBatch.h"

namespace {

constexpr int kLen = 2048;

// One voice's control steps and state, filled from a seeded sequence so every lane differs.
struct FakeVoice {
  FakeVoice(uint32_t seed, int passes, int mode, int perStep_ = 8, bool ramp_ = true)
      : steps(static_cast<size_t>(passes / perStep_ + 1) * fzk::kStepLen), perStep(perStep_), ramp(ramp_) {
    auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<float>(seed >> 8) / 16777216.0f;  // 0..1
    };
    for (size_t at = 0; at < steps.size(); at += fzk::kStepLen) {
      float* st = &steps[at];
      auto set = [&](int s, float v, float slope) {
        st[fzk::kStepStart + s] = v;
        st[fzk::kStepIncrement + s] = slope * (next() - 0.5f);
      };
      set(fzk::kSigPulseOffset, 200.0f + 1600.0f * next(), 1.0f);
      set(fzk::kSigPulseDc, 2.0f * next() - 1.0f, 0.01f);
      // Increments up to past the table, so the slow wrap runs now and then.
      set(fzk::kSigInc1, next() < 0.02f ? 2100.0f : 40.0f * next(), 0.1f);
      set(fzk::kSigFm, 300.0f * next(), 1.0f);
      set(fzk::kSigInc2, 40.0f * next(), 0.1f);
      set(fzk::kSigRing, next(), 0.01f);
      set(fzk::kSigLevel1, 2.0f * next(), 0.02f);  // loud enough to reach the hard limit
      set(fzk::kSigLevel2, 2.0f * next(), 0.02f);
      set(fzk::kSigNoise, 4.6566e-10f * next(), 1e-12f);
      set(fzk::kSigCutoffG, next(), 0.01f);
      set(fzk::kSigFeedbackR, 1.1f * next(), 0.01f);  // up to self-oscillation
      set(fzk::kSigGain0, next(), 0.01f);
      set(fzk::kSigGain1, next(), 0.01f);
    }
    seedState = seed;
    phase1 = static_cast<float>(kLen) * next();
    phase2 = static_cast<float>(kLen) * next();
    for (float& m : memories) m = 0.5f * next() - 0.25f;
    pulse = (seed & 1u) != 0;
    filterMode = mode;
  }
  fzk::KernelJob job(float* out, int passes, const std::vector<float>& t1, const std::vector<float>& t2) {
    fzk::KernelJob j;
    j.out = out;
    j.passes = passes;
    j.steps = steps.data();
    j.passesPerStep = perStep;
    j.ramp = ramp;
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
  std::vector<float> steps;
  int perStep;
  bool ramp;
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
  int mode;
  bool staggered;  // jobs start at different places of the buffer and have different lengths
  int perStep = 8;
  bool ramp = true;
  bool samePulse = false;  // every voice the same oscillator 1 form, so all share lanes
};

// Restores the batches' path after a test that chose one.
class LanePathTest : public testing::TestWithParam<fzk::LanePath> {
 protected:
  void SetUp() override {
    if (!fzk::lanePathAvailable(GetParam()))
      GTEST_SKIP() << "this processor has no " << fzk::lanePathName(GetParam()) << "; its lanes are not tested here";
    saved = fzk::setLanePath(GetParam());
  }
  void TearDown() override { fzk::setLanePath(saved); }
  fzk::LanePath saved = fzk::LanePath::kSse2;
};

}  // namespace

TEST_P(LanePathTest, LanesRenderExactlyAsTheScalarKernel) {
  const std::vector<float> saw = fenz::test::sawTable(kLen);
  const std::vector<float> sine = fenz::test::sineTable(kLen);
  std::vector<Scene> scenes;
  for (int mode = 0; mode < 8; ++mode)
    for (int voices : {1, 2, 3, 4, 5, 7, 8, 9, 13, 16, 17, 24}) scenes.push_back({voices, mode, false, 8, true, true});
  for (int voices : {4, 8, 11}) scenes.push_back({voices, fzk::kModeLP4, true});
  scenes.push_back({12, -1, false});                           // modes mixed in one batch
  scenes.push_back({16, fzk::kModeHP4, false, 32, true, true});  // raster 256
  scenes.push_back({16, fzk::kModeBP2, false, 8, false, true});  // low quality: steps held
  scenes.push_back({10, fzk::kModeLP2, false, 1, true});         // raster 8, oscillator forms mixed

  for (const Scene& sc : scenes) {
    SCOPED_TRACE(testing::Message() << sc.voices << " voices, mode " << sc.mode << (sc.staggered ? ", staggered" : "")
                                    << ", " << sc.perStep << " passes a step" << (sc.ramp ? "" : ", held"));
    constexpr int kPasses = 32;
    std::vector<FakeVoice> scalar, batched;
    for (int v = 0; v < sc.voices; ++v) {
      const int mode = sc.mode >= 0 ? sc.mode : v % 3 == 0 ? fzk::kModeOff : v % 2;
      scalar.emplace_back(1000u + 77u * static_cast<uint32_t>(v), kPasses, mode, sc.perStep, sc.ramp);
      batched.emplace_back(1000u + 77u * static_cast<uint32_t>(v), kPasses, mode, sc.perStep, sc.ramp);
      if (sc.samePulse) scalar.back().pulse = batched.back().pulse = sc.mode % 2 == 0;
    }
    std::vector<float> outScalar(2 * 8 * kPasses, 0.0f), outBatched(outScalar.size(), 0.0f);
    fzk::KernelBatch batch(sc.voices, outBatched.data(), outBatched.size());
    for (int v = 0; v < sc.voices; ++v) {
      const int start = sc.staggered ? (v * 5) % 7 : 0;
      const int passes = kPasses - start - (sc.staggered ? v % 3 : 0);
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

// Steps that are not numbers or reach far past the table (extreme pitch, FM or pulse width) take
// the scalar kernel's slow wrap in exactly the lanes that need it, beside lanes that do not.
TEST_P(LanePathTest, OddPhasesWrapInTheirOwnLanesOnly) {
  const std::vector<float> saw = fenz::test::sawTable(kLen);
  const float odd[] = {std::nanf(""), 1e9f, -1e9f, -3000.0f, 5000.0f, 2047.9f, -0.0f, -2047.9f};
  constexpr int kVoices = 16, kPasses = 8;
  std::vector<FakeVoice> scalar, lanes;
  for (int v = 0; v < kVoices; ++v) {
    scalar.emplace_back(500u + static_cast<uint32_t>(v), kPasses, fzk::kModeLP4);
    lanes.emplace_back(500u + static_cast<uint32_t>(v), kPasses, fzk::kModeLP4);
    for (FakeVoice* f : {&scalar.back(), &lanes.back()}) {
      f->pulse = true;
      if (v % 2 == 0)
        for (size_t at = 0; at < f->steps.size(); at += fzk::kStepLen)
          for (int s : {fzk::kSigInc1, fzk::kSigInc2, fzk::kSigFm, fzk::kSigPulseOffset})
            f->steps[at + fzk::kStepStart + static_cast<size_t>(s)] = odd[(v / 2 + s) % 8];
    }
  }
  std::vector<float> a(2 * 8 * kPasses, 0.0f), b(a.size(), 0.0f);
  std::vector<fzk::KernelJob> jobs;
  std::vector<const fzk::KernelJob*> ptrs;
  for (int v = 0; v < kVoices; ++v) {
    fzk::renderJob(scalar[static_cast<size_t>(v)].job(a.data(), kPasses, saw, saw));
    jobs.push_back(lanes[static_cast<size_t>(v)].job(b.data(), kPasses, saw, saw));
  }
  for (const fzk::KernelJob& j : jobs) ptrs.push_back(&j);
  fzk::renderJobLanes(GetParam(), ptrs.data(), kVoices);
  EXPECT_TRUE(sameBits(a.data(), b.data(), a.size()));
  for (int v = 0; v < kVoices; ++v) expectSameState(scalar[static_cast<size_t>(v)], lanes[static_cast<size_t>(v)]);
}

// Tables farther apart than a gather's 32-bit offsets reach (8 GiB of floats) are read lane by
// lane, never through an offset that wrapped around.
TEST_P(LanePathTest, TablesBeyondAGathersReachAreReadLaneByLane) {
  constexpr size_t kBytes = kLen * sizeof(float);
  void* nearTable = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(nearTable, MAP_FAILED);
  void* farTable = MAP_FAILED;
  for (uintptr_t gib = 16; gib <= 64 && farTable == MAP_FAILED; gib *= 2) {
    const uintptr_t at = reinterpret_cast<uintptr_t>(nearTable) + (gib << 30);
    farTable = mmap(reinterpret_cast<void*>(at), kBytes, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
  }
  if (farTable == MAP_FAILED) {
    munmap(nearTable, kBytes);
    GTEST_SKIP() << "no free address range 16 to 64 GiB away for the far table";
  }
  const std::vector<float> saw = fenz::test::sawTable(kLen), sine = fenz::test::sineTable(kLen);
  std::memcpy(nearTable, saw.data(), kBytes);
  std::memcpy(farTable, sine.data(), kBytes);
  const float* tables[2] = {static_cast<const float*>(nearTable), static_cast<const float*>(farTable)};

  constexpr int kVoices = 12, kPasses = 16;
  std::vector<FakeVoice> scalar, lanes;
  for (int v = 0; v < kVoices; ++v) {
    scalar.emplace_back(900u + static_cast<uint32_t>(v), kPasses, fzk::kModeLP4);
    lanes.emplace_back(900u + static_cast<uint32_t>(v), kPasses, fzk::kModeLP4);
    scalar.back().pulse = lanes.back().pulse = false;
  }
  std::vector<float> a(2 * 8 * kPasses, 0.0f), b(a.size(), 0.0f);
  std::vector<fzk::KernelJob> jobs;
  for (int v = 0; v < kVoices; ++v) {
    // Voices alternate which table each oscillator reads, so every register mixes near and far.
    const float* t1 = tables[v % 2];
    const float* t2 = tables[(v + 1) % 2];
    fzk::KernelJob s = scalar[static_cast<size_t>(v)].job(a.data(), kPasses, saw, saw);
    s.osc1Table = t1;
    s.osc2Table = t2;
    fzk::renderJob(s);
    fzk::KernelJob l = lanes[static_cast<size_t>(v)].job(b.data(), kPasses, saw, saw);
    l.osc1Table = t1;
    l.osc2Table = t2;
    jobs.push_back(l);
  }
  std::vector<const fzk::KernelJob*> ptrs;
  for (const fzk::KernelJob& j : jobs) ptrs.push_back(&j);
  fzk::renderJobLanes(GetParam(), ptrs.data(), kVoices);
  EXPECT_TRUE(sameBits(a.data(), b.data(), a.size()));
  for (int v = 0; v < kVoices; ++v) expectSameState(scalar[static_cast<size_t>(v)], lanes[static_cast<size_t>(v)]);
  munmap(farTable, kBytes);
  munmap(nearTable, kBytes);
}

INSTANTIATE_TEST_SUITE_P(Paths, LanePathTest, testing::Values(fzk::LanePath::kSse2, fzk::LanePath::kAvx2),
                         [](const testing::TestParamInfo<fzk::LanePath>& p) {
                           return std::string(fzk::lanePathName(p.param));
                         });

// The scalar kernel run from control steps renders what the records kernel renders from the
// records the steps expand to.
TEST(KernelBatch, StepsRenderAsTheRecordsTheyExpandTo) {
  const std::vector<float> saw = fenz::test::sawTable(kLen);
  const std::vector<float> sine = fenz::test::sineTable(kLen);
  struct Case {
    int mode, perStep, passes;
    bool ramp;
  };
  const Case cases[] = {{fzk::kModeLP4, 8, 32, true}, {fzk::kModeHP2, 32, 20, true}, {fzk::kModeOff, 8, 13, false},
                        {fzk::kModeLPv1, 1, 5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", " << c.perStep << " passes a step, " << c.passes);
    FakeVoice fromSteps(42u + static_cast<uint32_t>(c.mode), c.passes, c.mode, c.perStep, c.ramp);
    FakeVoice fromRecords = fromSteps;
    std::vector<float> a(2 * 8 * static_cast<size_t>(c.passes), 0.0f), b(a.size(), 0.0f);
    fzk::renderJob(fromSteps.job(a.data(), c.passes, saw, sine));

    std::vector<float> records(static_cast<size_t>(c.passes) * fzk::kRecordLen);
    fzk::expandSteps(fromRecords.steps.data(), c.passes, c.perStep, c.ramp, records.data());
    fzk::KernelState s;
    s.noiseSeed = fromRecords.seedState;
    s.osc1 = {saw.data(), kLen, fromRecords.phase1};
    s.osc2 = {sine.data(), kLen, fromRecords.phase2};
    s.pulse = fromRecords.pulse;
    s.filterMode = c.mode;
    s.filter = fzk::loadLadder(fromRecords.memories);
    fzk::renderPasses(s, b.data(), c.passes, records.data());
    fromRecords.seedState = s.noiseSeed;
    fromRecords.phase1 = s.osc1.phase;
    fromRecords.phase2 = s.osc2.phase;
    fzk::storeLadder(s.filter, fromRecords.memories);

    EXPECT_TRUE(sameBits(a.data(), b.data(), a.size()));
    expectSameState(fromSteps, fromRecords);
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
