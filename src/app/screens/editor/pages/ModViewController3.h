/*
 * Maps ten slots to voice parameters, with the envelope's own stages in the second half of the
 * table.
 */
#pragma once
// Modulation page 3: envelope 3 and its destinations (form "ModView3").

#include "app/screens/editor/pages/EditPageController.h"
#include "engine/synth/voice/FZSynthParams.h"

// Slots 0 to 4 set modulation amounts and 5 to 9 shape the envelope, so a reordered form needs its
// rows changed too.
class ModViewController3 : public EditPageController {
  Q_OBJECT

 public:
  // slot, parameter, group
  static constexpr SlotBinding kBindings[] = {
      {0, fzsynth::kEnv3Osc1Mod, kVoice},    {1, fzsynth::kEnv3Osc2Mod, kVoice}, {2, fzsynth::kEnv3NoiseMod, kVoice},
      {3, fzsynth::kEnv3FMMod, kVoice},      {4, fzsynth::kEnv3RingMod, kVoice}, {5, fzsynth::kEnv3Attack, kVoice},
      {6, fzsynth::kEnv3Decay, kVoice},      {7, fzsynth::kEnv3Sustain, kVoice}, {8, fzsynth::kEnv3Release, kVoice},
      {9, fzsynth::kEnv3VeloAttack, kVoice},
  };

  explicit ModViewController3(QObject* parent = nullptr);
};
