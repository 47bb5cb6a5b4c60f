#include "midi/system/CoreMidiHandler.h"

#include <set>
#include <string_view>

#include "common/DiagnosticReport.h"
#include "common/FenzLog.h"
#include "common/FenzText.h"
#include "host/MidiOut.h"
#include "midi/system/MidiOutputEncoding.h"

namespace {

std::unique_ptr<CoreMidiHandler> sharedCoreMidiHandler;

// Endpoint names come from other programs and devices, and the service's errors quote them: what
// a terminal could act on (C0 and C1 controls, DEL, bytes that are not UTF-8) is escaped, and a
// name stays one short line, cut between characters.
std::string printable(std::string_view text) {
  constexpr size_t kMaxBytes = 240;
  return FenzPrintable(text.substr(0, FenzUtf8Prefix(text, kMaxBytes)));
}

}  // namespace

CoreMidiHandler* CoreMidiHandler::sharedHandlerWithDelegate(MidiDelegate* delegate, MidiHost& host,
                                                            std::unique_ptr<fenz::MidiService> service) {
  if (!sharedCoreMidiHandler) {
    sharedCoreMidiHandler = std::make_unique<CoreMidiHandler>(delegate, host, std::move(service));
    addHandler(sharedCoreMidiHandler.get());
  }
  return sharedCoreMidiHandler.get();
}

CoreMidiHandler* CoreMidiHandler::sharedHandler() {
  return sharedCoreMidiHandler.get();
}

void CoreMidiHandler::destroyShared() {
  sharedCoreMidiHandler.reset();
}

CoreMidiHandler::CoreMidiHandler(MidiDelegate* delegate, MidiHost& host, std::unique_ptr<fenz::MidiService> service)
    : MidiHandler(host), service_(std::move(service)) {
  setDelegate(delegate);
  if (!service_) return;  // no MIDI service: no input, no output
  service_->setListener(this);
  channelChanged();
  std::string error;
  if (!service_->createInputPort(kInPortName, &error))
    FenzLog("CoreMidiHandler: cannot create %s: %s", kInPortName, printable(error).c_str());
  error.clear();
  if (!service_->createOutputPort(kOutPortName, &error))
    FenzLog("CoreMidiHandler: cannot create %s: %s", kOutPortName, printable(error).c_str());
  connectSources();
  connectDestinations();
}

CoreMidiHandler::~CoreMidiHandler() {
  // No send reaches us once removeOut returns; no packet once the service is gone.
  host().midiOut()->removeOut(this);
  service_.reset();
}

CoreMidiMsg* CoreMidiHandler::messageFor(const std::string& sourceAddress) {
  std::unique_ptr<CoreMidiMsg>& m = sourceMsgs_[sourceAddress];
  if (!m) m = std::make_unique<CoreMidiMsg>();
  return m.get();
}

void CoreMidiHandler::connectSources() {
  if (!service_) return;
  MidiDelegate* d = delegate();
  const std::vector<fenz::MidiEndpoint> sources = service_->sources();
  for (size_t i = 0; i < sources.size(); ++i) {
    const fenz::MidiEndpoint& src = sources[i];
    const int index = static_cast<int>(i);
    const std::string name = printable(src.name);
    if (d && !d->mayConnectSource(&src, index, this)) {
      service_->disconnectSource(src);
      FenzLog("Disconnect Source %d: %s", index, name.c_str());
      continue;
    }
    FenzLog("Connect Source %d: %s", index, name.c_str());
    std::string error;
    if (!service_->connectSource(src, messageFor(src.address), &error))
      FenzLog("Connect Source %d: %s failed: %s", index, name.c_str(), printable(error).c_str());
    setIdleTimerDisabled(true);  // the screen stays on while MIDI input is connected
  }
}

