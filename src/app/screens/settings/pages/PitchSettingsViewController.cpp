/*
 * Edits the master tuning and the sound's unison settings with "+" and "-" buttons. The two follow
 * different paths: tuning is held in tuning_ and pushed to the rack, the label and the settings,
 * while the unison values belong to the sound and are written to the rack only. After every unison
 * step the page reads all four values back from the rack, so its counters and labels follow what
 * the rack holds.
 */
#include "app/screens/settings/pages/PitchSettingsViewController.h"

#include "app/device/MainSettings.h"
#include "app/screens/settings/SettingsRules.h"
#include "engine/synth/voice/FZSynthParams.h"
#include "platform/settings/Settings.h"
#include "ui/kvz/KVZButton.h"
#include "ui/kvz/KVZForms.h"
#include "ui/lcd/DigiButton.h"
#include "ui/page/ParameterRack.h"
#include "ui_PitchSettingsView-iPad.h"
#include "ui_PitchSettingsView.h"

namespace settings = fenz::settings;

namespace {
constexpr int kVoiceGroup = 0;
constexpr const char* kTuningKey = "Tuning 440";
}  // namespace

PitchSettingsViewController::PitchSettingsViewController(QObject* parent) : SettingsSubviewController(parent) {}

QWidget* PitchSettingsViewController::loadView() {
  return KVZMakeFamilyForm<Ui::PitchSettingsView, Ui::PitchSettingsViewIPad>();
}

void PitchSettingsViewController::viewDidLoad() {
  SettingsSubviewController::viewDidLoad();
  QWidget* v = view();
  tuningLabel_ = KVZOutlet<DigiButton>(v, "tuningLabel");
  unisonoLabel_ = KVZOutlet<DigiButton>(v, "unisonoLabel");
  uniDetuneLabel_ = KVZOutlet<DigiButton>(v, "uniDetuneLabel");
  uniDelayLabel_ = KVZOutlet<DigiButton>(v, "uniDelayLabel");
  uniPanLabel_ = KVZOutlet<DigiButton>(v, "uniPanLabel");
  // Outlets the form lacks are null here and skipped; later updates test each label again.
  for (DigiButton* label : {tuningLabel_.data(), unisonoLabel_.data(), uniDetuneLabel_.data(), uniDelayLabel_.data(),
                            uniPanLabel_.data()}) {
    if (!label) continue;
    label->setHasFrame(false);
    label->setCentered(true);
  }
  // The stored tuning must be read before updateTuning, which writes tuning_ back to the settings
  // and would otherwise replace the stored value with the member's initial one.
  if (const fenz::Settings* s = fenz::Settings::shared()) tuning_ = fenz::tuningHz(*s);
  updateTuning();

  using Action = void (PitchSettingsViewController::*)(QObject*);
  // Ties each outlet name to its sign and action, so a new button needs only a row here and its
  // method.
  const struct {
    const char* name;
    const char* title;
    Action action;
  } buttons[] = {
      {"incTuningButton", "+", &PitchSettingsViewController::incTuning},
      {"decTuningButton", "-", &PitchSettingsViewController::decTuning},
      {"incUnisonoButton", "+", &PitchSettingsViewController::incUnisono},
      {"decUnisonoButton", "-", &PitchSettingsViewController::decUnisono},
      {"incUniDetuneButton", "+", &PitchSettingsViewController::incUniDetune},
      {"decUniDetuneButton", "-", &PitchSettingsViewController::decUniDetune},
      {"incUniDelayButton", "+", &PitchSettingsViewController::incUniDelay},
      {"decUniDelayButton", "-", &PitchSettingsViewController::decUniDelay},
      {"incUniPanButton", "+", &PitchSettingsViewController::incUniPan},
      {"decUniPanButton", "-", &PitchSettingsViewController::decUniPan},
  };
  for (const auto& b : buttons) {
    DigiButton* button = KVZOutlet<DigiButton>(v, b.name);
    if (!button) continue;
    button->setDigiTitle(b.title);
    button->setCentered(true);
    button->setShowsTouchWhenHighlighted(true);
    KVZAddTarget(button, this, b.action);
  }
  // Loads the unison counters from the sound, so the first press steps from the real value.
  updateController();
}

// The one place where a tuning takes effect. It also runs when the page loads, so opening the page
// applies the stored tuning to the rack.
void PitchSettingsViewController::updateTuning() {
  rack().setMasterTuning(static_cast<float>(tuning_));
  if (tuningLabel_) tuningLabel_->setDigiTitleFromString(std::string_view(settings::tuningTitle(tuning_)));
  if (fenz::Settings* s = fenz::Settings::shared()) s->setInteger(kTuningKey, tuning_);
}

