#pragma once
// Group 0 of every synth program, "FZSynthParamGroup": the 73 parameters of the synthesizer
// voice. Their order, keys and values are what bank files, patches and MIDI files store, so
// the table below must never be reordered.

#include "engine/core/AudioParam.h"

namespace fzsynth {

enum Param : int {
  kOsc1Volume = 0,
  kOsc1Pitch,
  kOsc1Detune,
  kOsc1Wave,
  kOsc1PW,
  kOsc1FMdummy,
  kOsc2Volume,
  kOsc2Pitch,
  kOsc2Detune,
  kOsc2Wave,
  kOsc2PWdummy,  // 10
  kOscFM,
  kOscMix,
  kOscRing,
  kNoiseVol,
  kVcfCutOff,
  kVcfResonance,
  kVcfEnvelope,
  kVcfType,
  kVcfKeytrack,
  kVcfVelocity,  // 20
  kEnv2Attack,
  kEnv2Decay,
  kEnv2Sustain,
  kEnv2Release,
  kLfo1Frequence,
  kLfo1Wave,
  kLfo1Delay,
  kLfo1Sync,
  kLfo1Osc1Mod,
  kLfo1Osc2Mod,  // 30
  kLfo1PW1Mod,
  kLfo1CutOffMod,
  kLfo1AmpMod,
  kLfo1PanMod,
  kLfo2Frequence,
  kLfo2Wave,
  kLfo2Delay,
  kLfo2Keymod,
  kLfo2Osc12Mod,
  kLfo2FMMod,  // 40
  kLfo2RingMod,
  kLfo2OscMixMod,
  kLfo2NoiseMod,
  kLfo2CutOffMod,
  kEnv3Attack,
  kEnv3Decay,
  kEnv3Sustain,
  kEnv3Release,
  kEnv3VeloAttack,
  kEnv3Osc1Mod,  // 50
  kEnv3Osc2Mod,
  kEnv3NoiseMod,
  kEnv3FMMod,
  kEnv3RingMod,
  kEnv1Attack,
  kEnv1Decay,
  kEnv1Sustain,
  kEnv1Release,
  kEnv1VeloAttack,
  kGlide,  // 60
  kUnisono,
  kUnisonoDetune,
  kUnisonoDelay,
  kUnisonoPan,
  kExpression,
  kPitch,
  kWheelParam,
  kXParam,
  kYParam,
  kPitchBendInterval,  // 70
  kSynthVolume,
  kSynthPan,
  kNumParams  // 73
};
static_assert(kNumParams == 73, "group 0 has 73 parameters");

constexpr const char* kGroupName = "FZSynthParamGroup";

// One row of the table: the initial value and the default (what a reset restores).
using ParamRow = AudioParamRow;

extern const ParamRow kParamTable[kNumParams];

// Fills an empty group from the table: 73 parameters, changed flags set, previous values 0, no
// blobs, initialised and named "FZSynthParamGroup".
void fillParamGroup(AudioParamGroup& group);

}  // namespace fzsynth

// Display functions of the voice's own parameters; each writes at most size bytes, terminated.
void PitchDisplayFunction(float v, char* out, size_t size);         // "%d ht", -24..+24 half tones
void DetuneDisplayFunction(float v, char* out, size_t size);        // "%d c", -50..+50 cents
void VcfPlusMinusDisplayFunction(float v, char* out, size_t size);  // "%.2f" of 2v - 1
void PitchBendDisplayFunction(float v, char* out, size_t size);     // "Pitch Bend Interval %d", 1..12
