/*
 * Swaps the parameters behind slots 0 and 1 on every refresh, according to the delay sync value in
 * the rack.
 */
#include "app/screens/editor/pages/EffectViewController1.h"

#include "ui/kvz/KVZForms.h"
#include "ui/page/ParameterRack.h"
#include "ui_EffectView1-iPad.h"
#include "ui_EffectView1.h"

EffectViewController1::EffectViewController1(QObject* parent)
    : EditPageController(kBindings, &KVZMakeFamilyForm<Ui::EffectView1, Ui::EffectView1IPad>, parent) {}

void EffectViewController1::updateGuiFromParams() {
  const bool synced = rack().getParamIdx(fzmaster::kDelaySync, kEffects, getInstrument(kSyncSlot)) > kSyncOnAbove;
  // Rebinding comes before the base refresh, which would otherwise show the previous parameters.
  setControlIdx(0, synced ? fzmaster::kDelayLeftSync : fzmaster::kDelayLeft, kEffects, -1);
  setControlIdx(1, synced ? fzmaster::kDelayRightSync : fzmaster::kDelayRight, kEffects, -1);
  EditPageController::updateGuiFromParams();
}

void EffectViewController1::didReport(FenzControl* sender) {
  // The null test keeps a missing sender from matching a missing control.
  if (sender && sender == control(kSyncSlot)) updateGuiFromParams();
}
