/*
 * Forwards key, parameter and program calls to the rack with their arguments unchanged; only the
 * sample clock takes another route, through a function pointer and context set at construction.
 */
#include "midi/core/RackMidiHost.h"

#include "host/audio/AudioManager.h"
#include "host/rack/AudioRack.h"

namespace fenz {

// The lambda captures nothing, so it converts to the plain Clock pointer, and the manager travels
// as its context. Neither rack nor manager is owned: both must outlive this host.
RackMidiHost::RackMidiHost(AudioRack& rack, AudioManager& manager)
    : rack_(rack),
      clock_([](void* m) { return static_cast<AudioManager*>(m)->currentSampleTime(); }),
      clockContext_(&manager) {}

// The clock must not be null, since currentSampleTime calls it directly.
RackMidiHost::RackMidiHost(AudioRack& rack, Clock clock, void* clockContext)
    : rack_(rack), clock_(clock), clockContext_(clockContext) {}

void RackMidiHost::keyOn(int64_t time, uint16_t key, float velocity, int performer, int source) {
  rack_.keyOn(time, key, velocity, performer, source);
}

void RackMidiHost::keyOff(int64_t time, uint16_t key, int performer, int source) {
  rack_.keyOff(time, key, performer, source);
}

void RackMidiHost::setParamIdxMidiCC(int p, int g, float v, int i, int controller, int source) {
  rack_.setParamIdxMidiCC(p, g, v, i, controller, source);
}

// From loopWork, a centred bend byte of 64 arrives as v = (64 - 1) / 126 = 0.5.
void RackMidiHost::setParamIdxMidiPitchBend(int p, int g, float v, int i, bool send, int source) {
  rack_.setParamIdxMidiPitchBend(p, g, v, i, send, source);
}

int RackMidiHost::getProgramCountForInstrument(int i) const {
  return rack_.getProgramCountForInstrument(i);
}

float RackMidiHost::getParamIdx(int p, int g, int i) const {
  return rack_.getParamIdx(p, g, i);
}

std::optional<AudioParamRef> RackMidiHost::decodeParamRef(float value, int i) const {
  return rack_.decodeParamRef(value, i);
}

MidiOut* RackMidiHost::midiOut() {
  return rack_.midiOut();
}

}  // namespace fenz
