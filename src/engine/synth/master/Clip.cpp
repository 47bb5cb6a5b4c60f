/*
 * Shapes each sample on its own, with nothing kept between calls: 1 leaves as 5/6, and infinity,
 * whose difference is NaN, as 0.
 */
#include "engine/synth/master/Clip.h"

#include <cmath>

Clip::Clip(float sampleRate_, short channels_, AudioParamGroup* group_) : MasterStage(sampleRate_, channels_, group_) {}

void Clip::calc(float* buffer, unsigned long N, int /*quality*/) {
  const unsigned long n = blocksOf(N) * kBlockFloats;
  for (unsigned long i = 0; i < n; ++i) {
    const float x = buffer[i];
    const float y = x - x * x * x / 6.0f;
    buffer[i] = std::isfinite(y) ? y : 0.0f;
  }
}
