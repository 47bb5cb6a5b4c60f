#pragma once
// The voice's white noise: a 32-bit linear congruential sequence. Unsigned arithmetic keeps the
// wrap-around defined; each value is the seed read as a signed integer.

#include <cstdint>

#include "engine/synth/kernel/FZSignalLayout.h"

namespace fzk {

constexpr uint32_t kNoiseMultiplier = 1103515345u;
constexpr uint32_t kNoiseIncrement = 12957u;
// Maps the signed 32-bit range onto -1..1; the voice folds it into the noise level signal.
constexpr float kNoiseScale = 4.6566e-10f;

constexpr uint32_t noiseNext(uint32_t seed) { return seed * kNoiseMultiplier + kNoiseIncrement; }

inline float noiseValue(uint32_t seed) { return static_cast<float>(static_cast<int32_t>(seed)); }

// One pass: the current seed gives the first value, and the seed advances once per sample.
inline void noisePass(uint32_t& seed, float nz[kPass]) {
  uint32_t s = seed;
  for (int i = 0; i < kPass; ++i) {
    nz[i] = noiseValue(s);
    s = noiseNext(s);
  }
  seed = s;
}

}  // namespace fzk
