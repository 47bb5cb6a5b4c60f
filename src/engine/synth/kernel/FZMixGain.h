#pragma once
// The 8-wide stages of a pass: the oscillator, ring and noise mix, and the two-channel gain.

#include "engine/synth/kernel/FZNoise.h"
#include "engine/synth/kernel/FZSignalLayout.h"

namespace fzk {

inline void mixPass(const float o1[kPass], const float o2[kPass], const float* ring, const float* g1,
                    const float* g2, float m[kPass]) {
  for (int i = 0; i < kPass; ++i) m[i] = ring[i] * o1[i] * o2[i] + g1[i] * o1[i] + g2[i] * o2[i];
}

// Adds the noise of one pass, advancing the seed eight times.
inline void noiseMixPass(uint32_t& seed, const float* gn, float m[kPass]) {
  float nz[kPass];
  noisePass(seed, nz);
  for (int i = 0; i < kPass; ++i) m[i] += gn[i] * nz[i];
}

// Adds the filtered pass into one 16-float output block: 8 samples per channel.
inline void gainPass(const float f[kPass], const float* a0, const float* a1, float* out) {
  for (int i = 0; i < kPass; ++i) out[i] += f[i] * a0[i];
  for (int i = 0; i < kPass; ++i) out[kPass + i] += f[i] * a1[i];
}

}  // namespace fzk
