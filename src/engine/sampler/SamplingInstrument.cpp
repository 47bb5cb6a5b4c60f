/*
 * Builds a sample-playing instrument around one edit program with three parameter groups. The
 * groups are allocated first because the voices and the master take pointers into them; all voices
 * share group 0, which the first one fills.
 */
#include "engine/sampler/SamplingInstrument.h"

#include <cassert>

#include "engine/sampler/SamplingParams.h"

SamplingInstrument::SamplingInstrument(int numVoices, float sampleRate_, short channels_, unsigned long maxBufferLen_,
                                       void (*autoplayInit)(AudioParamGroup*), AudioTime* time_)
    : AudioInstrument(numVoices, sampleRate_, channels_, static_cast<int>(maxBufferLen_), time_) {
  program = std::make_unique<AudioProgram>();
  program->allocateGroups(3);
  for (int i = 0; i < numVoices; ++i)
    generators[static_cast<size_t>(i)] =
        std::make_unique<SamplingSynth>(sampleRate_, channels_, maxBufferLen_, &program->group(0), this);
  samplingMaster = std::make_unique<SamplingMaster>(sampleRate_, channels_, maxBufferLen_, &program->group(1));
  // The base class gets a plain pointer; samplingMaster keeps ownership.
  master = samplingMaster.get();
  if (autoplayInit) {
    autoplayInit(&program->group(2));
  } else {
    program->group(2).allocate(0, sampler::kAutoplayGroupName);
    program->group(2).setInitialised(true);
  }
  createBank(1);
}

// The sample memory belongs to the creator.
SamplingInstrument::~SamplingInstrument() = default;

// The index must be 0 to 99; a voice reduces its key first, so key 135 asks for slot 35.
Sample* SamplingInstrument::getSample(int i) {
  assert(i >= 0 && i < kMaxSamples && "i >= 0 && i < kMaxSamples");
  return &samples[i];
}
