// The kernel for several voices at once: each voice's oscillators, noise and mix run as in the
// scalar kernel (their samples depend only on the voice itself), then the ladder filters of all
// voices run in the lanes of SSE registers, four voices per register and two registers
// interleaved, so the two dependent chains keep the processor busy. Every lane performs the
// scalar kernel's operations in the scalar kernel's order: IEEE single-precision adds,
// multiplies and divides give the same result in a lane as in a scalar register, and the
// saturation's branch becomes a select between both of its results.

#include <emmintrin.h>
#include <xmmintrin.h>

#include <cassert>

#include "engine/synth/kernel/FZKernelBatch.h"
#include "engine/synth/kernel/FZMixGain.h"

namespace fzk {

namespace {

alignas(16) const float kSilentRecord[kRecordLen] = {};

struct LaneFilter {
  __m128 xPrev, y1, y1Prev, y2, y2Prev, y3, y3Prev, y4;
};

inline void transpose(__m128& a, __m128& b, __m128& c, __m128& d) {
  _MM_TRANSPOSE4_PS(a, b, c, d);
}

// Four voices' memories (8 floats each) into one register per memory.
inline LaneFilter loadLanes(float* const mem[4]) {
  __m128 a = _mm_loadu_ps(mem[0]), b = _mm_loadu_ps(mem[1]), c = _mm_loadu_ps(mem[2]), d = _mm_loadu_ps(mem[3]);
  transpose(a, b, c, d);
  __m128 e = _mm_loadu_ps(mem[0] + 4), f = _mm_loadu_ps(mem[1] + 4), g = _mm_loadu_ps(mem[2] + 4),
         h = _mm_loadu_ps(mem[3] + 4);
  transpose(e, f, g, h);
  return {a, b, c, d, e, f, g, h};
}

inline void storeLanes(LaneFilter s, float* const mem[4]) {
  transpose(s.xPrev, s.y1, s.y1Prev, s.y2);
  transpose(s.y2Prev, s.y3, s.y3Prev, s.y4);
  _mm_storeu_ps(mem[0], s.xPrev);
  _mm_storeu_ps(mem[1], s.y1);
  _mm_storeu_ps(mem[2], s.y1Prev);
  _mm_storeu_ps(mem[3], s.y2);
  _mm_storeu_ps(mem[0] + 4, s.y2Prev);
  _mm_storeu_ps(mem[1] + 4, s.y3);
  _mm_storeu_ps(mem[2] + 4, s.y3Prev);
  _mm_storeu_ps(mem[3] + 4, s.y4);
}

// The scalar saturate() in lanes: x / |x| beyond the threshold, else x - x^3 / 6.
inline __m128 saturateLanes(__m128 x) {
  const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
  const __m128 a = _mm_and_ps(x, absMask);
  const __m128 hard = _mm_cmpge_ps(a, _mm_set1_ps(kSatThreshold));
  const __m128 soft = _mm_sub_ps(x, _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(x, x), x), _mm_set1_ps(kSixth)));
  if (_mm_movemask_ps(hard) == 0) return soft;
  return _mm_or_ps(_mm_and_ps(hard, _mm_div_ps(x, a)), _mm_andnot_ps(hard, soft));
}

// One stage: y += g * (in * 10/13 + inPrev * 3/13 - y).
inline __m128 stage(__m128 y, __m128 g, __m128 in, __m128 inPrev) {
  const __m128 t = _mm_add_ps(_mm_mul_ps(in, _mm_set1_ps(kNewWeight)), _mm_mul_ps(inPrev, _mm_set1_ps(kOldWeight)));
  return _mm_add_ps(y, _mm_mul_ps(g, _mm_sub_ps(t, y)));
}