void CoreMidiHandler::connectDestinations() {
  if (!service_) return;
  MidiDelegate* d = delegate();
  const std::vector<fenz::MidiEndpoint> all = service_->destinations();
  std::vector<fenz::MidiEndpoint> allowed;
  std::vector<int> indices;
  for (size_t i = 0; i < all.size(); ++i) {
    if (d && !d->mayConnectDestination(&all[i], static_cast<int>(i), this)) continue;
    allowed.push_back(all[i]);
    indices.push_back(static_cast<int>(i));
  }
  // A program that plays into our input gets none of our output: one that forwards what it
  // receives would send every note back, and with MIDI through on here the two would echo it for
  // ever. Its input still plays the synthesizer. Logged once while it stays left out.
  std::set<std::string> looping, leftOut;
  for (const fenz::MidiEndpoint& e : service_->destinationsLoopingBack(allowed)) looping.insert(e.address);
  std::vector<fenz::MidiEndpoint> kept;
  for (size_t i = 0; i < allowed.size() && kept.size() < static_cast<size_t>(kMaxDestinations); ++i) {
    const std::string name = printable(allowed[i].name);
    if (looping.count(allowed[i].address)) {
      if (!loopsLogged_.count(allowed[i].address))
        FenzLog("Destination %d: %s left out: its program plays into %s, so what we send would come back (a MIDI loop)",
                indices[i], name.c_str(), kInPortName);
      leftOut.insert(allowed[i].address);
      continue;
    }
    FenzLog("Connect Destination %d: %s", indices[i], name.c_str());
    kept.push_back(allowed[i]);
  }
  loopsLogged_ = std::move(leftOut);
  // Only what the service connected counts: a destination that failed is none, and a client
  // whose every connection failed is no output.
  std::vector<std::string> errors;
  dest_ = service_->setDestinations(kept, &errors);
  for (const std::string& e : errors) FenzLog("CoreMidiHandler: %s", printable(e).c_str());
  nDest_.store(static_cast<int>(dest_.size()), std::memory_order_release);

  MidiOut* out = host().midiOut();
  if (dest_.empty()) {
    FenzLog("No CoreMIDI Destinations");
    out->removeOut(this);  // only ourselves: another family's output keeps sounding
    return;
  }
  out->replaceAllOut(this);  // one output family at a time: the most recent wins
}

void CoreMidiHandler::midiStateChanged(int notificationId) {
  FenzLog("FenzMIDIStateChangedHander: notification ID: %d", notificationId);
  if (notificationId != 1) return;
  connectSources();
  connectDestinations();
}

// ---------------------------------------------------------------- input

void CoreMidiHandler::channelChanged() {
  if (service_) service_->setInputChannel(isOnmi() ? 0 : activeChannel());
}

void CoreMidiHandler::reportDroppedInput() {
  if (!service_) return;
  const uint64_t dropped = service_->droppedInput();
  if (dropped <= droppedReported_) return;
  FenzLog("%s",
          fenz::diagnosticLine("MIDI input lost: more came at once than its queue holds", dropped - droppedReported_)
              .c_str());
  droppedReported_ = dropped;
}

void CoreMidiHandler::midiReceived(void* context, const fenz::MidiPacket& packet) {
  coreMidiReadProc(packet, context ? *static_cast<CoreMidiMsg*>(context) : mergedMsg_);
}

void CoreMidiHandler::coreMidiReadProc(const fenz::MidiPacket& packet, CoreMidiMsg& msg) {
  msg.setPacket(&packet);
  const int length = packet.length < fenz::MidiPacket::kMaxBytes ? packet.length : fenz::MidiPacket::kMaxBytes;
  for (int i = 0; i < length; ++i) {
    if (!(packet.data[i] & 0x80)) continue;  // a data byte, or a status byte missing (running status)
    msg.setOffset(i);
    inputMessage(msg);
  }
  msg.setPacket(nullptr);
}

// ---------------------------------------------------------------- output

void CoreMidiHandler::send(const fenz::MidiOutMessage& m) {
  if (!service_ || nDest() == 0) return;
  service_->send(m);
}

void CoreMidiHandler::keyOn(int64_t, uint16_t key, float velocity) {
  send(fenz::encodeKeyOn(activeChannel(), key, velocity));
}

void CoreMidiHandler::keyOff(int64_t, uint16_t key) {
  send(fenz::encodeKeyOff(activeChannel(), key));
}

void CoreMidiHandler::pitchBend(int64_t, float value) {
  send(fenz::encodePitchBend(activeChannel(), value));
}

void CoreMidiHandler::controller(int64_t, int number, float value) {
  send(fenz::encodeController(activeChannel(), number, value));
}
