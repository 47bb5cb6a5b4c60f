#pragma once
// What every MIDI output answers: the system MIDI client, the accessory adapter, and MidiOut
// itself. Time is the engine sample time in frames; outputs send at once and use it only to order
// the calls.

#include <cstdint>

class MidiOutProtocol {
 public:
  virtual ~MidiOutProtocol() = default;
  virtual void keyOn(int64_t time, uint16_t key, float velocity) = 0;  // velocity 0..1
  virtual void keyOff(int64_t time, uint16_t key) = 0;
  virtual void pitchBend(int64_t time, float value) = 0;              // -1..1, 0 the centre
  virtual void controller(int64_t time, int number, float value) = 0;  // 0..1
};
