#include "app/screens/editor/pages/FilterViewController2.h"

#include "ui/kvz/KVZForms.h"
#include "ui_FilterView2-iPad.h"
#include "ui_FilterView2.h"

FilterViewController2::FilterViewController2(QObject* parent)
    : EditPageController({}, &KVZMakeFamilyForm<Ui::FilterView2, Ui::FilterView2IPad>, parent) {}

void FilterViewController2::afterReport(FenzControl* sender) {
  if (sender && sender == control(kRefreshSlot)) updateGuiFromParams();
}

void FilterViewController2::setValue(float value, FenzControl* sender) {
  EditPageController::setValue(value, sender);
  afterReport(sender);
}

void FilterViewController2::incValueFrom(FenzControl* sender) {
  EditPageController::incValueFrom(sender);
  afterReport(sender);
}

void FilterViewController2::decValueFrom(FenzControl* sender) {
  EditPageController::decValueFrom(sender);
  afterReport(sender);
}

void FilterViewController2::toggleValueFrom(FenzControl* sender) {
  EditPageController::toggleValueFrom(sender);
  afterReport(sender);
}
