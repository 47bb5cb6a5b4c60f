#pragma once
// Vector operations over whole 8-float blocks; plain loops the compiler vectorises.

inline void AudioVecScale(const float* src, float* dst, int blocks, float gain) {
  for (int i = 0, n = blocks * 8; i < n; ++i) dst[i] = src[i] * gain;
}

// dst may alias a or b.
inline void AudioVecAdd(const float* a, const float* b, float* dst, int blocks) {
  for (int i = 0, n = blocks * 8; i < n; ++i) dst[i] = a[i] + b[i];
}
