/*
 * Passes each sequencer call on to MidiOut within the same call, so notes from sequencers share
 * its note states and its allKeysOff releases them along with all others.
 */
#include "host/SequencerMidiOutBridge.h"

#include "host/MidiOut.h"

void SequencerMidiOutBridge::keyOn(long long time, unsigned short key, float velocity) {
  midiOut.keyOn(time, key, velocity);
}
void SequencerMidiOutBridge::keyOff(long long time, unsigned short key) { midiOut.keyOff(time, key); }
void SequencerMidiOutBridge::pitchBend(long long time, float value) { midiOut.pitchBend(time, value); }
void SequencerMidiOutBridge::controller(long long time, int number, float value) {
  midiOut.controller(time, number, value);
}
void SequencerMidiOutBridge::allKeysOff(long long time) { midiOut.allKeysOff(time); }