template <int Mode>
inline __m128 outputLanes(const LaneFilter& s, __m128 x) {
  if constexpr (Mode == kModeLP4 || Mode == kModeLPv1) {
    return s.y4;
  } else if constexpr (Mode == kModeLP2) {
    return s.y2;
  } else if constexpr (Mode == kModeHP4) {
    __m128 f = _mm_sub_ps(x, _mm_mul_ps(_mm_set1_ps(4.0f), s.y1));
    f = _mm_add_ps(f, _mm_mul_ps(_mm_set1_ps(6.0f), s.y2));
    f = _mm_sub_ps(f, _mm_mul_ps(_mm_set1_ps(4.0f), s.y3));
    return _mm_add_ps(f, s.y4);
  } else if constexpr (Mode == kModeHP2) {
    return _mm_add_ps(_mm_sub_ps(x, _mm_mul_ps(_mm_set1_ps(2.0f), s.y1)), s.y2);
  } else if constexpr (Mode == kModeBP4) {
    const __m128 f = _mm_sub_ps(_mm_mul_ps(_mm_set1_ps(4.0f), s.y2), _mm_mul_ps(_mm_set1_ps(8.0f), s.y3));
    return _mm_add_ps(f, _mm_mul_ps(_mm_set1_ps(4.0f), s.y4));
  } else {
    static_assert(Mode == kModeBP2, "filter OFF never runs in lanes");
    return _mm_sub_ps(_mm_mul_ps(_mm_set1_ps(2.0f), s.y1), _mm_mul_ps(_mm_set1_ps(2.0f), s.y2));
  }
}

// One sample of the ladder in four lanes (ladderTick and ladderOutput of the scalar kernel).
template <int Mode>
inline __m128 tickLanes(LaneFilter& s, __m128 m, __m128 g, __m128 r) {
  __m128 x = m;
  if constexpr (Mode != kModeLPv1) x = _mm_add_ps(x, _mm_mul_ps(x, r));
  x = _mm_sub_ps(x, _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(4.0f), r), s.y4));
  x = saturateLanes(x);
  s.y1 = stage(s.y1, g, x, s.xPrev);
  s.xPrev = x;
  s.y2 = stage(s.y2, g, s.y1, s.y1Prev);
  s.y1Prev = s.y1;
  s.y3 = stage(s.y3, g, s.y2, s.y2Prev);
  s.y2Prev = s.y2;
  s.y4 = stage(s.y4, g, s.y3, s.y3Prev);
  s.y3Prev = s.y3;
  return outputLanes<Mode>(s, x);
}

