#pragma once
// The two table oscillators: nearest-sample reads of one table level, phases in samples of that
// level. Oscillator 1 can build a pulse from two saw reads; oscillator 2 is frequency-modulated
// by oscillator 1.

#include <cmath>

#include "engine/synth/kernel/FZSignalLayout.h"

namespace fzk {

struct OscState {
  const float* table = nullptr;  // first sample of the level
  int length = 0;                // samples in the level
  float phase = 0.0f;            // 0 <= phase < length
};

// Rounds 0 <= x < 2^23 to the nearest integer, ties to even, exactly as nearbyintf does in the
// default rounding mode: adding 2^23 leaves no fraction bits, so the sum is rounded by the FPU.
// Inline, where nearbyintf is a library call per sample on baseline x86-64.
inline float roundNearestEven(float x) {
  constexpr float kShift = 8388608.0f;  // 2^23
  return (x + kShift) - kShift;  // not folded: the build never allows fast-math reassociation
}

// Nearest sample (ties to even); a phase within half a sample of the end reads the first sample.
// Phases are always 0 <= phase < length <= 32768.
inline int tableIndex(float phase, int length) {
  const int idx = static_cast<int>(roundNearestEven(phase));
  return idx >= length ? idx - length : idx;
}

// Rare case of wrapPhase: more than one length past either end, or not a number.
inline float wrapPhaseSlow(float phase, float len) {
  if (!std::isfinite(phase)) return 0.0f;
  float p = std::fmod(phase, len);
  if (p < 0.0f) p += len;
  return p < len ? p : 0.0f;
}

// Brings a phase back into 0 <= phase < len. One step covers every ordinary increment; a step
// longer than the table (high keys with pitch, bend or LFO at the top) takes the slow path, so
// the phase can never run away and read past the level.
inline float wrapPhase(float phase, float len) {
  if (phase >= len) {
    phase -= len;
    if (phase >= len) phase = wrapPhaseSlow(phase, len);
  } else if (phase < 0.0f) {
    phase += len;
    if (phase < 0.0f) phase = wrapPhaseSlow(phase, len);
  } else if (!(phase >= 0.0f)) {
    phase = 0.0f;  // not a number
  }
  return phase;
}

// Oscillator 1, plain: reads at the phase, then advances.
inline void osc1PassPlain(OscState& s, const float* inc, float o1[kPass]) {
  const float len = static_cast<float>(s.length);
  float ph = s.phase;
  for (int i = 0; i < kPass; ++i) {
    o1[i] = s.table[tableIndex(ph, s.length)];
    ph = wrapPhase(ph + inc[i], len);
  }
  s.phase = ph;
}

// Oscillator 1, pulse from two saw reads pw of a cycle apart; dc = 2 pw - 1 centres the pulse.
inline void osc1PassPulse(OscState& s, const float* inc, const float* off, const float* dc, float o1[kPass]) {
  const float len = static_cast<float>(s.length);
  float ph = s.phase;
  for (int i = 0; i < kPass; ++i) {
    const float a = s.table[tableIndex(ph, s.length)];
    const float q = wrapPhase(ph + off[i], len);
    const float b = s.table[tableIndex(q, s.length)];
    o1[i] = a - b + dc[i];
    ph = wrapPhase(ph + inc[i], len);
  }
  s.phase = ph;
}

// Oscillator 2: reads, advances, then adds oscillator 1's output scaled by the FM depth to the
// phase, so the frequency deviation accumulates in the phase.
inline void osc2Pass(OscState& s, const float* inc, const float* fm, const float o1[kPass], float o2[kPass]) {
  const float len = static_cast<float>(s.length);
  float ph = s.phase;
  for (int i = 0; i < kPass; ++i) {
    o2[i] = s.table[tableIndex(ph, s.length)];
    ph = wrapPhase(ph + inc[i], len);
    ph = wrapPhase(ph + o1[i] * fm[i], len);
  }
  s.phase = ph;
}

}  // namespace fzk
