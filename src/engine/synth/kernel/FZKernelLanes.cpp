// The lane kernel on SSE2, the baseline of every x86-64 processor, and the choice of path.

#include <emmintrin.h>

#include <atomic>
#include <cassert>
#include <cstdint>

#include "engine/synth/kernel/FZControlSteps.h"
#include "engine/synth/kernel/FZKernelBatch.h"
#include "engine/synth/kernel/FZLaneOps.h"
#include "engine/synth/kernel/FZNoise.h"
#include "engine/synth/kernel/FZTableOsc.h"

namespace fzk {
// FZKernelLanesAvx2.cpp: up to 16 jobs in the lanes of AVX2 registers.
void renderJobLanesAvx2(const KernelJob* const* jobs, int n);
}  // namespace fzk

namespace {

// Four lanes of SSE2.
struct Sse2 {
  static constexpr int W = 4;
  using F = __m128;
  using I = __m128i;
  FZ_LANE_OPS(_mm, si128)
  static F cmpge(F a, F b) { return _mm_cmpge_ps(a, b); }
  static F cmplt(F a, F b) { return _mm_cmplt_ps(a, b); }
  static F cmpunord(F a, F b) { return _mm_cmpunord_ps(a, b); }
  // The low 32 bits of each product: SSE2 multiplies lanes 0, 2 and 1, 3 in two steps.
  static I mulloi(I a, I b) {
    const __m128i even = _mm_mul_epu32(a, b);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                              _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
  }
  static constexpr bool kGather = false;
  static F gather(const float*, I) { return zero(); }
  // Built from the loads in registers, not through memory: a wide load of narrow stores stalls.
  static F readEach(const float* const* t, const int32_t* i) {
    return _mm_setr_ps(t[0][i[0]], t[1][i[1]], t[2][i[2]], t[3][i[3]]);
  }
};

#define FZ_KERNEL_LANES_IMPL
#include "engine/synth/kernel/FZKernelLanesImpl.h"

bool cpuHasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

std::atomic<fzk::LanePath> chosenPath{cpuHasAvx2() ? fzk::LanePath::kAvx2 : fzk::LanePath::kSse2};

}  // namespace

namespace fzk {

bool lanePathAvailable(LanePath path) {
  return path == LanePath::kSse2 || (path == LanePath::kAvx2 && cpuHasAvx2());
}

LanePath lanePath() {
  return chosenPath.load(std::memory_order_relaxed);
}

LanePath setLanePath(LanePath path) {
  if (!lanePathAvailable(path)) return lanePath();
  return chosenPath.exchange(path, std::memory_order_relaxed);
}

const char* lanePathName(LanePath path) {
  return path == LanePath::kAvx2 ? "AVX2" : "SSE2";
}

void renderJobLanes(LanePath path, const KernelJob* const* jobs, int n) {
  assert(n >= 1 && n <= kMaxLanes);
  if (path == LanePath::kAvx2 && cpuHasAvx2()) {
    renderJobLanesAvx2(jobs, n);
    return;
  }
  // Eight at a time: each output sum still takes its voices in queue order.
  for (int done = 0; done < n; done += 2 * Sse2::W) {
    const int k = n - done < 2 * Sse2::W ? n - done : 2 * Sse2::W;
    lanes::renderUpTo2W<Sse2>(jobs + done, k);
  }
}

}  // namespace fzk
