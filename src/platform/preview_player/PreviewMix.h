#pragma once
// Adding a preview into the program's 16-bit output: each float sample (1.0 = full scale) becomes
// the nearest 16-bit step and is added to what the engine rendered, the sum held at the ends of
// the 16-bit range rather than wrapped. A sample read from a 16-bit file (value / 32767) adds back
// exactly its own value. Pure functions, for the render thread.

#include <cmath>
#include <cstdint>

namespace fenz {

inline int16_t addPreviewSample(int16_t out, float sample) {
  if (!(sample == sample)) return out;  // NaN adds nothing
  float v = static_cast<float>(out) + std::nearbyint(sample * 32767.0f);
  if (v > 32767.0f) v = 32767.0f;
  if (v < -32768.0f) v = -32768.0f;
  return static_cast<int16_t>(v);
}

// frames of interleaved stereo from in added into out, at gain.
inline void mixPreview(int16_t* out, const float* in, uint32_t frames, float gain = 1.0f) {
  for (uint32_t i = 0; i < frames * 2; ++i) out[i] = addPreviewSample(out[i], in[i] * gain);
}

}  // namespace fenz
