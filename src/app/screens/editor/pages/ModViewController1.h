/*
 * Pairs ten form slots with voice parameters in a table that the base walks once, when the view
 * loads.
 */
#pragma once
// Modulation page 1: LFO 1 and its destinations (form "ModView1").

#include "app/screens/editor/pages/EditPageController.h"
#include "engine/synth/voice/FZSynthParams.h"

// The table is static because the base keeps only a span of it, which must stay valid while the
// page lives.
class ModViewController1 : public EditPageController {
  Q_OBJECT

 public:
  // slot, parameter, group
  static constexpr SlotBinding kBindings[] = {
      {0, fzsynth::kLfo1Frequence, kVoice}, {1, fzsynth::kLfo1Wave, kVoice},      {2, fzsynth::kLfo1Osc1Mod, kVoice},
      {3, fzsynth::kLfo1Osc2Mod, kVoice},   {4, fzsynth::kLfo1PW1Mod, kVoice},    {5, fzsynth::kLfo1Delay, kVoice},
      {6, fzsynth::kLfo1Sync, kVoice},      {7, fzsynth::kLfo1CutOffMod, kVoice}, {8, fzsynth::kLfo1AmpMod, kVoice},
      {9, fzsynth::kLfo1PanMod, kVoice},
  };

  explicit ModViewController1(QObject* parent = nullptr);
};
