/*
 * Loads the family's form, looks up its four labels by name and refreshes the controls whenever
 * the page refreshes.
 */
#include "app/screens/editor/pages/EnvSettingsViewController.h"

#include "ui/kvz/KVZForms.h"
#include "ui/lcd/DigiButton.h"
#include "ui_EnvSettingsView-iPad.h"
#include "ui_EnvSettingsView.h"

EnvSettingsViewController::EnvSettingsViewController(QObject* parent) : SettingsSubviewController(parent) {}

QWidget* EnvSettingsViewController::loadView() {
  return KVZMakeFamilyForm<Ui::EnvSettingsView, Ui::EnvSettingsViewIPad>();
}

void EnvSettingsViewController::viewDidLoad() {
  SettingsSubviewController::viewDidLoad();
  for (int k = 0; k < 4; ++k) {
    // Names count from 1 while the array counts from 0, so k = 0 finds "env1Label".
    const QByteArray name = "env" + QByteArray::number(k + 1) + "Label";
    labels_[static_cast<size_t>(k)] = KVZOutlet<DigiButton>(view(), name.constData());
  }
  updateController();
}

void EnvSettingsViewController::updateController() {
  SettingsSubviewController::updateController();
  updateGuiFromParams();
}
