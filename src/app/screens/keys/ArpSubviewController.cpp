/*
 * Binds the arpeggiator's controls to the rack and carries their changes on to the keyboards and
 * the engine. Each of the four change handlers lets the base act first, then passes the sender's
 * slot to afterChange, which therefore reads new values from the rack. Taps take a separate path:
 * they write the tempo straight to the rack and refresh the controls.
 */
#include "app/screens/keys/ArpSubviewController.h"

#include "app/main/MainViewController.h"
#include "app/screens/keys/ArpPanelBindings.h"
#include "app/screens/keys/KeysViewController.h"
#include "engine/perform/ArpParams.h"
#include "host/rack/AudioRack.h"
#include "ui/controls/FenzDigiControl.h"
#include "ui/controls/FenzDigiToggle.h"
#include "ui/keyboard/KeyboardView.h"
#include "ui/kvz/KVZButton.h"
#include "ui/kvz/KVZForms.h"
#include "ui/lcd/DigiButton.h"
#include "ui/page/ParameterRack.h"
#include "ui_ArpSubview-iPad.h"
#include "ui_ArpSubview.h"

using fenz::keys::kArpAlgoSlot;
using fenz::keys::kArpOnSlot;
using fenz::keys::kArpPanelGroup;
using fenz::keys::kArpTempoSlot;
using fenz::keys::kArpTransposeSlot;

ArpSubviewController::ArpSubviewController(QObject* parent) : ElementViewController(parent) {}

QWidget* ArpSubviewController::loadView() {
  return KVZMakeFamilyForm<Ui::ArpSubview, Ui::ArpSubviewIPad>();
}

void ArpSubviewController::viewDidLoad() {
  ElementViewController::viewDidLoad();
  // Loading the view starts a fresh tap series.
  tapTempo_ = {};
  for (const fenz::keys::ArpSlotBinding& b : fenz::keys::kArpPanelBindings)
    setControlIdx(b.slot, b.param, kArpPanelGroup, -1);
  if (auto* on = dynamic_cast<FenzDigiToggle*>(control(kArpOnSlot))) on->setDark(true);
  if (auto* tempo = dynamic_cast<FenzDigiControl*>(control(kArpTempoSlot))) {
    tempo->setRepeat(true);
    // Taps on the tempo's value arrive at tapAt below.
    tempo->setTapTarget(this);
  }
  exitButton_ = KVZOutlet<DigiButton>(view(), "exitButton");
  if (exitButton_) {
    exitButton_->setCentered(true);
    exitButton_->setDark(true);
    exitButton_->setDigiTitle("Exit");
    KVZAddTarget(exitButton_.data(), this, &ArpSubviewController::exit);
  }
  // Comes last, because the refresh needs the slots bound above.
  updateController();
}

MainViewController* ArpSubviewController::main() const {
  return qobject_cast<MainViewController*>(mainViewController());
}

void ArpSubviewController::updateController() {
  ElementViewController::updateController();
  updateGuiFromParams();
}

void ArpSubviewController::setValue(float value, FenzControl* sender) {
  ElementViewController::setValue(value, sender);
  afterChange(boundSlotOf(sender));
}

void ArpSubviewController::incValueFrom(FenzControl* sender) {
  ElementViewController::incValueFrom(sender);
  afterChange(boundSlotOf(sender));
}

void ArpSubviewController::decValueFrom(FenzControl* sender) {
  ElementViewController::decValueFrom(sender);
  afterChange(boundSlotOf(sender));
}

void ArpSubviewController::toggleValueFrom(FenzControl* sender) {
  ElementViewController::toggleValueFrom(sender);
  afterChange(boundSlotOf(sender));
}

// Slot 10 updates the keyboards only, slot 1 the engine only, and slot 0 both; other slots need
// nothing more. Without a main screen there is nothing to update.
void ArpSubviewController::afterChange(int slot) {
  MainViewController* m = main();
  if (!m) return;
  if (slot == kArpOnSlot || slot == kArpTransposeSlot) {
    // Must precede the keysView and dualKeysView calls below, since it decides which keyboard
    // plays.
    m->updateKeyboards();
    // Transposing now: the transposing keyboard, in play, starts at the chord's lowest key, where
    // the second keyboard holds it, and shows the same keys.
    const int i = m->currentInstrument();
    if (arpIsTransposing(rack().getParamIdx(kArpOn, kArpPanelGroup, i),
                         rack().getParamIdx(kArpTranspose, kArpPanelGroup, i))) {
      KeyboardView* keys = m->keysView();
      KeyboardView* dual = m->dualKeysView();
      const int lowest = dual ? dual->getLowestKeyDownNumber() : -1;
      // A lowest key of -1 means that no key is held or there is no second keyboard, so passing
      // this test also proves dual is not null.
      if (keys && lowest != -1) {
        keys->pressKey(lowest, kSourceReplay);
        keys->setVirtualCenter(dual->getVirtualCenter());
      }
    }
  }
  if (slot == kArpOnSlot || slot == kArpAlgoSlot) m->adjustEngineToHardwareAndParams();
}

void ArpSubviewController::tapAt(double t) {
  // The tempo is read from and written to the same instrument, the one its slot is bound to.
  const int i = getInstrument(kArpTempoSlot);
  // A tap that yields no tempo leaves the rack and the controls as they are. Writing directly
  // skips afterChange, which has no work for the tempo slot.
  if (const std::optional<float> v = fenz::keys::tapAt(tapTempo_, t, rack().getParamIdx(kArpBpm, kArpPanelGroup, i))) {
    rack().setParamIdx(kArpBpm, kArpPanelGroup, *v, i);
    updateGuiFromParams();
  }
}

void ArpSubviewController::exit(QObject*) {
  if (KeysViewController* keys = keysViewController()) keys->showKeysSubview();
}
