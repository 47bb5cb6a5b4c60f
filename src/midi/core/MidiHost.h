#pragma once
// What a MIDI handler needs of the host: the sample clock, the rack's key and MIDI-aware parameter
// operations with their event source, the program count, the current sound's parameter
// references, and MidiOut to register with. RackMidiHost (RackMidiHost.h) serves it from the rack
// and the audio manager; tests put a recording host in between.
//
// Threads: the key operations come from the MIDI threads, the parameter setters from the render
// thread (loopWork), the rest from the main thread. Every handler of the process shares one host.

#include <cstdint>
#include <optional>

#include "host/rack/AudioParamRef.h"

class MidiOut;

class MidiHost {
 public:
  virtual ~MidiHost() = default;
  virtual int64_t currentSampleTime() const = 0;
  virtual void keyOn(int64_t time, uint16_t key, float velocity, int performer, int source) = 0;
  virtual void keyOff(int64_t time, uint16_t key, int performer, int source) = 0;
  virtual void setParamIdxMidiCC(int p, int g, float v, int i, int controller, int source) = 0;
  virtual void setParamIdxMidiPitchBend(int p, int g, float v, int i, bool send, int source) = 0;
  virtual int getProgramCountForInstrument(int i) const = 0;
  virtual float getParamIdx(int p, int g, int i) const = 0;
  // Where a parameter reference of instrument i points, when it names a parameter that exists.
  virtual std::optional<AudioParamRef> decodeParamRef(float value, int i) const = 0;
  virtual MidiOut* midiOut() = 0;
};
