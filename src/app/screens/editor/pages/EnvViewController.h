#pragma once
// The envelope page of the tablet: the amplifier envelope over the filter envelope and its depth
// (form "EnvView").

#include "app/screens/editor/pages/EditPageController.h"
#include "engine/synth/voice/FZSynthParams.h"

class EnvViewController : public EditPageController {
  Q_OBJECT

 public:
  // slot, parameter, group
  static constexpr SlotBinding kBindings[] = {
      {0, fzsynth::kEnv1Attack, kVoice},  {1, fzsynth::kEnv1Decay, kVoice},      {2, fzsynth::kEnv1Sustain, kVoice},
      {3, fzsynth::kEnv1Release, kVoice}, {4, fzsynth::kEnv1VeloAttack, kVoice}, {5, fzsynth::kEnv2Attack, kVoice},
      {6, fzsynth::kEnv2Decay, kVoice},   {7, fzsynth::kEnv2Sustain, kVoice},    {8, fzsynth::kEnv2Release, kVoice},
      {9, fzsynth::kVcfEnvelope, kVoice},
  };

  explicit EnvViewController(QObject* parent = nullptr);
};
