#pragma once
// The base of the settings pages: a parameter page (ElementViewController) that calls the shared
// rack, and the list of parameters a performance knob, the modulation wheel or an X/Y axis can
// drive. The list is two parallel tables: FZperfParamIdx[k] is the parameter and FZperfGroupIdx[k]
// its group (0 the voice, 1 the master effects) of item k; the picker shows the items in this
// order, each by the parameter's name.

#include "ui/page/ElementViewController.h"

inline constexpr int kPerfParamCount = 42;

// clang-format off
inline constexpr int FZperfParamIdx[kPerfParamCount] = {
    71, 72,                              // SynthVolume, SynthPan
    7, 2, 3, 12, 13, 14, 15,             // DelayMix, DelayLeft, DelayRight, ChorusSpeed, ChorusDepth,
                                         // DistortionDrive, DistortionDryWet
    1, 4, 7, 11, 13, 12, 14,             // Osc1Pitch, Osc1PW, Osc2Pitch, OscFM, OscRing, OscMix, NoiseVol
    15, 16, 21, 24,                      // VcfCutOff, VcfResonance, Env2Attack, Env2Release
    25, 29, 30, 31, 32, 33, 34,          // Lfo1Frequence, Lfo1Osc1Mod, Lfo1Osc2Mod, Lfo1PW1Mod,
                                         // Lfo1CutOffMod, Lfo1AmpMod, Lfo1PanMod
    35, 39, 40, 41, 42, 43, 44,          // Lfo2Frequence, Lfo2Osc12Mod, Lfo2FMMod, Lfo2RingMod,
                                         // Lfo2OscMixMod, Lfo2NoiseMod, Lfo2CutOffMod
    45, 48, 50, 51, 52, 53,              // Env3Attack, Env3Release, Env3Osc1Mod, Env3Osc2Mod,
                                         // Env3NoiseMod, Env3FMMod
    55, 58,                              // Env1Attack, Env1Release
};
inline constexpr int FZperfGroupIdx[kPerfParamCount] = {
    0, 0,
    1, 1, 1, 1, 1, 1, 1,
    0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0,
    0, 0,
};
// clang-format on

class SettingsSubviewController : public ElementViewController {
  Q_OBJECT

 public:
  using ElementViewController::ElementViewController;

  // The first item of the list that names parameter `param` of group `group`, or 0 when none does
  // (a stored target the list does not hold preselects the first item).
  static int findParamIdx(int param, int group);
};
