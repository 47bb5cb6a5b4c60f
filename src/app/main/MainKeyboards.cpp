// The two keyboards: which one is in the playing position, the swap while the arpeggiator
// transposes, the dual keyboard, and MIDI notes shown on them.

#include "app/device/MainSettings.h"
#include "app/main/MainViewController.h"
#include "host/audio/AudioManager.h"
#include "host/rack/AudioRack.h"
#include "ui/DeviceFamily.h"
#include "ui/keyboard/KeyboardView.h"
#include "ui/kvz/KVZViewTree.h"

using fenz::ScreenSlot;

void MainViewController::releaseHold() {
  for (KeyboardView* kb : {keysView_, dualKeysView_})
    if (kb) kb->setHold(false);
}

void MainViewController::applyStoredPlayMode() {
  const int mode = fenz::keyboardMode(settings());
  for (KeyboardView* kb : {keysView_, dualKeysView_}) {
    if (!kb) continue;
    const int p = kb->getPerformerIdx();
    if (mode == 1) {
      rack_->setMono(p);
    } else if (mode == 2) {
      rack_->setLegato(p);
    } else {
      rack_->setPoly(p);
    }
  }
}

void MainViewController::updateKeyboards() {
  if (!rack_ || !keysView_ || !dualKeysView_) return;
  const int i = currentInstrument();
  const bool transposing = isTransposing(i);
  const bool arpOn = isArpOn(i);
  if (transposing) {
    if (keysView_ != transKeysView_) swapKeyViews();
  } else {
    if (keysView_ != perfKeysView_) swapKeyViews();
    dualKeysView_->setHold(false);
  }
  if (arpOn) {
    // The arpeggiator plays what the keyboards hold, in poly mode.
    perfKeysView_->setHold(true);
    transKeysView_->setHold(true);
    rack_->setPoly(perfKeysView_->getPerformerIdx());
    rack_->setPoly(transKeysView_->getPerformerIdx());
  } else if (arpWasOn_) {
    // The arpeggiator went off: the keyboards play as the user set them again.
    applyStoredPlayMode();
    releaseHold();
  }
  arpWasOn_ = arpOn;
  if (!transposing) {
    const int p = keysView_->getPerformerIdx();
    const int64_t t = audioManager_ ? audioManager_->currentSampleTime() : 0;
    for (int k = 0; k < AudioRack::kKeyMapKeys; ++k) {
      const auto key = static_cast<uint16_t>(k);
      if (!rack_->isKeyOn(key, p) || keysView_->isKeyDown(k)) continue;
      if (midiIsKeyOn_ && midiIsKeyOn_(k, i)) continue;
      rack_->keyOff(t, key, p, kSourceReplay);
    }
  }
  KVZBringSubviewToFront(view(), keysView_);
  publishPlayingKeyboard();
}

void MainViewController::swapKeyViews() {
  if (!keysView_ || !dualKeysView_) return;
  QWidget* main = view();
  QWidget* oldKeys = keysView_;
  const bool shown = KVZIsInView(oldKeys);
  KVZRemoveFromSuperview(oldKeys);
  std::swap(keysView_, dualKeysView_);
  QWidget* a = keysView_;
  QWidget* b = dualKeysView_;
  const QRect frame = a->geometry();
  a->setGeometry(b->geometry());
  b->setGeometry(frame);
  KeyboardViewListener* listener = keysView_->listener();
  keysView_->setListener(dualKeysView_->listener());
  dualKeysView_->setListener(listener);
  // The second keyboard stays out of view until the dual keyboard is shown again; the playing one
  // takes the place of the one it replaces (none while the phone's screen has no keyboard).
  if (shown || fenz::ui::isTablet()) KVZAddSubview(main, a);
  keysView_->adaptLayer();
  publishPlayingKeyboard();
}

void MainViewController::showDualKeyboard() {
  if (!dualKeysView_) return;
  QWidget* dual = dualKeysView_;
  if (KVZIsInView(dual)) {
    KVZRemoveFromSuperview(dual);
    return;
  }
  QWidget* below = nullptr;
  if (lastViewController_) {
    below = lastViewController_->view();
  } else if (BaseViewController* second = screen(ScreenSlot::kEdit2)) {
    below = second->view();
  }
  KVZInsertSubviewAbove(view(), dual, below);
  if (isTransposing(currentInstrument())) dualKeysView_->scrollToLowestKeyDown();
  KVZBringSubviewToFront(view(), dual);
}

void MainViewController::showMidiKeyOn(uint16_t key, float velocity, int64_t time) {
  if (keysView_) keysView_->pressKey(key, velocity, time, kSourceMidi);
}

// The keyboard that holds the key from MIDI: after a swap the note's press may sit on the other
// one, and the key held on screen of the same number is not the note's. Keys outside the 77 shown
// are held too (they sound unlit), so the question is the slot's, not whether the key is down.
void MainViewController::showMidiKeyOff(uint16_t key, int64_t time) {
  for (KeyboardView* kb : {keysView_, dualKeysView_})
    if (kb && kb->isKeyDownFrom(key, kSourceMidi)) {
      kb->releaseKey(key, time, kSourceMidi);
      return;
    }
}
