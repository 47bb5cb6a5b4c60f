// Program selection, the instrument played, and the A/B compare.

#include "app/device/MainDefaults.h"
#include "app/device/MainSettings.h"
#include "app/main/MainViewController.h"
#include "app/main/PerformerScheme.h"
#include "common/FenzLog.h"
#include "engine/perform/ArpParams.h"
#include "host/rack/AudioRack.h"
#include "platform/settings/Settings.h"

void MainViewController::refreshMidiMappings() {
  if (initializeMappings_) initializeMappings_();
}

void MainViewController::setCurrentPrgIdx(int program) {
  // An index outside 0 to kMaxProgramIndex is ignored, so the stored start-up program stays valid.
  // Only the bookkeeping changes here; loading the sound into the rack is selectProgram's work.
  if (program < 0 || program > fenz::kMaxProgramIndex) return;
  currentPrgIdx_ = program;
  // A newly chosen program ends the A/B compare of the current instrument; the flags of the other
  // instruments stay as they were.
  inCompare_[static_cast<size_t>(currentInstrument())] = false;
  fenz::storeInitialProgram(settings(), currentInstrument(), program);
}

// A program of 0 or more loads a stored program and remembers it for the next start; a negative
// one brings back the instrument's kept edits and stores nothing. currentPrgIdx_ is left alone,
// which compare relies on to find the stored program again.
void MainViewController::selectProgram(int program, int instrument) {
  if (!rack_ || instrument < 0 || instrument > fenz::kMaxInstrumentIndex || program > fenz::kMaxProgramIndex) return;
  if (instrument == currentInstrument()) releaseHold();
  if (program >= 0) {
    rack_->selectProgram(program, instrument);
    fenz::storeInitialProgram(settings(), instrument, program);
  } else {
    rack_->restoreEditsForInstrument(instrument);
  }
  // The keyboards and screens show the current instrument, so a change to another one needs no
  // more than new mappings.
  if (instrument != currentInstrument()) {
    refreshMidiMappings();
    return;
  }
  updateKeyboards();
  // Asked after the rack has changed, so the answer comes from the new sound's arpeggiator
  // settings. The key map must come from the same source as the sound: the kept edits or the
  // stored program.
  if (isTransposing(instrument)) {
    if (program < 0) {
      rack_->getLastEditsKeyMap(tempKeyMap_, kArpOn, kArpGroup, instrument);
    } else {
      rack_->getKeyMap(tempKeyMap_, kArpOn, kArpGroup, program, instrument);
    }
    pressKeyMap(tempKeyMap_);
  }
  adjustEngineToHardwareAndParams();
  // The kept edits are no stored program: the sounds screen keeps its mark.
  if (program >= 0) selectSound(program);
  updateController();
  refreshMidiMappings();
}

void MainViewController::setCurrentInstrument(int instrument) {
  if (!rack_ || instrument < 0 || instrument > fenz::kMaxInstrumentIndex) return;
  currentInstrument_ = instrument;
  // The program number comes from the settings, and the rack is not told to load anything.
  currentPrgIdx_ = fenz::initialProgram(settings(), instrument);
  settings().setInteger("Initial Instrument", instrument);
  releaseHold();
  updateKeyboards();
  if (isTransposing(instrument)) rePressStoredKeys(currentPrgIdx_, instrument);
  adjustEngineToHardwareAndParams();
  selectSound(currentPrgIdx_);
  updateController();
}

// Uses rack_ unchecked, so the caller must have tested it, as setCurrentInstrument does.
void MainViewController::rePressStoredKeys(int program, int instrument) {
  rack_->getKeyMap(tempKeyMap_, kArpOn, kArpGroup, program, instrument);
  pressKeyMap(tempKeyMap_);
}

void MainViewController::pressKeyMap(const unsigned char* keyMap) {
  if (!perfKeysView_) return;
  for (int k = 0; k < AudioRack::kKeyMapKeys; ++k)
    if (keyMap[k]) perfKeysView_->pressKey(k, kSourceReplay);
}

void MainViewController::loadKeyMapFromLastEdits() {
  if (!rack_ || !isTransposing(currentInstrument())) return;
  rack_->getLastEditsKeyMap(tempKeyMap_, kArpOn, kArpGroup, currentInstrument());
  pressKeyMap(tempKeyMap_);
}

bool MainViewController::inCompare() const {
  return inCompare_[static_cast<size_t>(currentInstrument())];
}

void MainViewController::compare(QObject*) {
  if (!rack_) return;
  const int i = currentInstrument();
  bool& flag = inCompare_[static_cast<size_t>(i)];
  if (!flag) {
    // The sound as it is now is kept whether or not it was edited, so coming back from the stored
    // program always brings this sound back and never an older one.
    rack_->keepEditsForInstrument(i);
    // With program 5 current, the first press keeps the edits and loads 5, and the second passes
    // -1 to bring the edits back.
    selectProgram(currentPrgIdx_, i);
  } else {
    selectProgram(-1, i);
  }
  // selectProgram has already refreshed the screen with the old flag, so the compare button is
  // right only after the flip and the second refresh below.
  flag = !flag;
  updateController();
}
