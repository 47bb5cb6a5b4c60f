/*
 * Shows and steps the MIDI settings, using the stored settings as the only copy of the channel and
 * the controller numbers. The selectors call back with themselves as sender, which is matched
 * against the outlets to find the setting meant. Each step reads the stored number, moves it by
 * one, stores it and passes the change on to the MIDI handlers. MIDI through differs: the rack
 * holds its state and the settings receive a copy.
 */
#include "app/screens/settings/pages/MidiSettingsViewController.h"

#include "app/device/MainSettings.h"
#include "app/screens/settings/SettingsRules.h"
#include "midi/core/FenzMidiHandler.h"
#include "midi/core/MidiHandler.h"
#include "platform/settings/Settings.h"
#include "ui/kvz/KVZButton.h"
#include "ui/kvz/KVZForms.h"
#include "ui/lcd/DigiButton.h"
#include "ui/lcd/DigiSelect.h"
#include "ui/page/ParameterRack.h"
#include "ui_MidiSettingsView-iPad.h"
#include "ui_MidiSettingsView.h"

namespace settings = fenz::settings;

namespace {

constexpr const char* kChannelKey = "Midi Channel";
constexpr const char* kThroughKey = "Midi Through";

// The controller selectors: their outlets, where their numbers are kept and what they show.
struct ControllerSelect {
  const char* outlet;
  const char* key;
  const char* target;
};
// The position in this table is the selector number k used throughout the class, so a row's
// outlet, key and text must belong together.
constexpr ControllerSelect kControllers[MidiSettingsViewController::kControllerSelects] = {
    {"perf1Select", "Perf1 Controller v2", "Perf1"},
    {"perf2Select", "Perf2 Controller v2", "Perf2"},
    {"perf3Select", "Perf3 Controller v2", "Perf3"},
    {"perf4Select", "Perf4 Controller v2", "Perf4"},
    {"xSelect", "X Controller v2", "X"},
    {"ySelect", "Y Controller v2", "Y"},
};

}  // namespace

MidiSettingsViewController::MidiSettingsViewController(QObject* parent) : SettingsSubviewController(parent) {}

QWidget* MidiSettingsViewController::loadView() {
  return KVZMakeFamilyForm<Ui::MidiSettingsView, Ui::MidiSettingsViewIPad>();
}

void MidiSettingsViewController::viewDidLoad() {
  SettingsSubviewController::viewDidLoad();
  QWidget* v = view();
  channelSelect_ = KVZOutlet<DigiSelect>(v, "channelSelect");
  if (channelSelect_) channelSelect_->setTarget(this);
  for (int k = 0; k < kControllerSelects; ++k) {
    DigiSelect* s = KVZOutlet<DigiSelect>(v, kControllers[k].outlet);
    controllerSelects_[static_cast<size_t>(k)] = s;
    if (!s) continue;
    s->setTarget(this);
    // Only the controller selectors, with 32 numbers to step through, repeat; the channel selector
    // is not set to.
    s->setRepeat(true);
  }
  throughButton_ = KVZOutlet<DigiButton>(v, "throughButton");
  if (throughButton_) {
    throughButton_->setCentered(true);
    KVZAddTarget(throughButton_.data(), this, &MidiSettingsViewController::through);
  }
  // Fills the texts for the first time, once the outlets are known.
  updateController();
}

DigiSelect* MidiSettingsViewController::controllerSelect(int k) const {
  return k >= 0 && k < kControllerSelects ? controllerSelects_[static_cast<size_t>(k)].data() : nullptr;
}

// Gives the row in kControllers, or -1. A null sender is refused because it would otherwise equal
// the null entry of an outlet the form lacks.
int MidiSettingsViewController::controllerIndexOf(const DigiSelect* sender) const {
  for (int k = 0; k < kControllerSelects; ++k)
    if (sender && controllerSelects_[static_cast<size_t>(k)] == sender) return k;
  return -1;
}

std::string MidiSettingsViewController::getValueString(DigiSelect* sender) {
  const fenz::Settings* s = fenz::Settings::shared();
  if (!s || !sender) return {};
  // The null sender was turned away above, so a missing channel outlet cannot match here.
  if (sender == channelSelect_) return settings::channelTitle(fenz::midiChannel(*s));
  const int k = controllerIndexOf(sender);
  if (k < 0) return {};
  return settings::controllerTitle(fenz::controllerNumber(*s, kControllers[k].key), kControllers[k].target);
}

void MidiSettingsViewController::incValue(DigiSelect* sender) {
  // Tests the sender first for the same reason as controllerIndexOf: null would equal a missing
  // channelSelect_.
  if (sender && sender == channelSelect_) {
    stepChannel(+1);
  } else if (const int k = controllerIndexOf(sender); k >= 0) {
    stepController(k, +1);
  }
}

void MidiSettingsViewController::decValue(DigiSelect* sender) {
  if (sender && sender == channelSelect_) {
    stepChannel(-1);
  } else if (const int k = controllerIndexOf(sender); k >= 0) {
    stepController(k, -1);
  }
}

void MidiSettingsViewController::didSelect(DigiSelect*) {}

// Only the sign of delta counts; the step is always one. At an end the same channel is stored and
// handed out again, as with "+" on 16.
void MidiSettingsViewController::stepChannel(int delta) {
  fenz::Settings* s = fenz::Settings::shared();
  if (!s) return;
  const int old = fenz::midiChannel(*s);
  const int channel = delta > 0 ? settings::channelUp(old) : settings::channelDown(old);
  s->setInteger(kChannelKey, channel);
  // Every input listens on the new channel at once; 0 is every channel.
  for (MidiHandler* h : MidiHandler::getAllHandler()) {
    // The channel lies between 0 and 16 and fits the narrow type.
    h->setActiveChannel(static_cast<int8_t>(channel));
    h->setIsOnmi(channel == 0);
  }
}

// The order matters. The old number is unmapped while it is still known, the new one is stored,
// and only then are the mappings rebuilt, since the rebuild reads the settings. From 14, "+"
// unmaps 14, stores 15 and rebuilds. At 31 the number is unmapped, stored unchanged and mapped
// again by the rebuild.
void MidiSettingsViewController::stepController(int k, int delta) {
  fenz::Settings* s = fenz::Settings::shared();
  if (!s) return;
  const char* key = kControllers[k].key;
  const int old = fenz::controllerNumber(*s, key);
  MidiHandler::disableMapping(static_cast<uint8_t>(old));
  s->setInteger(key, delta > 0 ? settings::controllerUp(old) : settings::controllerDown(old));
  FenzMidiHandler::refreshMappings();
}

void MidiSettingsViewController::through(QObject*) {
  // The new state is the opposite of the rack's, not of the stored flag, so the switch also works
  // without settings; it is then just not kept.
  const bool on = !rack().midiThrough();
  rack().setMidiThrough(on);
  if (fenz::Settings* s = fenz::Settings::shared()) s->setBool(kThroughKey, on);
  updateController();
}

void MidiSettingsViewController::updateController() {
  SettingsSubviewController::updateController();
  // A refresh may arrive before the page was ever shown, when there are no outlets to fill.
  if (!isViewLoaded()) return;
  if (channelSelect_) channelSelect_->updateLabel();
  for (const QPointer<DigiSelect>& s : controllerSelects_)
    if (s) s->updateLabel();
  // The title is read back from the rack. Its string is a temporary that lives to the end of this
  // statement, so the string_view holds only during the call.
  if (throughButton_)
    throughButton_->setDigiTitleFromString(std::string_view(settings::throughTitle(rack().midiThrough())));
}
