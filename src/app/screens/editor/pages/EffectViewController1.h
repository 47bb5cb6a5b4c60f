#pragma once
// Effect page 1, the delay (form "EffectView1"). While delay sync is on, the two delay times are
// note lengths of the tempo: slots 0 and 1 edit DelayLeftSync and DelayRightSync in place of
// DelayLeft and DelayRight. Every refresh reads the sync switch and binds them accordingly, and a
// change from the switch refreshes at once, so the two knobs change meaning, title, default and
// display together.

#include "app/screens/editor/pages/EditPageController.h"
#include "engine/synth/master/FZMasterParams.h"

class EffectViewController1 : public EditPageController {
  Q_OBJECT

 public:
  // slot, parameter, group (slots 0 and 1 as with sync off)
  static constexpr SlotBinding kBindings[] = {
      {0, fzmaster::kDelayLeft, kEffects},     {1, fzmaster::kDelayRight, kEffects},
      {2, fzmaster::kDelayFeedback, kEffects}, {3, fzmaster::kDelayXFeedback, kEffects},
      {4, fzmaster::kDelayHiCut, kEffects},    {7, fzmaster::kDelayDecouple, kEffects},
      {8, fzmaster::kDelaySync, kEffects},     {9, fzmaster::kDelayMix, kEffects},
  };
  static constexpr int kSyncSlot = 8;
  // Delay sync counts as on above this value.
  static constexpr float kSyncOnAbove = 0.01f;

  explicit EffectViewController1(QObject* parent = nullptr);

  void updateGuiFromParams() override;

 protected:
  // The sync switch's report rebinds the delay times.
  void didReport(FenzControl* sender) override;
};
