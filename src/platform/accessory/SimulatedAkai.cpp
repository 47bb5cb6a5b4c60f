/*
 * Plays the accessory library's part for the adapter. The list owns the devices and tells its
 * delegate when they come and go; a device keeps one callback pointer per port, and each MIDI call
 * is passed straight to that port's callback before returning. Devices do not own the callbacks,
 * so a callback must outlive its connection.
 */
#include "platform/accessory/SimulatedAkai.h"

#include <algorithm>

namespace fenz {

// callbacks_ takes its size from caps_, not from the moved-from parameter; this relies on caps_
// being declared before callbacks_.
SimulatedAkaiDevice::SimulatedAkaiDevice(std::string name, int kind, std::vector<unsigned> portCapabilities)
    : name_(std::move(name)), kind_(kind), caps_(std::move(portCapabilities)), callbacks_(caps_.size(), nullptr) {}

unsigned SimulatedAkaiDevice::portCapabilities(int port) const {
  return port >= 0 && port < portCount() ? caps_[static_cast<size_t>(port)] : 0u;
}

void SimulatedAkaiDevice::connectPort(int port, AkaiMidiCallback* callback) {
  // A later call replaces the port's callback and null disconnects it; a port out of range is
  // ignored.
  if (port >= 0 && port < portCount()) callbacks_[static_cast<size_t>(port)] = callback;
}

// The range check for all the MIDI calls below: a bad port gives null, just as an unconnected one
// does.
AkaiMidiCallback* SimulatedAkaiDevice::connected(int port) const {
  return port >= 0 && port < portCount() ? callbacks_[static_cast<size_t>(port)] : nullptr;
}

void SimulatedAkaiDevice::noteOn(int port, int channel, int note, int velocity) {
  if (AkaiMidiCallback* c = connected(port)) c->akaiNoteOn(channel, note, velocity);
}

void SimulatedAkaiDevice::noteOff(int port, int channel, int note, int velocity) {
  if (AkaiMidiCallback* c = connected(port)) c->akaiNoteOff(channel, note, velocity);
}

void SimulatedAkaiDevice::controlChange(int port, int channel, int controller, int value) {
  if (AkaiMidiCallback* c = connected(port)) c->akaiControlChange(channel, controller, value);
}

void SimulatedAkaiDevice::programChange(int port, int channel, int program) {
  if (AkaiMidiCallback* c = connected(port)) c->akaiProgramChange(channel, program);
}

void SimulatedAkaiDevice::pitchBend(int port, int channel, int value) {
  if (AkaiMidiCallback* c = connected(port)) c->akaiPitchBend(channel, value);
}

void SimulatedAkaiDevice::channelPressure(int port, int channel, int pressure) {
  if (AkaiMidiCallback* c = connected(port)) c->akaiChannelPressure(channel, pressure);
}

void SimulatedAkaiDevice::systemExclusive(int port, const std::vector<uint8_t>& bytes) {
  if (AkaiMidiCallback* c = connected(port)) c->akaiSystemExclusive(bytes.data(), bytes.size());
}

AkaiDevice* SimulatedAkaiDeviceList::device(int index) {
  return index >= 0 && index < count() ? devices_[static_cast<size_t>(index)].get() : nullptr;
}

SimulatedAkaiDevice& SimulatedAkaiDeviceList::add(std::string name, int kind, std::vector<unsigned> caps) {
  // Held by pointer, so the returned reference stays valid when the vector grows, until the device
  // is detached.
  devices_.push_back(std::make_unique<SimulatedAkaiDevice>(std::move(name), kind, std::move(caps)));
  return *devices_.back();
}

SimulatedAkaiDevice& SimulatedAkaiDeviceList::attach(std::string name, int kind, std::vector<unsigned> caps) {
  SimulatedAkaiDevice& d = add(std::move(name), kind, std::move(caps));
  // Told after the device is in the list, so a delegate that walks the list from this callback
  // finds it.
  if (delegate_) delegate_->akaiDeviceAttached(&d);
  return d;
}

void SimulatedAkaiDeviceList::detach(SimulatedAkaiDevice& device) {
  // Told while the device still exists, so the delegate can use the pointer during the call but
  // must not keep it.
  if (delegate_) delegate_->akaiDeviceDetached(&device);
  // Destroys the device, so the caller's reference is invalid from here on.
  std::erase_if(devices_, [&](const std::unique_ptr<SimulatedAkaiDevice>& d) { return d.get() == &device; });
}

}  // namespace fenz
