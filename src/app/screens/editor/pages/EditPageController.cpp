/*
 * Builds a page's form and binds its slots on load, then passes each control change to the base
 * before calling didReport.
 */
#include "app/screens/editor/pages/EditPageController.h"

EditPageController::EditPageController(std::span<const SlotBinding> bindings, FormMaker form, QObject* parent)
    : ElementViewController(parent), bindings_(bindings), form_(form) {}

QWidget* EditPageController::loadView() {
  return form_ ? form_() : ElementViewController::loadView();
}

void EditPageController::viewDidLoad() {
  ElementViewController::viewDidLoad();
  // -1 binds to the current instrument instead of a fixed one.
  for (const SlotBinding& b : bindings_) setControlIdx(b.slot, b.param, b.group, -1);
}

void EditPageController::setValue(float value, FenzControl* sender) {
  ElementViewController::setValue(value, sender);
  // Runs after the base, so an override reads the changed value.
  didReport(sender);
}

void EditPageController::incValueFrom(FenzControl* sender) {
  ElementViewController::incValueFrom(sender);
  didReport(sender);
}

void EditPageController::decValueFrom(FenzControl* sender) {
  ElementViewController::decValueFrom(sender);
  didReport(sender);
}

void EditPageController::toggleValueFrom(FenzControl* sender) {
  ElementViewController::toggleValueFrom(sender);
  didReport(sender);
}

void EditPageController::didReport(FenzControl*) {}
