#pragma once
// Filter page 1: cutoff, resonance, type, key tracking and velocity over the filter envelope
// (form "FilterView1").

#include "app/screens/editor/pages/EditPageController.h"
#include "engine/synth/voice/FZSynthParams.h"

class FilterViewController1 : public EditPageController {
  Q_OBJECT

 public:
  // slot, parameter, group
  static constexpr SlotBinding kBindings[] = {
      {0, fzsynth::kVcfCutOff, kVoice},   {1, fzsynth::kVcfResonance, kVoice}, {2, fzsynth::kVcfType, kVoice},
      {3, fzsynth::kVcfKeytrack, kVoice}, {4, fzsynth::kVcfVelocity, kVoice},  {5, fzsynth::kEnv2Attack, kVoice},
      {6, fzsynth::kEnv2Decay, kVoice},   {7, fzsynth::kEnv2Sustain, kVoice},  {8, fzsynth::kEnv2Release, kVoice},
      {9, fzsynth::kVcfEnvelope, kVoice},
  };

  explicit FilterViewController1(QObject* parent = nullptr);
};
