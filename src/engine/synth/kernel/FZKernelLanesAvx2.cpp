// The lane kernel on AVX2: eight lanes a register, sixteen voices in two. Compiled for AVX2 by
// the target pragma below and called only where the processor has it (FZKernelLanes.cpp asks).
// AVX2 brings no fused multiply-add (that is a separate extension, never enabled here), so each
// operation rounds exactly as on SSE2 and in the scalar kernel.

#include <immintrin.h>

#include <cassert>
#include <cstdint>

#include "engine/synth/kernel/FZControlSteps.h"
#include "engine/synth/kernel/FZKernelBatch.h"
#include "engine/synth/kernel/FZLaneOps.h"
#include "engine/synth/kernel/FZNoise.h"
#include "engine/synth/kernel/FZTableOsc.h"

// Everything below, and nothing included above, is compiled for AVX2 (the same by each compiler's
// own pragma).
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace {

struct Avx2 {
  static constexpr int W = 8;
  using F = __m256;
  using I = __m256i;
  FZ_LANE_OPS(_mm256, si256)
  // Ordered, non-signalling: the predicates SSE2's cmpge, cmplt and cmpunord use.
  static F cmpge(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_GE_OS); }
  static F cmplt(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_LT_OS); }
  static F cmpunord(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_UNORD_Q); }
  static I mulloi(I a, I b) { return _mm256_mullo_epi32(a, b); }
  static constexpr bool kGather = true;
  static F gather(const float* base, I idx) { return _mm256_i32gather_ps(base, idx, 4); }
  static F readEach(const float* const* t, const int32_t* i) {
    return _mm256_setr_ps(t[0][i[0]], t[1][i[1]], t[2][i[2]], t[3][i[3]], t[4][i[4]], t[5][i[5]], t[6][i[6]],
                          t[7][i[7]]);
  }
};

#define FZ_KERNEL_LANES_IMPL
#include "engine/synth/kernel/FZKernelLanesImpl.h"

}  // namespace

namespace fzk {

void renderJobLanesAvx2(const KernelJob* const* jobs, int n) {
  assert(n >= 1 && n <= kMaxLanes);
  lanes::renderUpTo2W<Avx2>(jobs, n);
}

}  // namespace fzk

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
