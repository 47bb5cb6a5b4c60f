#pragma once
// The sample-player instrument's master: its output times the square of the volume.

#include <cstdint>

#include "engine/core/AudioGenerator.h"
#include "engine/core/AudioParam.h"

class SamplingMaster : public AudioGenerator {
 public:
  // Fills group (group 1 of the edit program).
  SamplingMaster(float sampleRate, short channels, unsigned long maxBufferLen, AudioParamGroup* group);

  void calc(float* buffer, unsigned long N, int quality) override;

  float sampleRate;
  int16_t channels;
  AudioParamGroup* params;
};
