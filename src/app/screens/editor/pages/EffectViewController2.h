#pragma once
// Effect page 2: the chorus and the distortion (form "EffectView2").

#include "app/screens/editor/pages/EditPageController.h"
#include "engine/synth/master/FZMasterParams.h"

class EffectViewController2 : public EditPageController {
  Q_OBJECT

 public:
  // slot, parameter, group
  static constexpr SlotBinding kBindings[] = {
      {5, fzmaster::kChorusSpeed, kEffects},
      {6, fzmaster::kChorusDepth, kEffects},
      {7, fzmaster::kDistortionDrive, kEffects},
      {8, fzmaster::kDistortionDryWet, kEffects},
  };

  explicit EffectViewController2(QObject* parent = nullptr);
};
