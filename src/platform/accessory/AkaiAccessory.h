#pragma once
// The Akai accessory library as the Akai MIDI adapter uses it, and nothing more: the shared list
// of attached devices with its delegate, each device's kind, ports and port capabilities, and
// connecting an input port to a MIDI callback object. No such accessory exists on Linux; the
// program uses the list without devices (noAkaiDevices), tests drive a simulated accessory
// (SimulatedAkai.h).
//
// The library delivers every callback on the main thread (in the stand-ins: on the thread that
// drives the simulated accessory; the program's list without devices never calls back).

#include <cstddef>
#include <cstdint>
#include <string>

namespace fenz {

// Received MIDI, channels numbered 0..15. The adapter accepts every callback; the ones it has no
// use for it ignores.
class AkaiMidiCallback {
 public:
  virtual ~AkaiMidiCallback() = default;
  virtual void akaiNoteOn(int channel, int note, int velocity) = 0;
  virtual void akaiNoteOff(int channel, int note, int velocity) = 0;
  virtual void akaiControlChange(int channel, int controller, int value) = 0;
  virtual void akaiProgramChange(int channel, int program) = 0;
  virtual void akaiPitchBend(int channel, int value) = 0;  // 14 bits, 8192 the centre
  virtual void akaiPolyKeyPressure(int channel, int note, int pressure) = 0;
  virtual void akaiChannelPressure(int channel, int pressure) = 0;
  virtual void akaiSystemExclusive(const uint8_t* bytes, size_t length) = 0;
  virtual void akaiRawPacket(const uint8_t* bytes, size_t length) = 0;
  virtual void akaiPortConnected(int port) = 0;
  virtual void akaiPortDisconnected(int port) = 0;
};

class AkaiDevice {
 public:
  static constexpr int kMidiDevice = 1;
  static constexpr unsigned kPortInput = 1u;  // capability bit 0

  virtual ~AkaiDevice() = default;
  virtual int kind() const = 0;
  virtual std::string name() const = 0;
  virtual int portCount() const = 0;
  virtual unsigned portCapabilities(int port) const = 0;
  // The port's MIDI goes to callback from now on.
  virtual void connectPort(int port, AkaiMidiCallback* callback) = 0;
};

class AkaiDeviceListDelegate {
 public:
  virtual ~AkaiDeviceListDelegate() = default;
  virtual void akaiDeviceAttached(AkaiDevice* device) = 0;
  virtual void akaiDeviceDetached(AkaiDevice* device) = 0;
};

// The library's shared list of attached devices.
class AkaiDeviceList {
 public:
  virtual ~AkaiDeviceList() = default;
  virtual void setDelegate(AkaiDeviceListDelegate* delegate) = 0;
  virtual int count() const = 0;
  virtual AkaiDevice* device(int index) = 0;
};

// What the program uses on Linux: no device ever attaches.
AkaiDeviceList& noAkaiDevices();

}  // namespace fenz
