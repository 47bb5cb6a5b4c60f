// The lane kernel on SSE2, the baseline of every x86-64 processor, and the choice of path.

#include <emmintrin.h>

#include <atomic>
#include <cassert>
#include <cstdint>

#include "engine/synth/kernel/FZControlSteps.h"
#include "engine/synth/kernel/FZKernelBatch.h"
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
  static F zero() { return _mm_setzero_ps(); }
  static F set1(float v) { return _mm_set1_ps(v); }
  static F load(const float* p) { return _mm_load_ps(p); }
  static void store(float* p, F v) { _mm_store_ps(p, v); }
  static F add(F a, F b) { return _mm_add_ps(a, b); }
  static F sub(F a, F b) { return _mm_sub_ps(a, b); }
  static F mul(F a, F b) { return _mm_mul_ps(a, b); }
  static F div(F a, F b) { return _mm_div_ps(a, b); }
  static F andp(F a, F b) { return _mm_and_ps(a, b); }
  static F orp(F a, F b) { return _mm_or_ps(a, b); }
  static F andnot(F mask, F b) { return _mm_andnot_ps(mask, b); }
  static F absp(F a) { return _mm_and_ps(a, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff))); }
  static F cmpge(F a, F b) { return _mm_cmpge_ps(a, b); }
  static F cmplt(F a, F b) { return _mm_cmplt_ps(a, b); }
  static F cmpunord(F a, F b) { return _mm_cmpunord_ps(a, b); }
  static int movemask(F a) { return _mm_movemask_ps(a); }
  static I set1i(int32_t v) { return _mm_set1_epi32(v); }
  static I loadi(const int32_t* p) { return _mm_load_si128(reinterpret_cast<const __m128i*>(p)); }
  static void storei(int32_t* p, I v) { _mm_store_si128(reinterpret_cast<__m128i*>(p), v); }
  static I addi(I a, I b) { return _mm_add_epi32(a, b); }
  static I subi(I a, I b) { return _mm_sub_epi32(a, b); }
  static I andi(I a, I b) { return _mm_and_si128(a, b); }
  static I cmpgti(I a, I b) { return _mm_cmpgt_epi32(a, b); }
  // The low 32 bits of each product: SSE2 multiplies lanes 0, 2 and 1, 3 in two steps.
  static I mulloi(I a, I b) {
    const __m128i even = _mm_mul_epu32(a, b);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                              _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
  }
  static I cvtt(F a) { return _mm_cvttps_epi32(a); }
  static F cvti(I a) { return _mm_cvtepi32_ps(a); }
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
