// The voice writes its control records with one call per control step; the records must be,
// bit for bit, what the record-by-record Interpol calls write, at both render qualities.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/synth/kernel/FZSignalLayout.h"
#include "engine/synth/voice/AudioKnot.h"

namespace {

// Puts every knot in mid-ramp with a repeatable pattern. seed >> 8 keeps 24 bits, which a float
// holds exactly, so v runs from -128 to just under 128.
void fill(AudioKnot* k, uint32_t seed) {
  for (int s = 0; s < fzk::kNumSignals; ++s) {
    seed = seed * 1664525u + 1013904223u;
    const float v = static_cast<float>(seed >> 8) / 65536.0f - 128.0f;  // awkward magnitudes
    k[s].raster = 64.0f;
    // Modulo 4 the seed drops by one each round, so every fourth signal takes the flat first step
    // and the others ramp.
    k[s].first = (seed & 3u) == 0;
    k[s].value = v;
    k[s].step(v * 0.37f + static_cast<float>(s));
  }
}

// Each pass writes one record of 104 floats, eight samples of 13 signals: five pairs of 16 and one
// triple of 24. The order of the calls is the record layout.
float* reference(AudioKnot* k, int records, float* out, int quality) {
  using namespace fzk;
  for (int r = 0; r < records; ++r) {
    out = AudioKnotInterpol2(&k[kSigPulseOffset], &k[kSigPulseDc], out, quality);
    out = AudioKnotInterpol2(&k[kSigInc1], &k[kSigFm], out, quality);
    out = AudioKnotInterpol2(&k[kSigInc2], &k[kSigRing], out, quality);
    out = AudioKnotInterpol3(&k[kSigLevel1], &k[kSigLevel2], &k[kSigNoise], out, quality);
    // Only this pair is interleaved sample by sample.
    out = AudioKnotInterpol2i(&k[kSigCutoffG], &k[kSigFeedbackR], out, quality);
    out = AudioKnotInterpol2(&k[kSigGain0], &k[kSigGain1], out, quality);
  }
  return out;
}

}  // namespace

TEST(KnotExpansion, RecordsEqualTheInterpolCallsBitForBit) {
  for (int quality : {10, 6, 5, 4})
    for (int records : {1, 4, 8, 32}) {
      SCOPED_TRACE(testing::Message() << "quality " << quality << ", " << records << " records");
      AudioKnot a[fzk::kNumSignals], b[fzk::kNumSignals];
      fill(a, 99u + static_cast<uint32_t>(records));
      // Interpolating moves a knot on, so each path needs its own copy, starting from the same
      // bits.
      std::memcpy(static_cast<void*>(b), a, sizeof a);
      std::vector<float> want(static_cast<size_t>(records) * fzk::kRecordLen + 8, -7.0f), got(want);
      EXPECT_EQ(reference(a, records, want.data(), quality), want.data() + records * fzk::kRecordLen);
      EXPECT_EQ(AudioKnotExpandRecords(b, records, got.data(), quality), got.data() + records * fzk::kRecordLen);
      EXPECT_EQ(std::memcmp(want.data(), got.data(), want.size() * sizeof(float)), 0);  // the tail stays too
      // The ramp position must match too, or the next call would continue from a different value.
      for (int s = 0; s < fzk::kNumSignals; ++s) EXPECT_EQ(std::memcmp(&a[s].current, &b[s].current, 4), 0) << s;
    }
}
