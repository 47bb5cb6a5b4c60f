#pragma once
// The parameter groups of a sample-player program: group 0 for the voice (loop switch and
// envelope), group 1 for the master (volume). Group 2 belongs to the auto-player, if any.

#include "engine/core/AudioParam.h"
#include "engine/synth/blocks/ParamRange.h"

namespace sampler {

enum SynthParam : int { kSample = 0, kAttack, kDecay, kSustain, kRelease, kNumSynthParams };
enum MasterParam : int { kVolume = 0, kNumMasterParams };

constexpr const char* kSynthGroupName = "SamplingSynthParamGroup";
constexpr const char* kMasterGroupName = "SamplingMasterParamGroup";
constexpr const char* kAutoplayGroupName = "SamplingAutoplayParamGroup";

extern const AudioParamSpec kSynthParamTable[kNumSynthParams];
extern const AudioParamSpec kMasterParamTable[kNumMasterParams];

// The value of "Sample" that switches the loop on (the audio manager writes this or 0).
inline constexpr float kLoopOn = 1.0f / 9.0f;
// The window loops when (int)(value × 9) is 1.
inline bool loops(float sampleValue) { return static_cast<int>(clampUnit(sampleValue) * 9.0f) == 1; }

}  // namespace sampler
