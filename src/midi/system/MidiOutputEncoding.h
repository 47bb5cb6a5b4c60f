#pragma once
// The bytes of what the program sends: one channel voice message per call, every byte a MIDI
// byte. A quiet note still goes out with velocity 1 (0 would be a note off to every receiver;
// the byte is MidiOut::noteOnVelocityByte's, as for every sender of the program);
// key and controller numbers keep their low seven bits (their low eight could make a status byte).

#include <cstdint>

#include "platform/midi_service/MidiService.h"

namespace fenz {

// The channel 1..16 messages go out on: the active channel, and channel 1 for omni (0) or
// anything outside 1..16.
int outputChannel(int activeChannel);

MidiOutMessage encodeKeyOn(int channel, uint16_t key, float velocity);  // velocity 0..1
MidiOutMessage encodeKeyOff(int channel, uint16_t key);
MidiOutMessage encodeController(int channel, int number, float value);  // value 0..1
// value −1..1: the least significant byte 0, the most significant the integer part of
// (value + 1) × 64, 127/127 at the top: −1 sends 0/0, 0 sends 0/64, 1 sends 127/127.
MidiOutMessage encodePitchBend(int channel, float value);

}  // namespace fenz
