#pragma once
// What every MIDI handler asks the application: where notes go, whether velocity counts, which
// performer plays, what a program change does, which accessory controls it consumes, and whether
// an input or output may be connected. The application delegate answers it for the process.
//
// Threads: the note, controller, velocity, performer and program questions come on the thread that
// received the message (the system MIDI client's MIDI thread, or the main thread for the
// accessories); the connection questions on the main thread.

#include <cstdint>

#include "platform/midi_service/MidiService.h"

class MidiHandler;

class MidiDelegate {
 public:
  virtual ~MidiDelegate() = default;
  virtual void keyOn(int64_t time, uint16_t key, float velocity, int performer) = 0;
  virtual void keyOff(int64_t time, uint16_t key, int performer) = 0;
  // True when the delegate consumed the controller itself.
  virtual bool wantsController(int controller, int value, MidiHandler* handler, int timbre) = 0;
  virtual bool doesUseVelocityForHandler(MidiHandler* handler, int timbre) = 0;
  virtual int getPerformerIdxForHandler(MidiHandler* handler, int timbre) = 0;
  virtual void didProgramChange(int program, int timbre) = 0;
  // endpoint: the system source or destination, an accessory device's name, or null when the
  // accessory has only one (the Line 6 interface); port: its index.
  virtual bool mayConnectSource(const fenz::MidiEndpoint* endpoint, int port, MidiHandler* handler) = 0;
  virtual bool mayConnectDestination(const fenz::MidiEndpoint* endpoint, int port, MidiHandler* handler) = 0;
};
