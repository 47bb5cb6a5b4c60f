/*
 * Turns the accessory library's callbacks into messages for the handler base. Each callback stores
 * its values in the one reused message, then deliver adds channel and type and passes it to
 * inputMessage. One shared instance is kept here until destroyShared; device attachment and
 * construction both connect ports through connectDevice.
 */
#include "midi/accessory/AkaiMidiHandler.h"

#include <memory>
#include <string>

namespace {
std::unique_ptr<AkaiMidiHandler> sharedAkaiMidiHandler;
}  // namespace

AkaiMidiHandler* AkaiMidiHandler::sharedHandlerWithDelegate(MidiDelegate* delegate, MidiHost& host,
                                                            fenz::AkaiDeviceList& devices) {
  // Only the call that creates the handler uses the arguments; later calls ignore them.
  if (!sharedAkaiMidiHandler) {
    sharedAkaiMidiHandler = std::make_unique<AkaiMidiHandler>(delegate, host, devices);
    addHandler(sharedAkaiMidiHandler.get());
  }
  return sharedAkaiMidiHandler.get();
}

AkaiMidiHandler* AkaiMidiHandler::sharedHandler() {
  return sharedAkaiMidiHandler.get();
}

// Afterwards sharedHandler gives null until sharedHandlerWithDelegate makes a new handler.
void AkaiMidiHandler::destroyShared() {
  sharedAkaiMidiHandler.reset();
}

AkaiMidiHandler::AkaiMidiHandler(MidiDelegate* delegate, MidiHost& host, fenz::AkaiDeviceList& devices)
    : MidiHandler(host), devices_(devices) {
  // Set before the loop below, since connectDevice asks the delegate about each port.
  setDelegate(delegate);
  devices_.setDelegate(this);
  for (int i = 0; i < devices_.count(); ++i) connectDevice(devices_.device(i));
}

// The device list is only referenced and may outlive the handler, so it must not keep a pointer to
// it.
AkaiMidiHandler::~AkaiMidiHandler() {
  devices_.setDelegate(nullptr);
}

void AkaiMidiHandler::connectDevice(fenz::AkaiDevice* device) {
  if (!device || device->kind() != fenz::AkaiDevice::kMidiDevice || device->portCount() < 1) return;
  const fenz::MidiEndpoint endpoint{"akai:" + device->name(), device->name()};
  MidiDelegate* d = delegate();
  for (int i = 0; i < device->portCount(); ++i) {
    // Capabilities are a bit mask: a port that has the input bit among others still qualifies.
    if (!(device->portCapabilities(i) & fenz::AkaiDevice::kPortInput)) continue;
    // Without a delegate every input port is connected; a refusal skips just that port.
    if (d && !d->mayConnectSource(&endpoint, i, this)) continue;
    device->connectPort(i, this);
  }
}

void AkaiMidiHandler::akaiDeviceAttached(fenz::AkaiDevice* device) {
  connectDevice(device);
  setIdleTimerDisabled(true);  // the screen stays on while the accessory plays
}

void AkaiMidiHandler::akaiDeviceDetached(fenz::AkaiDevice*) {
  releaseAll();  // the device's releases will never come; the library calls back on our input thread
  setIdleTimerDisabled(false);
}

// The caller sets the data fields first, because inputMessage reads the message during this call.
void AkaiMidiHandler::deliver(int channel, int type) {
  msg_.setIsVoice(true);
  // The library counts channels from 0, the message from 1: 0 becomes 1 and 15 becomes 16.
  msg_.setChannel(channel + 1);
  msg_.setType(type);
  inputMessage(msg_);
}

void AkaiMidiHandler::akaiNoteOn(int channel, int note, int velocity) {
  msg_.setNote(note);
  msg_.setVelocity(velocity);
  deliver(channel, AkaiMidiMessage::kNoteOn);
}

void AkaiMidiHandler::akaiNoteOff(int channel, int note, int velocity) {
  msg_.setNote(note);
  msg_.setVelocity(velocity);
  deliver(channel, AkaiMidiMessage::kNoteOff);
}

void AkaiMidiHandler::akaiControlChange(int channel, int controller, int value) {
  msg_.setController(controller);
  msg_.setValue(value);
  deliver(channel, AkaiMidiMessage::kController);
}

void AkaiMidiHandler::akaiProgramChange(int channel, int program) {
  msg_.setValue(program);
  deliver(channel, AkaiMidiMessage::kProgramChange);
}

void AkaiMidiHandler::akaiPitchBend(int channel, int value) {
  // Kept at the full 14 bits; data() shifts it down by 7, so the centre 8192 reads as 64.
  msg_.setValue(value);
  deliver(channel, AkaiMidiMessage::kPitchBend);
}
