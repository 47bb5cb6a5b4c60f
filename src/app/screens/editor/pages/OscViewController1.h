#pragma once
// Oscillator page 1: both oscillators, their mix, ring modulation and noise (form "OscView1").

#include "app/screens/editor/pages/EditPageController.h"
#include "engine/synth/voice/FZSynthParams.h"

class OscViewController1 : public EditPageController {
  Q_OBJECT

 public:
  // slot, parameter, group
  static constexpr SlotBinding kBindings[] = {
      {0, fzsynth::kOsc1Wave, kVoice},  {1, fzsynth::kOsc1Pitch, kVoice},  {2, fzsynth::kOsc1PW, kVoice},
      {3, fzsynth::kOscFM, kVoice},     {4, fzsynth::kOscMix, kVoice},     {5, fzsynth::kOsc2Wave, kVoice},
      {6, fzsynth::kOsc2Pitch, kVoice}, {7, fzsynth::kOsc2Detune, kVoice}, {8, fzsynth::kOscRing, kVoice},
      {9, fzsynth::kNoiseVol, kVoice},
  };

  explicit OscViewController1(QObject* parent = nullptr);
};
