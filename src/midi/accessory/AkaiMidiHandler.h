#pragma once
// MIDI input from Akai accessories through the Akai accessory library (platform/accessory): every
// MIDI input port of every attached MIDI device the delegate allows is connected to this handler,
// and each received message goes through the handler base like any other. It has no output.
//
// Threads: the library calls back on the main thread, so inputMessage runs there.

#include "midi/accessory/AkaiMidiMessage.h"
#include "midi/core/MidiHandler.h"
#include "platform/accessory/AkaiAccessory.h"

class AkaiMidiHandler final : public MidiHandler, private fenz::AkaiDeviceListDelegate, private fenz::AkaiMidiCallback {
 public:
  // The process's handler: made and registered on the first call, the kept one after. The program
  // passes the library it has (on Linux, the one without devices).
  static AkaiMidiHandler* sharedHandlerWithDelegate(MidiDelegate* delegate, MidiHost& host,
                                                    fenz::AkaiDeviceList& devices = fenz::noAkaiDevices());
  static AkaiMidiHandler* sharedHandler();
  static void destroyShared();

  // Becomes the device list's delegate and connects the devices already attached.
  AkaiMidiHandler(MidiDelegate* delegate, MidiHost& host, fenz::AkaiDeviceList& devices);
  ~AkaiMidiHandler() override;

  // A MIDI device's input ports (those the delegate allows); output ports are never used.
  void connectDevice(fenz::AkaiDevice* device);
  const AkaiMidiMessage& msg() const { return msg_; }

 private:
  // The device list.
  void akaiDeviceAttached(fenz::AkaiDevice* device) override;
  void akaiDeviceDetached(fenz::AkaiDevice* device) override;
  // MIDI, channels 0..15.
  void akaiNoteOn(int channel, int note, int velocity) override;
  void akaiNoteOff(int channel, int note, int velocity) override;
  void akaiControlChange(int channel, int controller, int value) override;
  void akaiProgramChange(int channel, int program) override;
  void akaiPitchBend(int channel, int value) override;
  // Accepted and ignored.
  void akaiPolyKeyPressure(int, int, int) override {}
  void akaiChannelPressure(int, int) override {}
  void akaiSystemExclusive(const uint8_t*, size_t) override {}
  void akaiRawPacket(const uint8_t*, size_t) override {}
  void akaiPortConnected(int) override {}
  void akaiPortDisconnected(int) override {}

  void deliver(int channel, int type);

  fenz::AkaiDeviceList& devices_;
  AkaiMidiMessage msg_;
};
