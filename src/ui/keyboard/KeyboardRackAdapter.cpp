/*
 * Passes the keyboard model's key and parameter calls straight on to the audio rack, arguments and
 * answers unchanged, so nothing is checked, clamped or cached on the way. The rack is held by
 * reference and not owned, so it has to outlive this adapter.
 */
#include "ui/keyboard/KeyboardRackAdapter.h"

#include "host/rack/AudioRack.h"

namespace fenz::ui {

void KeyboardRackAdapter::keyOn(int64_t time, uint16_t key, float velocity, int performer, int source) {
  rack_.keyOn(time, key, velocity, performer, source);
}

void KeyboardRackAdapter::keyOff(int64_t time, uint16_t key, int performer, int source) {
  rack_.keyOff(time, key, performer, source);
}

bool KeyboardRackAdapter::isKeyOn(uint16_t key, int performer) const {
  return rack_.isKeyOn(key, performer);
}

int KeyboardRackAdapter::getPerformerMode(int performer) const {
  return rack_.getPerformerMode(performer);
}

float KeyboardRackAdapter::getParamIdx(int param, int group, int instrument) const {
  return rack_.getParamIdx(param, group, instrument);
}

void KeyboardRackAdapter::setParamIdx(int param, int group, float value, int instrument) {
  rack_.setParamIdx(param, group, value, instrument);
}

}  // namespace fenz::ui
