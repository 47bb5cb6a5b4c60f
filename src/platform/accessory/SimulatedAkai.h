#pragma once
// A simulated Akai accessory for tests: devices the test describes (kind, name, ports and their
// capabilities), attached and detached when the test says, and MIDI played into a port reaching
// whatever callback object the adapter connected to it. Everything runs on the calling thread,
// which plays the library's main thread.

#include <memory>
#include <string>
#include <vector>

#include "platform/accessory/AkaiAccessory.h"

namespace fenz {

class SimulatedAkaiDevice final : public AkaiDevice {
 public:
  SimulatedAkaiDevice(std::string name, int kind, std::vector<unsigned> portCapabilities);

  int kind() const override { return kind_; }
  std::string name() const override { return name_; }
  int portCount() const override { return static_cast<int>(caps_.size()); }
  unsigned portCapabilities(int port) const override;
  void connectPort(int port, AkaiMidiCallback* callback) override;

  // The callback connected to a port, or null.
  AkaiMidiCallback* connected(int port) const;
  // MIDI from a port (channel 0..15); nothing when no callback is connected there.
  void noteOn(int port, int channel, int note, int velocity);
  void noteOff(int port, int channel, int note, int velocity);
  void controlChange(int port, int channel, int controller, int value);
  void programChange(int port, int channel, int program);
  void pitchBend(int port, int channel, int value);
  void channelPressure(int port, int channel, int pressure);
  void systemExclusive(int port, const std::vector<uint8_t>& bytes);

 private:
  std::string name_;
  int kind_;
  std::vector<unsigned> caps_;
  std::vector<AkaiMidiCallback*> callbacks_;
};

class SimulatedAkaiDeviceList final : public AkaiDeviceList {
 public:
  void setDelegate(AkaiDeviceListDelegate* delegate) override { delegate_ = delegate; }
  int count() const override { return static_cast<int>(devices_.size()); }
  AkaiDevice* device(int index) override;

  // A device in the list before anyone looks (attached before start-up): no callback.
  SimulatedAkaiDevice& add(std::string name, int kind, std::vector<unsigned> portCapabilities);
  // A device plugged in later: added, and the delegate told.
  SimulatedAkaiDevice& attach(std::string name, int kind, std::vector<unsigned> portCapabilities);
  // Unplugged: the delegate told, then the device leaves the list (and is destroyed).
  void detach(SimulatedAkaiDevice& device);

 private:
  AkaiDeviceListDelegate* delegate_ = nullptr;
  std::vector<std::unique_ptr<SimulatedAkaiDevice>> devices_;
};

}  // namespace fenz
