#pragma once
// An instrument that plays recorded audio held in memory: up to 100 sample slots that its
// creator fills (and keeps owning), played by SamplingSynth voices and scaled by SamplingMaster.
// Its voices cost the engine's voice limits nothing.

#include <memory>

#include "engine/core/AudioInstrument.h"
#include "engine/sampler/Sample.h"
#include "engine/sampler/SamplingMaster.h"
#include "engine/sampler/SamplingSynth.h"

class SamplingInstrument : public AudioInstrument {
 public:
  static constexpr int kMaxSamples = 100;

  // autoplayInit fills group 2 (the click's parameters); without one group 2 is empty.
  SamplingInstrument(int numVoices, float sampleRate, short channels, unsigned long maxBufferLen,
                     void (*autoplayInit)(AudioParamGroup*), AudioTime* time);
  ~SamplingInstrument() override;

  float getLoad() override { return 0.0f; }

  Sample* getSample(int i);
  SamplingSynth* getSynth(int i) { return static_cast<SamplingSynth*>(getGenerator(i)); }

  Sample samples[kMaxSamples];

 private:
  std::unique_ptr<SamplingMaster> samplingMaster;
};
