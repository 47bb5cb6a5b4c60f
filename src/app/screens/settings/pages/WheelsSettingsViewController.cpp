/*
 * Binds the wheel's target button and the pitch-bend control to the current sound. The target is
 * not cached: titleButton decodes the stored reference again on an update and after a choice. The
 * button's action opens the inherited picker, and a confirmed item comes back through choose,
 * which writes the reference first, then retitles the button and maps the controller.
 */
#include "app/screens/settings/pages/WheelsSettingsViewController.h"

#include "engine/synth/voice/FZSynthParams.h"
#include "midi/core/MidiHandler.h"
#include "ui/controls/FenzControl.h"
#include "ui/kvz/KVZButton.h"
#include "ui/kvz/KVZForms.h"
#include "ui/lcd/DigiButton.h"
#include "ui/lists/ItemSelectViewController.h"
#include "ui/page/ParameterRack.h"
#include "ui_WheelsSettingsView-iPad.h"
#include "ui_WheelsSettingsView.h"

namespace {
constexpr int kVoiceGroup = 0;
}  // namespace

WheelsSettingsViewController::WheelsSettingsViewController(QObject* parent) : SettingsPickerPage(parent) {}

QWidget* WheelsSettingsViewController::loadView() {
  return KVZMakeFamilyForm<Ui::WheelsSettingsView, Ui::WheelsSettingsViewIPad>();
}

void WheelsSettingsViewController::viewDidLoad() {
  SettingsPickerPage::viewDidLoad();
  QWidget* v = view();
  wheelLabel_ = KVZOutlet<DigiButton>(v, "wheelLabel");
  wheelButton_ = KVZOutlet<DigiButton>(v, "wheelButton");
  if (wheelLabel_) {
    wheelLabel_->setHasFrame(false);
    wheelLabel_->setDigiTitle("Wheel Param:");
  }
  setControlIdx(0, fzsynth::kPitchBendInterval, kVoiceGroup, -1);
  if (wheelButton_) {
    wheelButton_->setCentered(true);
    KVZAddTarget(wheelButton_.data(), this, &WheelsSettingsViewController::wheel);
  }
  updateController();
}

void WheelsSettingsViewController::updateController() {
  SettingsPickerPage::updateController();
  if (!isViewLoaded()) return;
  updateGuiFromParams();
  titleButton();
}

void WheelsSettingsViewController::wheel(QObject*) {
  showPerfSelectView();
  // showPerfSelectView makes the picker on first use, so the heading can only be set after it. A
  // stored reference that names no parameter preselects item 0.
  itemSelectViewController()->setTitle("Set Wheel Param", itemOf(referencedTarget(fzsynth::kWheelParam)));
}

std::vector<QWidget*> WheelsSettingsViewController::pageControls() const {
  return {wheelButton_.data(), wheelLabel_.data(), control(0)};
}

void WheelsSettingsViewController::choose(int item) {
  const std::optional<AudioParamRef> target = storeReference(fzsynth::kWheelParam, item);
  // An item without a reference leaves the sound, the title and the controller mapping as they
  // were.
  if (!target) return;
  titleButton();
  MidiHandler::enableMapping(kModWheelController, target->param, target->group);
}

void WheelsSettingsViewController::titleButton() {
  if (wheelButton_)
    wheelButton_->setDigiTitleFromString(std::string_view(targetTitle(referencedTarget(fzsynth::kWheelParam))));
}
