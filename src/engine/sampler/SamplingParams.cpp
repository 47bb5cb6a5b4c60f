/*
 * Holds the starting values from which the voice and the master fill their parameter groups.
 */
#include "engine/sampler/SamplingParams.h"

namespace sampler {

// Rows must follow the order of SynthParam, whose values index the group. Sample at 0 leaves the
// loop off.
const AudioParamSpec kSynthParamTable[kNumSynthParams] = {
    // key            label      value  steps display
    {"Sample",        "Sample",  0.0f,  0,    AudioParamDefaultDisplayFunction},
    {"SiEnv1Attack",  "Attack",  0.0f,  0,    AudioParamDefaultDisplayFunction},
    {"SiEnv1Decay",   "Decay",   0.0f,  0,    AudioParamDefaultDisplayFunction},
    {"SiEnv1Sustain", "Sustain", 1.0f,  0,    AudioParamDefaultDisplayFunction},
    {"SiEnv1Release", "Release", 0.45f, 0,    AudioParamDefaultDisplayFunction},
};

const AudioParamSpec kMasterParamTable[kNumMasterParams] = {
    {"SamplingMasterVolume", "Volume", 1.0f, 0, AudioParamDefaultDisplayFunction},
};

}  // namespace sampler
