/*
 * Fills the volume group on construction, then scales each output block in place by a gain read
 * once per call.
 */
#include "engine/sampler/SamplingMaster.h"

#include "engine/core/AudioVec.h"
#include "engine/sampler/SamplingParams.h"

SamplingMaster::SamplingMaster(float sampleRate_, short channels_, unsigned long /*maxBufferLen*/,
                               AudioParamGroup* group)
    : sampleRate(sampleRate_), channels(channels_), params(group) {
  params->fill(sampler::kMasterParamTable, sampler::kNumMasterParams, sampler::kMasterGroupName);
}

void SamplingMaster::calc(float* buffer, unsigned long N, int /*quality*/) {
  // Clamped before squaring; a volume of 0.5 gives a gain of 0.25.
  const float v = clampUnit(params->param(sampler::kVolume).value);
  const float gain = v * v;
  const unsigned long floats = N * static_cast<unsigned long>(channels);
  const int blocks = static_cast<int>(floats / 8);
  AudioVecScale(buffer, buffer, blocks, gain);
  // Finishes what does not fill a group of 8: 10 floats leave 2.
  for (unsigned long i = static_cast<unsigned long>(blocks) * 8; i < floats; ++i) buffer[i] *= gain;
}