void PitchSettingsViewController::incTuning(QObject*) {
  // At 466 Hz the number stays as it is, and the same tuning is simply applied and stored again.
  tuning_ = settings::tuningUp(tuning_);
  updateTuning();
}

void PitchSettingsViewController::decTuning(QObject*) {
  tuning_ = settings::tuningDown(tuning_);
  updateTuning();
}

void PitchSettingsViewController::incUnisono(QObject*) {
  // At four voices nothing is written, so the sound's parameter is left untouched.
  if (unisono_ >= settings::kMaxUnisonVoices) return;
  ++unisono_;
  // Writes the value for the new count: going from 2 to 3 voices writes 2 / 3, which the refresh
  // reads back as 3.
  rack().setParamIdx(fzsynth::kUnisono, kVoiceGroup, settings::unisonVoicesValue(unisono_), getInstrument(-1));
  updateController();
}

void PitchSettingsViewController::decUnisono(QObject*) {
  // One voice is the lowest count, shown as "Unisono OFF".
  if (unisono_ < 2) return;
  --unisono_;
  rack().setParamIdx(fzsynth::kUnisono, kVoiceGroup, settings::unisonVoicesValue(unisono_), getInstrument(-1));
  updateController();
}

// Shared by detune, delay and pan; steps refers to the counter member of the setting being
// changed. A value between steps snaps to a whole one: 0.75 reads as step 7, so "+" writes 0.8 and
// "-" writes 0.6.
void PitchSettingsViewController::stepUnison(int& steps, int param, int delta) {
  const int next = steps + delta;
  // The bound is tested on a copy, so a refused step changes neither the counter nor the sound:
  // "+" at 10 does nothing.
  if (next < 0 || next > settings::kMaxUnisonSteps) return;
  steps = next;
  rack().setParamIdx(param, kVoiceGroup, settings::unisonStepsValue(steps), getInstrument(-1));
  updateController();
}

void PitchSettingsViewController::incUniDetune(QObject*) {
  stepUnison(uniDetune_, fzsynth::kUnisonoDetune, +1);
}
void PitchSettingsViewController::decUniDetune(QObject*) {
  stepUnison(uniDetune_, fzsynth::kUnisonoDetune, -1);
}
void PitchSettingsViewController::incUniDelay(QObject*) {
  stepUnison(uniDelay_, fzsynth::kUnisonoDelay, +1);
}
void PitchSettingsViewController::decUniDelay(QObject*) {
  stepUnison(uniDelay_, fzsynth::kUnisonoDelay, -1);
}
void PitchSettingsViewController::incUniPan(QObject*) {
  stepUnison(uniPan_, fzsynth::kUnisonoPan, +1);
}
void PitchSettingsViewController::decUniPan(QObject*) {
  stepUnison(uniPan_, fzsynth::kUnisonoPan, -1);
}

// Also works before the view is loaded: the counters are read and the null labels skipped. The
// tuning is not refreshed here, as tuning_ changes only through its own buttons and on loading.
void PitchSettingsViewController::updateController() {
  SettingsSubviewController::updateController();
  // The same instrument index the step methods write with, so a step is read back from where it
  // was written.
  const int inst = getInstrument(-1);
  fenz::ui::ParameterRack& r = rack();
  unisono_ = settings::unisonVoices(r.getParamIdx(fzsynth::kUnisono, kVoiceGroup, inst));
  uniDetune_ = settings::unisonSteps(r.getParamIdx(fzsynth::kUnisonoDetune, kVoiceGroup, inst));
  uniDelay_ = settings::unisonSteps(r.getParamIdx(fzsynth::kUnisonoDelay, kVoiceGroup, inst));
  uniPan_ = settings::unisonSteps(r.getParamIdx(fzsynth::kUnisonoPan, kVoiceGroup, inst));
  // The array owns the title strings, which keeps them alive for the string_view passed in the
  // loop below.
  const std::pair<DigiButton*, std::string> labels[] = {
      {unisonoLabel_, settings::unisonoTitle(unisono_)},
      {uniDetuneLabel_, settings::detuneTitle(uniDetune_)},
      {uniDelayLabel_, settings::delayTitle(uniDelay_)},
      {uniPanLabel_, settings::panTitle(uniPan_)},
  };
  for (const auto& [label, title] : labels)
    if (label) label->setDigiTitleFromString(std::string_view(title));
}
