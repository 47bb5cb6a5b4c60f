/*
 * Lets the two pad axes share one picker and one set of steps. A button's action records its axis
 * in xyIdx_ and opens the picker; when the choice is confirmed, choose uses that index to find the
 * axis's row in kAxes, stores the reference in the sound and maps the axis's controller. The
 * titles are decoded from the sound again on an update and after a choice.
 */
#include "app/screens/settings/pages/XYSettingsViewController.h"

#include "app/device/MainSettings.h"
#include "engine/synth/voice/FZSynthParams.h"
#include "midi/core/MidiHandler.h"
#include "platform/settings/Settings.h"
#include "ui/kvz/KVZButton.h"
#include "ui/kvz/KVZForms.h"
#include "ui/lcd/DigiButton.h"
#include "ui/lists/ItemSelectViewController.h"
#include "ui_XYSettingsView-iPad.h"
#include "ui_XYSettingsView.h"

namespace {

// What each axis (1 X, 2 Y) keeps where.
struct Axis {
  // Group 0 parameter of the sound that holds the axis's target as a reference.
  int refParam;
  const char* pickerTitle;
  // Settings key under which the axis's MIDI controller number is looked up.
  const char* controllerKey;
};
constexpr Axis kAxes[2] = {{fzsynth::kXParam, "Set X Param:", "X Controller v2"},
                           {fzsynth::kYParam, "Set Y Param:", "Y Controller v2"}};

}  // namespace

XYSettingsViewController::XYSettingsViewController(QObject* parent) : SettingsPickerPage(parent) {}

QWidget* XYSettingsViewController::loadView() {
  return KVZMakeFamilyForm<Ui::XYSettingsView, Ui::XYSettingsViewIPad>();
}

void XYSettingsViewController::viewDidLoad() {
  SettingsPickerPage::viewDidLoad();
  QWidget* v = view();
  xLabel_ = KVZOutlet<DigiButton>(v, "xLabel");
  yLabel_ = KVZOutlet<DigiButton>(v, "yLabel");
  xButton_ = KVZOutlet<DigiButton>(v, "xButton");
  yButton_ = KVZOutlet<DigiButton>(v, "yButton");
  for (auto [label, title] : {std::pair{xLabel_.data(), "X Param:"}, std::pair{yLabel_.data(), "Y Param:"}}) {
    if (!label) continue;
    label->setHasFrame(false);
    label->setDigiTitle(title);
  }
  if (xButton_) {
    xButton_->setCentered(true);
    KVZAddTarget(xButton_.data(), this, &XYSettingsViewController::xParam);
  }
  if (yButton_) {
    yButton_->setCentered(true);
    KVZAddTarget(yButton_.data(), this, &XYSettingsViewController::yParam);
  }
  updateController();
}

void XYSettingsViewController::titleButtons() {
  if (xButton_) xButton_->setDigiTitleFromString(std::string_view(targetTitle(referencedTarget(kAxes[0].refParam))));
  if (yButton_) yButton_->setDigiTitleFromString(std::string_view(targetTitle(referencedTarget(kAxes[1].refParam))));
}

void XYSettingsViewController::updateController() {
  SettingsPickerPage::updateController();
  if (isViewLoaded()) titleButtons();
}

void XYSettingsViewController::xParam(QObject*) {
  axis(1);
}

void XYSettingsViewController::yParam(QObject*) {
  axis(2);
}

void XYSettingsViewController::axis(int xy) {
  // choose is given only the item, so the axis has to be remembered here until the picker answers.
  // Axes count from 1 and the table from 0: axis 2 reads kAxes[1], the Y row.
  xyIdx_ = xy;
  const Axis& a = kAxes[xy - 1];
  showPerfSelectView();
  itemSelectViewController()->setTitle(a.pickerTitle, itemOf(referencedTarget(a.refParam)));
}

std::vector<QWidget*> XYSettingsViewController::pageControls() const {
  return {xButton_.data(), yButton_.data(), xLabel_.data(), yLabel_.data()};
}

void XYSettingsViewController::choose(int item) {
  // Before the first pick xyIdx_ is 0, which would index kAxes at -1.
  if (xyIdx_ != 1 && xyIdx_ != 2) return;
  const Axis& a = kAxes[xyIdx_ - 1];
  const std::optional<AudioParamRef> target = storeReference(a.refParam, item);
  if (!target) return;
  titleButtons();
  // The reference is already in the sound at this point. Without settings only the controller
  // mapping is skipped.
  if (const fenz::Settings* s = fenz::Settings::shared())
    MidiHandler::enableMapping(static_cast<uint8_t>(fenz::controllerNumber(*s, a.controllerKey)), target->param,
                               target->group);
}
