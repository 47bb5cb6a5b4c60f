#pragma once
// The engine's sequencer mirror, forwarded to MidiOut: every sequencer sends what it plays
// through this one object.

#include "engine/core/AudioGenerator.h"

class MidiOut;

class SequencerMidiOutBridge : public SequencerMidiOut {
 public:
  explicit SequencerMidiOutBridge(MidiOut& out) : midiOut(out) {}

  void keyOn(long long time, unsigned short key, float velocity) override;
  void keyOff(long long time, unsigned short key) override;
  void pitchBend(long long time, float value) override;
  void controller(long long time, int number, float value) override;
  void allKeysOff(long long time) override;

 private:
  MidiOut& midiOut;
};
