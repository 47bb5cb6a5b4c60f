/*
 * Ties the click panel's controls to the click instrument's parameters and its mode button to the
 * audio manager. viewDidLoad binds the three slots and the buttons; after that, mode and tapAt
 * write the new value to its owner first and then read the panel afresh. The panel keeps no copy
 * of the mode or the parameters, just the taps gathered so far.
 */
#include "media/tape/ClickSubviewController.h"

#include "engine/click/ClickParams.h"
#include "host/audio/AudioManager.h"
#include "media/tape/TapeRules.h"
#include "media/tape/TapeViewController.h"
#include "ui/controls/FenzDigiControl.h"
#include "ui/controls/FenzDigiSlider.h"
#include "ui/kvz/KVZButton.h"
#include "ui/kvz/KVZForms.h"
#include "ui/page/ParameterRack.h"
#include "ui_ClickSubview.h"

namespace {
constexpr int kVolumeGroup = 1;
constexpr int kClickGroup = 2;
constexpr int kVolumeParam = 0;
}  // namespace

ClickSubviewController::ClickSubviewController(QObject* parent) : ElementViewController(parent) {}

QWidget* ClickSubviewController::loadView() {
  // One form for both families.
  return KVZMakeForm<Ui::ClickSubview>();
}

void ClickSubviewController::viewDidLoad() {
  ElementViewController::viewDidLoad();
  QWidget* v = view();
  // Set before the slots are bound below, as each binding names this instrument.
  clickInstrumentIdx_ = AudioManager::kClickInstrumentIdx;
  modeButton_ = KVZOutlet<DigiButton>(v, "modeButton");
  volLabel_ = KVZOutlet<DigiButton>(v, "volLabel");
  exitButton_ = KVZOutlet<DigiButton>(v, "exitButton");
  if (volLabel_) {
    volLabel_->setDigiTitle("Vol");
    volLabel_->setHasFrame(false);
    volLabel_->setCentered(true);
  }
  if (modeButton_) {
    modeButton_->setCentered(true);
    KVZAddTarget(modeButton_.data(), this, &ClickSubviewController::mode);
  }
  if (exitButton_) {
    exitButton_->setCentered(true);
    exitButton_->setDark(true);
    exitButton_->setDigiTitle("Exit");
    KVZAddTarget(exitButton_.data(), this, &ClickSubviewController::exit);
  }
  // Starts without earlier taps, so that none from before the view was loaded counts towards a
  // tempo.
  tapTempo_ = {};
  if (auto* vol = dynamic_cast<FenzDigiSlider*>(control(kVolumeSlot))) vol->setVertical(false);
  // Each binding gives the slot, then the parameter, its group and the instrument. Parameter
  // numbers count within their group, so the group must go with them.
  setControlIdx(kVolumeSlot, kVolumeParam, kVolumeGroup, clickInstrumentIdx_);
  setControlIdx(kPatternSlot, kClickPattern, kClickGroup, clickInstrumentIdx_);
  setControlIdx(kTempoSlot, kClickBpm, kClickGroup, clickInstrumentIdx_);
  if (auto* tempo = dynamic_cast<FenzDigiControl*>(control(kTempoSlot))) {
    tempo->setRepeat(true);
    // Makes this panel the receiver of tapAt for touches on the tempo's value.
    tempo->setTapTarget(this);
  }
  // Comes last, so that the first reading of the values finds the slots bound and the buttons set
  // up.
  updateController();
}

void ClickSubviewController::mode(QObject*) {
  // The next mode follows from the manager's current one, so a change made elsewhere is respected.
  // Without a manager nothing is set.
  if (AudioManager* m = AudioManager::sharedManager()) m->setClickMode(fenz::media::nextClickMode(m->getClickMode()));
  updateController();
}

void ClickSubviewController::tapAt(double t) {
  const float now = rack().getParamIdx(kClickBpm, kClickGroup, clickInstrumentIdx_);
  // The click's tempo reads as the arpeggiator's does: 40 + 280 v beats a minute.
  if (const std::optional<float> v = fenz::keys::tapAt(tapTempo_, t, now)) {
    // A tap that yields no tempo leaves the parameter alone. The value stored is v and not the
    // beats: 120 beats a minute is (120 - 40) / 280, about 0.286.
    rack().setParamIdx(kClickBpm, kClickGroup, *v, clickInstrumentIdx_);
    updateGuiFromParams();
  }
}

void ClickSubviewController::exit(QObject*) {
  // The tape panel is held by a guarded pointer; if it was not set or is gone, the button does
  // nothing.
  if (TapeViewController* tape = tapeViewController()) tape->showTapeSubview();
}

void ClickSubviewController::updateController() {
  ElementViewController::updateController();
  updateGuiFromParams();
  const AudioManager* m = AudioManager::sharedManager();
  // Without an audio manager the button shows the title of mode 0.
  if (modeButton_) modeButton_->setDigiTitle(fenz::media::clickModeTitle(m ? m->getClickMode() : 0));
}
