/*
 * Connects the wheels and knobs to the rack in both directions. updateController settles which
 * parameter each control addresses, updateGuiFromParams and updateWheels bring the rack's values
 * to the controls, and setValue carries a moved control's value back. The modulation wheel's
 * target is cached, so a change to the parameter that names it takes effect here only at the next
 * updateController.
 */
#include "app/screens/perform/PerformViewController.h"

#include <string>
#include <typeinfo>

#include "app/device/MainSettings.h"
#include "engine/synth/voice/FZSynthParams.h"
#include "platform/settings/Settings.h"
#include "ui/controls/FenzWheel.h"
#include "ui/kvz/KVZForms.h"
#include "ui/page/ParameterRack.h"
#include "ui_PerformView-iPad.h"
#include "ui_PerformView.h"

namespace {

constexpr int kVoiceGroup = 0;

}  // namespace

PerformViewController::PerformViewController(QObject* parent) : ElementViewController(parent) {}

int PerformViewController::knobCount() {
  return fenz::ui::isTablet() ? kTabletKnobs : kMidiKnobs;
}

QWidget* PerformViewController::loadView() {
  return KVZMakeFamilyForm<Ui::PerformView, Ui::PerformViewIPad>();
}

void PerformViewController::viewDidLoad() {
  ElementViewController::viewDidLoad();
  QWidget* v = view();
  pitchWheel_ = KVZOutlet<FenzWheel>(v, "pitchWheel");
  modWheel_ = KVZOutlet<FenzWheel>(v, "modWheel");
  // A subclass's form may have no wheels, so each outlet is checked here and again in
  // updateWheels.
  if (pitchWheel_) {
    pitchWheel_->setValue(0.5f);
    pitchWheel_->setSpringBack(true);
    pitchWheel_->setTarget(this);
  }
  if (modWheel_) {
    modWheel_->setValue(0.0f);
    modWheel_->setSpringBack(false);
    modWheel_->setTarget(this);
  }
  // A subclass sets its own parts up first and then runs updateController itself.
  if (typeid(*this) == typeid(PerformViewController)) updateController();
}

void PerformViewController::bindKnobs() {
  const fenz::Settings* settings = fenz::Settings::shared();
  const int inst = currentInstrument();
  for (int c = 0; c < knobCount(); ++c) {
    // Without settings there are no stored pairs, and each slot is cleared so that none keeps an
    // earlier binding.
    if (!settings) {
      clearControlIdx(c);
      continue;
    }
    // Slots count from 0 and stored pairs from 1, so slot 0 reads pair 1.
    const int p = fenz::performanceParameter(*settings, c + 1);
    const int g = fenz::performanceGroup(*settings, c + 1);
    if (rack().hasParamIdx(p, g, inst))
      setControlIdx(c, p, g, -1);
    else
      clearControlIdx(c);
  }
}

void PerformViewController::updateController() {
  ElementViewController::updateController();
  bindKnobs();
  const int inst = currentInstrument();
  wheelTarget_ = rack().decodeParamRef(rack().getParamIdx(fzsynth::kWheelParam, kVoiceGroup, inst), inst);
}

void PerformViewController::updateGuiFromParams() {
  ElementViewController::updateGuiFromParams();
  updateWheels();
}

void PerformViewController::updateWheels() {
  const int inst = currentInstrument();
  if (modWheel_ && wheelTarget_)
    modWheel_->setValue(rack().getParamIdx(wheelTarget_->param, wheelTarget_->group, inst));
  if (pitchWheel_) pitchWheel_->setValue(rack().getParamIdx(fzsynth::kPitch, kVoiceGroup, inst));
}

int PerformViewController::knobController(int slot) {
  const fenz::Settings* settings = fenz::Settings::shared();
  if (!settings || slot < 0 || slot >= kMidiKnobs) return 0;
  // Slot 2 reads "Perf3 Controller v2"; a slot outside 0 to 3, or missing settings, has already
  // given 0.
  return fenz::controllerNumber(*settings, "Perf" + std::to_string(slot + 1) + " Controller v2");
}

void PerformViewController::setValue(float value, FenzControl* sender) {
  if (!sender) return;
  const int inst = currentInstrument();
  if (sender == pitchWheel_) {
    rack().setParamIdxMidiPitchBend(fzsynth::kPitch, kVoiceGroup, value, inst, true, kSourceScreen);
    return;
  }
  if (sender == modWheel_) {
    if (wheelTarget_)
      rack().setParamIdxMidiCC(wheelTarget_->param, wheelTarget_->group, value, inst, kModController, kSourceScreen);
    // This returns even when there is no target, so the wheel is never looked up as a knob.
    return;
  }
  const int c = boundSlotOf(sender);
  // On the phone knobCount() is 4, which turns slots 4 and up away here; the branch below is
  // reached on the tablet alone.
  if (c < 0 || c >= knobCount()) return;
  if (c >= kMidiKnobs) {
    // The tablet's knobs 5 to 8 send no MIDI.
    ElementViewController::setValue(value, sender);
    return;
  }
  rack().setParamIdxMidiCC(paramIdx(c), paramGroupIdx(c), value, getInstrument(c), knobController(c), kSourceScreen);
}
