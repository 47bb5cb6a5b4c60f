#include "app/screens/editor/pages/EffectViewController1.h"

#include "ui/kvz/KVZForms.h"
#include "ui/page/ParameterRack.h"
#include "ui_EffectView1-iPad.h"
#include "ui_EffectView1.h"

EffectViewController1::EffectViewController1(QObject* parent)
    : EditPageController(kBindings, &KVZMakeFamilyForm<Ui::EffectView1, Ui::EffectView1IPad>, parent) {}

void EffectViewController1::updateGuiFromParams() {
  const bool synced = rack().getParamIdx(fzmaster::kDelaySync, kEffects, getInstrument(kSyncSlot)) > kSyncOnAbove;
  setControlIdx(0, synced ? fzmaster::kDelayLeftSync : fzmaster::kDelayLeft, kEffects, -1);
  setControlIdx(1, synced ? fzmaster::kDelayRightSync : fzmaster::kDelayRight, kEffects, -1);
  EditPageController::updateGuiFromParams();
}

void EffectViewController1::afterReport(FenzControl* sender) {
  if (sender && sender == control(kSyncSlot)) updateGuiFromParams();
}

void EffectViewController1::setValue(float value, FenzControl* sender) {
  EditPageController::setValue(value, sender);
  afterReport(sender);
}

void EffectViewController1::incValueFrom(FenzControl* sender) {
  EditPageController::incValueFrom(sender);
  afterReport(sender);
}

void EffectViewController1::decValueFrom(FenzControl* sender) {
  EditPageController::decValueFrom(sender);
  afterReport(sender);
}

void EffectViewController1::toggleValueFrom(FenzControl* sender) {
  EditPageController::toggleValueFrom(sender);
  afterReport(sender);
}
