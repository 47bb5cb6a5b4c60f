#include "engine/synth/voice/AudioKnot.h"

#include <emmintrin.h>
#include <xmmintrin.h>

#include "engine/synth/kernel/FZSignalLayout.h"

namespace {
// Writes 8 values of k at the given stride; ramps advance before each write, so after one raster
// of samples the signal stands exactly at its new value.
inline void expand(AudioKnot* k, float* out, int stride, bool ramp) {
  if (ramp) {
    float c = k->current;
    const float inc = k->increment;
    for (int i = 0; i < 8; ++i) {
      c += inc;
      out[i * stride] = c;
    }
    k->current = c;
  } else {
    const float c = k->current;
    for (int i = 0; i < 8; ++i) out[i * stride] = c;
  }
}
}  // namespace

float* AudioKnotInterpol2(AudioKnot* a, AudioKnot* b, float* out, int quality) {
  const bool ramp = quality >= kAudioKnotRampQuality;
  expand(a, out, 1, ramp);
  expand(b, out + 8, 1, ramp);
  return out + 16;
}

float* AudioKnotInterpol2i(AudioKnot* a, AudioKnot* b, float* out, int quality) {
  const bool ramp = quality >= kAudioKnotRampQuality;
  expand(a, out, 2, ramp);
  expand(b, out + 1, 2, ramp);
  return out + 16;
}

float* AudioKnotInterpol3(AudioKnot* a, AudioKnot* b, AudioKnot* c, float* out, int quality) {
  const bool ramp = quality >= kAudioKnotRampQuality;
  expand(a, out, 1, ramp);
  expand(b, out + 8, 1, ramp);
  expand(c, out + 16, 1, ramp);
  return out + 24;
}

namespace {

// Four signals in the lanes of one register: their running values and increments.
struct KnotLanes {
  AudioKnot* knots[4];
  __m128 current;
  __m128 increment;
};

KnotLanes lanesOf(AudioKnot* a, AudioKnot* b, AudioKnot* c, AudioKnot* d) {
  return {{a, b, c, d},
          _mm_setr_ps(a->current, b->current, c->current, d->current),
          _mm_setr_ps(a->increment, b->increment, c->increment, d->increment)};
}

void storeCurrent(const KnotLanes& l, int lanes) {
  alignas(16) float c[4];
  _mm_store_ps(c, l.current);
  for (int i = 0; i < lanes; ++i) l.knots[i]->current = c[i];
}

// The 8 values of one pass in each lane: v[k] holds sample k of the four signals.
inline void pass(KnotLanes& l, bool ramp, __m128 v[8]) {
  for (int k = 0; k < 8; ++k) {
    if (ramp) l.current = _mm_add_ps(l.current, l.increment);
    v[k] = l.current;
  }
}

// Lane i's 8 samples to out + offset[i].
inline void storeRows(__m128 v[8], float* out, const int offset[4]) {
  __m128 a = v[0], b = v[1], c = v[2], d = v[3];
  _MM_TRANSPOSE4_PS(a, b, c, d);
  __m128 e = v[4], f = v[5], g = v[6], h = v[7];
  _MM_TRANSPOSE4_PS(e, f, g, h);
  const __m128 lo[4] = {a, b, c, d}, hi[4] = {e, f, g, h};
  for (int i = 0; i < 4; ++i) {
    if (offset[i] < 0) continue;
    _mm_storeu_ps(out + offset[i], lo[i]);
    _mm_storeu_ps(out + offset[i] + 4, hi[i]);
  }
}

}  // namespace

float* AudioKnotExpandRecords(AudioKnot* k, int records, float* out, int quality) {
  using namespace fzk;
  const bool ramp = quality >= kAudioKnotRampQuality;
  // Lane groups in the order the records hold them; the cutoff pair is written interleaved.
  KnotLanes a = lanesOf(&k[kSigPulseOffset], &k[kSigPulseDc], &k[kSigInc1], &k[kSigFm]);
  KnotLanes b = lanesOf(&k[kSigInc2], &k[kSigRing], &k[kSigLevel1], &k[kSigLevel2]);
  KnotLanes c = lanesOf(&k[kSigNoise], &k[kSigGain0], &k[kSigGain1], &k[kSigGain1]);
  KnotLanes d = lanesOf(&k[kSigCutoffG], &k[kSigFeedbackR], &k[kSigCutoffG], &k[kSigFeedbackR]);
  static constexpr int offA[4] = {kOffPulseOffset, kOffPulseDc, kOffInc1, kOffFm};
  static constexpr int offB[4] = {kOffInc2, kOffRing, kOffLevel1, kOffLevel2};
  static constexpr int offC[4] = {kOffNoise, kOffGain0, kOffGain1, -1};
  for (int r = 0; r < records; ++r, out += kRecordLen) {
    __m128 v[8];
    pass(a, ramp, v);
    storeRows(v, out, offA);
    pass(b, ramp, v);
    storeRows(v, out, offB);
    pass(c, ramp, v);
    storeRows(v, out, offC);
    pass(d, ramp, v);
    for (int s = 0; s < 8; ++s) _mm_storel_pi(reinterpret_cast<__m64*>(out + kOffFilter + 2 * s), v[s]);
  }
  storeCurrent(a, 4);
  storeCurrent(b, 4);
  storeCurrent(c, 3);
  storeCurrent(d, 2);
  return out;
}
