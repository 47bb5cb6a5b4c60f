/*
 * Amplifies each sample, clips it and blends it with the untouched input, keeping no state between
 * samples.
 */
#include "engine/synth/master/Distortion.h"

Distortion::Distortion(float sampleRate_, short channels_, AudioParamGroup* group_, int driveIndex,
                       int dryWetIndex)
    : MasterStage(sampleRate_, channels_, group_), driveIdx(driveIndex), dryWetIdx(dryWetIndex) {}

void Distortion::calc(float* buffer, unsigned long N, int /*quality*/) {
  const float w = param(dryWetIdx);
  const float d = param(driveIdx);
  // Equal-ish power blend: dry falls as 1 - w², wet rises as 2w - w².
  const float a = 1.0f - w;
  const float dryGain = 2.0f * a - a * a;
  const float wetGain = 2.0f * w - w * w;
  // At full drive any input above 0.004 already reaches the upper clip level; at drive 0 the wet
  // part is silent.
  const float preGain = 100.0f * d;

  const unsigned long n = blocksOf(N) * kBlockFloats;
  for (unsigned long i = 0; i < n; ++i) {
    const float x = buffer[i];
    float t = x * preGain;
    if (t > 0.4f) t = 0.4f;
    else if (t < -0.2f) t = -0.2f;
    buffer[i] = x * dryGain + t * wetGain;
  }
}
