#pragma once
// The amplifier page: volume, pan and glide over the amplifier envelope (form "AmpView").

#include "app/screens/editor/pages/EditPageController.h"
#include "engine/synth/voice/FZSynthParams.h"

class AmpViewController : public EditPageController {
  Q_OBJECT

 public:
  // slot, parameter, group
  static constexpr SlotBinding kBindings[] = {
      {0, fzsynth::kSynthVolume, kVoice}, {1, fzsynth::kSynthPan, kVoice},       {2, fzsynth::kGlide, kVoice},
      {5, fzsynth::kEnv1Attack, kVoice},  {6, fzsynth::kEnv1Decay, kVoice},      {7, fzsynth::kEnv1Sustain, kVoice},
      {8, fzsynth::kEnv1Release, kVoice}, {9, fzsynth::kEnv1VeloAttack, kVoice},
  };

  explicit AmpViewController(QObject* parent = nullptr);
};
