#pragma once
// The four-stage saturating ladder filter: a saturated, resonance-compensated input, feedback
// from stage 4, and four one-pole stages with an added zero. One pass filters 8 samples in one
// mode; the mode is a template argument so it is chosen once per pass, not per sample.

#include <cmath>

#include "engine/synth/kernel/FZSignalLayout.h"

namespace fzk {

enum FilterMode : int {
  kModeLP4 = 0,
  kModeLP2 = 1,
  kModeHP4 = 2,
  kModeHP2 = 3,
  kModeBP4 = 4,
  kModeBP2 = 5,
  kModeLPv1 = 6,
  kModeOff = 7,
};
constexpr int kNumFilterModes = 8;

// The filter's memories in the order the voice keeps them: the saturated input of the previous
// sample, then each stage's output and its previous-sample value.
struct LadderState {
  float xPrev = 0.0f;
  float y1 = 0.0f;
  float y1Prev = 0.0f;
  float y2 = 0.0f;
  float y2Prev = 0.0f;
  float y3 = 0.0f;
  float y3Prev = 0.0f;
  float y4 = 0.0f;
};

// The voice keeps the memories as 8 floats in this order.
inline LadderState loadLadder(const float* m) { return {m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7]}; }
inline void storeLadder(const LadderState& s, float* m) {
  const float v[8] = {s.xPrev, s.y1, s.y1Prev, s.y2, s.y2Prev, s.y3, s.y3Prev, s.y4};
  for (int i = 0; i < 8; ++i) m[i] = v[i];
}

constexpr float kSatThreshold = 1.4142f;  // slightly below sqrt(2), where the cubic peaks
constexpr float kSixth = 1.0f / 6.0f;
constexpr float kNewWeight = 10.0f / 13.0f;
constexpr float kOldWeight = 3.0f / 13.0f;

// Soft cubic saturation with a hard limit of +-1 beyond the threshold.
inline float saturate(float x) {
  const float a = std::fabs(x);
  if (a >= kSatThreshold) return x / a;
  return x - x * x * x * kSixth;
}

// One sample through the ladder; returns the saturated input, leaves the stage outputs in s.
inline float ladderTick(LadderState& s, float m, float g, float r, bool inputGain) {
  float x = m;
  if (inputGain) x = x + x * r;
  x = x - 4.0f * r * s.y4;
  x = saturate(x);
  s.y1 += g * (x * kNewWeight + s.xPrev * kOldWeight - s.y1);
  s.xPrev = x;
  s.y2 += g * (s.y1 * kNewWeight + s.y1Prev * kOldWeight - s.y2);
  s.y1Prev = s.y1;
  s.y3 += g * (s.y2 * kNewWeight + s.y2Prev * kOldWeight - s.y3);
  s.y2Prev = s.y2;
  s.y4 += g * (s.y3 * kNewWeight + s.y3Prev * kOldWeight - s.y4);
  s.y3Prev = s.y3;
  return x;
}

template <int Mode>
inline float ladderOutput(const LadderState& s, float x) {
  if constexpr (Mode == kModeLP4 || Mode == kModeLPv1) return s.y4;
  if constexpr (Mode == kModeLP2) return s.y2;
  if constexpr (Mode == kModeHP4) return x - 4.0f * s.y1 + 6.0f * s.y2 - 4.0f * s.y3 + s.y4;
  if constexpr (Mode == kModeHP2) return x - 2.0f * s.y1 + s.y2;
  if constexpr (Mode == kModeBP4) return 4.0f * s.y2 - 8.0f * s.y3 + 4.0f * s.y4;
  if constexpr (Mode == kModeBP2) return 2.0f * s.y1 - 2.0f * s.y2;
  return 0.0f;
}

// gr holds the (g, r) pairs of the pass interleaved; m is the mix, f the filtered output.
template <int Mode>
inline void ladderPassMode(LadderState& s, const float* gr, const float m[kPass], float f[kPass]) {
  if constexpr (Mode == kModeOff) {
    for (int i = 0; i < kPass; ++i) f[i] = m[i];
  } else {
    for (int i = 0; i < kPass; ++i) {
      const float x = ladderTick(s, m[i], gr[2 * i], gr[2 * i + 1], Mode != kModeLPv1);
      f[i] = ladderOutput<Mode>(s, x);
    }
  }
}

// A mode outside 0..7 (which no filter setting produces) runs as "OFF".
inline void ladderPass(LadderState& s, int mode, const float* gr, const float m[kPass], float f[kPass]) {
  switch (mode) {
    case kModeLP4: ladderPassMode<kModeLP4>(s, gr, m, f); break;
    case kModeLP2: ladderPassMode<kModeLP2>(s, gr, m, f); break;
    case kModeHP4: ladderPassMode<kModeHP4>(s, gr, m, f); break;
    case kModeHP2: ladderPassMode<kModeHP2>(s, gr, m, f); break;
    case kModeBP4: ladderPassMode<kModeBP4>(s, gr, m, f); break;
    case kModeBP2: ladderPassMode<kModeBP2>(s, gr, m, f); break;
    case kModeLPv1: ladderPassMode<kModeLPv1>(s, gr, m, f); break;
    default: ladderPassMode<kModeOff>(s, gr, m, f); break;
  }
}

}  // namespace fzk
