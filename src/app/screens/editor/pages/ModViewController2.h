/*
 * Holds the slot table for ten voice parameters; the inherited load step does the binding.
 */
#pragma once
// Modulation page 2: LFO 2 and its destinations (form "ModView2").

#include "app/screens/editor/pages/EditPageController.h"
#include "engine/synth/voice/FZSynthParams.h"

// Changing a row's parameter changes what that slot edits, while the slot number has to match a
// control in both family forms.
class ModViewController2 : public EditPageController {
  Q_OBJECT

 public:
  // slot, parameter, group
  static constexpr SlotBinding kBindings[] = {
      {0, fzsynth::kLfo2Frequence, kVoice}, {1, fzsynth::kLfo2Wave, kVoice},     {2, fzsynth::kLfo2Osc12Mod, kVoice},
      {3, fzsynth::kLfo2FMMod, kVoice},     {4, fzsynth::kLfo2RingMod, kVoice},  {5, fzsynth::kLfo2Delay, kVoice},
      {6, fzsynth::kLfo2Keymod, kVoice},    {7, fzsynth::kLfo2NoiseMod, kVoice}, {8, fzsynth::kLfo2OscMixMod, kVoice},
      {9, fzsynth::kLfo2CutOffMod, kVoice},
  };

  explicit ModViewController2(QObject* parent = nullptr);
};