// V registers of four lanes each; lanes past n run on silence and are thrown away.
template <int V, int Mode>
void renderLanes(const KernelJob* const* jobs, int n) {
  constexpr int L = 4 * V;
  OscState osc1[L], osc2[L];
  uint32_t seed[L] = {};
  bool pulse[L] = {};
  const float* sig[L];
  alignas(16) float spareMem[L][8] = {};
  float* mem[L];
  for (int l = 0; l < L; ++l) {
    if (l < n) {
      const KernelJob& j = *jobs[l];
      osc1[l] = {j.osc1Table, j.osc1Length, *j.osc1Phase};
      osc2[l] = {j.osc2Table, j.osc2Length, *j.osc2Phase};
      seed[l] = *j.noiseSeed;
      pulse[l] = j.pulse;
      sig[l] = j.signals;
      mem[l] = j.filterMemories;
    } else {
      sig[l] = kSilentRecord;
      mem[l] = spareMem[l];
    }
  }
  LaneFilter filt[V];
  for (int v = 0; v < V; ++v) filt[v] = loadLanes(mem + 4 * v);

  float* out = jobs[0]->out;
  const int passes = jobs[0]->passes;
  alignas(16) float m[L][kPass] = {};
  alignas(16) float f[L][kPass];
  for (int p = 0; p < passes; ++p, out += 2 * kPass) {
    // Each voice's own samples, exactly as renderPasses computes them.
    for (int l = 0; l < n; ++l) {
      const float* s = sig[l];
      float o1[kPass], o2[kPass];
      if (pulse[l])
        osc1PassPulse(osc1[l], s + kOffInc1, s + kOffPulseOffset, s + kOffPulseDc, o1);
      else
        osc1PassPlain(osc1[l], s + kOffInc1, o1);
      osc2Pass(osc2[l], s + kOffInc2, s + kOffFm, o1, o2);
      mixPass(o1, o2, s + kOffRing, s + kOffLevel1, s + kOffLevel2, m[l]);
      noiseMixPass(seed[l], s + kOffNoise, m[l]);
    }

    // Mix and (g, r) pairs, one register per sample and lane group.
    __m128 mv[V][kPass], gv[V][kPass], rv[V][kPass];
    for (int v = 0; v < V; ++v) {
      const int l0 = 4 * v;
      for (int h = 0; h < 2; ++h) {
        __m128 a = _mm_load_ps(m[l0] + 4 * h), b = _mm_load_ps(m[l0 + 1] + 4 * h), c = _mm_load_ps(m[l0 + 2] + 4 * h),
               d = _mm_load_ps(m[l0 + 3] + 4 * h);
        transpose(a, b, c, d);
        mv[v][4 * h] = a;
        mv[v][4 * h + 1] = b;
        mv[v][4 * h + 2] = c;
        mv[v][4 * h + 3] = d;
      }
      for (int q = 0; q < 4; ++q) {
        __m128 a = _mm_loadu_ps(sig[l0] + kOffFilter + 4 * q), b = _mm_loadu_ps(sig[l0 + 1] + kOffFilter + 4 * q),
               c = _mm_loadu_ps(sig[l0 + 2] + kOffFilter + 4 * q), d = _mm_loadu_ps(sig[l0 + 3] + kOffFilter + 4 * q);
        transpose(a, b, c, d);  // g(2q), r(2q), g(2q+1), r(2q+1) of each lane
        gv[v][2 * q] = a;
        rv[v][2 * q] = b;
        gv[v][2 * q + 1] = c;
        rv[v][2 * q + 1] = d;
      }
    }

    // The filters: the lane groups' chains are independent and interleave.
    __m128 fv[V][kPass];
    for (int i = 0; i < kPass; ++i)
      for (int v = 0; v < V; ++v) fv[v][i] = tickLanes<Mode>(filt[v], mv[v][i], gv[v][i], rv[v][i]);

    for (int v = 0; v < V; ++v) {
      const int l0 = 4 * v;
      for (int h = 0; h < 2; ++h) {
        __m128 a = fv[v][4 * h], b = fv[v][4 * h + 1], c = fv[v][4 * h + 2], d = fv[v][4 * h + 3];
        transpose(a, b, c, d);
        _mm_store_ps(f[l0] + 4 * h, a);
        _mm_store_ps(f[l0 + 1] + 4 * h, b);
        _mm_store_ps(f[l0 + 2] + 4 * h, c);
        _mm_store_ps(f[l0 + 3] + 4 * h, d);
      }
    }

    // Added voice by voice in queue order, so every output sum keeps its order.
    for (int l = 0; l < n; ++l) {
      gainPass(f[l], sig[l] + kOffGain0, sig[l] + kOffGain1, out);
      sig[l] += kRecordLen;
    }
  }

  for (int v = 0; v < V; ++v) storeLanes(filt[v], mem + 4 * v);
  for (int l = 0; l < n; ++l) {
    const KernelJob& j = *jobs[l];
    *j.osc1Phase = osc1[l].phase;
    *j.osc2Phase = osc2[l].phase;
    *j.noiseSeed = seed[l];
  }
}

template <int V>
void renderLanesInMode(const KernelJob* const* jobs, int n) {
  switch (jobs[0]->filterMode) {
    case kModeLP4:
      renderLanes<V, kModeLP4>(jobs, n);
      break;
    case kModeLP2:
      renderLanes<V, kModeLP2>(jobs, n);
      break;
    case kModeHP4:
      renderLanes<V, kModeHP4>(jobs, n);
      break;
    case kModeHP2:
      renderLanes<V, kModeHP2>(jobs, n);
      break;
    case kModeBP4:
      renderLanes<V, kModeBP4>(jobs, n);
      break;
    case kModeBP2:
      renderLanes<V, kModeBP2>(jobs, n);
      break;
    case kModeLPv1:
      renderLanes<V, kModeLPv1>(jobs, n);
      break;
    default:
      for (int k = 0; k < n; ++k) renderJob(*jobs[k]);
      break;
  }
}

}  // namespace

void renderJobLanes(const KernelJob* const* jobs, int n) {
  assert(n >= 1 && n <= kMaxLanes);
  if (n <= 4)
    renderLanesInMode<1>(jobs, n);
  else
    renderLanesInMode<2>(jobs, n);
}

}  // namespace fzk
