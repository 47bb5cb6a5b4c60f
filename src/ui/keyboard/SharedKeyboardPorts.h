#pragma once
// The keyboard's ports over the process-wide rack (AudioRack::sharedRack) and audio manager
// (AudioManager::sharedManager), looked up at every call, as the keyboards come from the main
// screen's form before start-up has made either, and forwarded through KeyboardRackAdapter and
// KeyboardHostClock. Until the rack exists a key goes nowhere and no key is on; until the manager
// exists the time is 0.

#include "ui/keyboard/KeyboardPorts.h"

namespace fenz::ui {

KeyboardRack& sharedKeyboardRack();
KeyboardClock& sharedKeyboardClock();

}  // namespace fenz::ui
