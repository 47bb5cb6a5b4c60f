/*
 * Lets the user choose what each of four knobs drives. A button's action notes the knob and opens
 * the shared picker; the picker's choice comes back later through choose, which stores the pair,
 * retitles the button and maps the knob's MIDI controller. The noted knob is the only link between
 * the two halves. Titles are made from the stored pair each time, so no target is cached here.
 */
#include "app/screens/settings/pages/PerfSettingsViewController.h"

#include <string>

#include "app/device/MainSettings.h"
#include "app/screens/settings/SettingsRules.h"
#include "midi/core/MidiHandler.h"
#include "platform/settings/Settings.h"
#include "ui/kvz/KVZButton.h"
#include "ui/kvz/KVZForms.h"
#include "ui/lcd/DigiButton.h"
#include "ui/lists/ItemSelectViewController.h"
#include "ui_PerfSettingsView-iPad.h"
#include "ui_PerfSettingsView.h"

namespace {

// The stem, a space and the knob's number: knob 2 gives "Performance Parameter 2".
std::string knobKey(const char* stem, int knob) {
  return std::string(stem) + " " + std::to_string(knob);
}

// Must spell the key just as the MIDI page's table does, since that page stores the number under
// it: knob 2 gives "Perf2 Controller v2".
std::string controllerKey(int knob) {
  return "Perf" + std::to_string(knob) + " Controller v2";
}

}  // namespace

PerfSettingsViewController::PerfSettingsViewController(QObject* parent) : SettingsPickerPage(parent) {}

QWidget* PerfSettingsViewController::loadView() {
  return KVZMakeFamilyForm<Ui::PerfSettingsView, Ui::PerfSettingsViewIPad>();
}

void PerfSettingsViewController::viewDidLoad() {
  SettingsPickerPage::viewDidLoad();
  QWidget* v = view();
  using Action = void (PerfSettingsViewController::*)(QObject*);
  constexpr Action kActions[kKnobs] = {&PerfSettingsViewController::perf1, &PerfSettingsViewController::perf2,
                                       &PerfSettingsViewController::perf3, &PerfSettingsViewController::perf4};
  // Knobs count from 1 in outlet names, keys and titles, while the arrays count from 0: knob 3 is
  // "perf3Button" and element 2.
  for (int n = 1; n <= kKnobs; ++n) {
    const auto k = static_cast<size_t>(n - 1);
    const std::string stem = "perf" + std::to_string(n);
    labels_[k] = KVZOutlet<DigiButton>(v, (stem + "Label").c_str());
    buttons_[k] = KVZOutlet<DigiButton>(v, (stem + "Button").c_str());
    if (DigiButton* label = labels_[k]) {
      // The label is only a caption, drawn without a frame and given no action.
      label->setHasFrame(false);
      label->setDigiTitleFromString(std::string_view("Perf Param " + std::to_string(n) + ":"));
    }
    if (DigiButton* button = buttons_[k]) {
      button->setCentered(true);
      KVZAddTarget(button, this, kActions[k]);
    }
    titleButton(n);
  }
}

// Takes the knob's number from 1, as perfLabel does; a number outside 1 to 4, or an outlet the
// form lacks, gives null.
DigiButton* PerfSettingsViewController::perfButton(int knob) const {
  return knob >= 1 && knob <= kKnobs ? buttons_[static_cast<size_t>(knob - 1)].data() : nullptr;
}

DigiButton* PerfSettingsViewController::perfLabel(int knob) const {
  return knob >= 1 && knob <= kKnobs ? labels_[static_cast<size_t>(knob - 1)].data() : nullptr;
}

// Empty without settings or when checkedTarget refuses the pair. The callers pass the empty result
// on to targetTitle and itemOf, so both must accept it.
std::optional<AudioParamRef> PerfSettingsViewController::storedTarget(int knob) {
  const fenz::Settings* s = fenz::Settings::shared();
  if (!s) return std::nullopt;
  return checkedTarget(fenz::performanceParameter(*s, knob), fenz::performanceGroup(*s, knob));
}

void PerfSettingsViewController::titleButton(int knob) {
  if (DigiButton* b = perfButton(knob)) b->setDigiTitleFromString(std::string_view(targetTitle(storedTarget(knob))));
}

void PerfSettingsViewController::updateController() {
  SettingsPickerPage::updateController();
  if (!isViewLoaded()) return;
  for (int n = 1; n <= kKnobs; ++n) titleButton(n);
}

// A button action receives only its sender, so each knob has its own small method to supply the
// number.
void PerfSettingsViewController::perf1(QObject*) {
  perf(1);
}
void PerfSettingsViewController::perf2(QObject*) {
  perf(2);
}
void PerfSettingsViewController::perf3(QObject*) {
  perf(3);
}
void PerfSettingsViewController::perf4(QObject*) {
  perf(4);
}

void PerfSettingsViewController::perf(int knob) {
  // Set before the picker opens, because choose gets only the item and takes the knob from here.
  perfIdx_ = knob;
  showPerfSelectView();
  // The picker is used without a null check, so showPerfSelectView must come first. For knob 3 it
  // is titled "Set Param 3:" with the stored target preselected.
  itemSelectViewController()->setTitle(fenz::settings::perfPickerTitle(knob), itemOf(storedTarget(knob)));
}

// Lists button, then label, for each knob; an entry is null where the form has no such outlet.
std::vector<QWidget*> PerfSettingsViewController::pageControls() const {
  std::vector<QWidget*> controls;
  for (size_t k = 0; k < kKnobs; ++k) controls.insert(controls.end(), {buttons_[k].data(), labels_[k].data()});
  return controls;
}

void PerfSettingsViewController::choose(int item) {
  // perfIdx_ is 0 until a knob's button was pressed, and a choice then belongs to no knob.
  if (perfIdx_ < 1 || perfIdx_ > kKnobs) return;
  fenz::Settings* s = fenz::Settings::shared();
  if (!s) return;
  const AudioParamRef target = itemTarget(item);
  // Parameter and group are stored together, as the number alone is ambiguous: 7 exists in both
  // group 0 and group 1.
  s->setInteger(knobKey("Performance Parameter", perfIdx_), target.param);
  s->setInteger(knobKey("Performance Group", perfIdx_), target.group);
  // Must follow both writes, since the title is read back from the settings.
  titleButton(perfIdx_);
  const int controller = fenz::controllerNumber(*s, controllerKey(perfIdx_));
  // Maps the controller at once, so the new target does not wait for the mappings to be rebuilt.
  MidiHandler::enableMapping(static_cast<uint8_t>(controller), target.param, target.group);
}
