/*
 * Plays the system's MIDI set-up in memory, so that a test can act as both the devices and their
 * failures. Endpoints added by the test are listed through sources and destinations; connectSource
 * stores a context under the source's address, and receive looks it up to hand bytes to the
 * listener. One mutex guards the endpoints, ports, connections and listener pointer, and receive
 * and removeEndpoint release it before they call the listener. Sent messages take another path:
 * they wait in the output queue until takeSent empties it.
 */
#include "platform/midi_service/InProcessMidiService.h"

#include <algorithm>
#include <cstring>

namespace fenz {

void InProcessMidiService::setListener(MidiServiceListener* listener) {
  std::lock_guard<std::mutex> g(mutex_);
  listener_ = listener;
  // Kept in two places: receive and removeEndpoint read listener_, while announce goes through
  // setupPost_.
  setupPost_.setListener(listener);
}

bool InProcessMidiService::createInputPort(const std::string& name, std::string* error) {
  std::lock_guard<std::mutex> g(mutex_);
  // A refusal records nothing, so inputPorts lists just the granted names; a repeated name is
  // stored again.
  if (failPorts_) {
    if (error) *error = "port creation refused";
    return false;
  }
  inPorts_.push_back(name);
  return true;
}

bool InProcessMidiService::createOutputPort(const std::string& name, std::string* error) {
  std::lock_guard<std::mutex> g(mutex_);
  if (failPorts_) {
    if (error) *error = "port creation refused";
    return false;
  }
  outPorts_.push_back(name);
  return true;
}

std::vector<MidiEndpoint> InProcessMidiService::sources() {
  std::lock_guard<std::mutex> g(mutex_);
  std::vector<MidiEndpoint> v;
  for (const Endpoint& e : endpoints_)
    if (e.isSource && !isMidiThroughName(e.endpoint.name)) v.push_back(e.endpoint);
  return v;
}

std::vector<MidiEndpoint> InProcessMidiService::destinations() {
  std::lock_guard<std::mutex> g(mutex_);
  std::vector<MidiEndpoint> v;
  for (const Endpoint& e : endpoints_)
    if (!e.isSource && !isMidiThroughName(e.endpoint.name)) v.push_back(e.endpoint);
  return v;
}

bool InProcessMidiService::isRefused(const std::string& address) const {
  return std::find(refused_.begin(), refused_.end(), address) != refused_.end();
}

bool InProcessMidiService::connectSource(const MidiEndpoint& source, void* context, std::string* error) {
  std::lock_guard<std::mutex> g(mutex_);
  if (isRefused(source.address)) {
    if (error) *error = "connection refused";
    return false;
  }
  // The address is not looked up among the endpoints, so an unlisted one connects too. Connecting
  // a source again replaces its context.
  sourceContexts_[source.address] = context;
  return true;
}

void InProcessMidiService::disconnectSource(const MidiEndpoint& source) {
  std::lock_guard<std::mutex> g(mutex_);
  sourceContexts_.erase(source.address);
}

std::vector<MidiEndpoint> InProcessMidiService::setDestinations(const std::vector<MidiEndpoint>& destinations,
                                                                std::vector<std::string>* errors) {
  std::lock_guard<std::mutex> g(mutex_);
  // Cleared before the port check, so a call replaces the whole earlier selection, and one made
  // without an output port leaves nothing connected.
  destinations_.clear();
  std::vector<MidiEndpoint> connected;
  if (outPorts_.empty()) return connected;  // as the real services: no output port, no connection
  for (const MidiEndpoint& d : destinations) {
    if (isRefused(d.address)) {
      if (errors) errors->push_back("cannot connect to " + d.name + ": connection refused");
      continue;
    }
    destinations_.push_back(d.address);
    connected.push_back(d);
  }
  return connected;
}

std::string InProcessMidiService::addSource(const std::string& name) {
  std::lock_guard<std::mutex> g(mutex_);
  // Sources and destinations share one counter that never steps back, so a removed address is not
  // reused: a first source gets in:1, a destination added next in:2.
  const std::string address = "in:" + std::to_string(nextId_++);
  endpoints_.push_back({{address, name}, true});
  return address;
}

std::string InProcessMidiService::addDestination(const std::string& name) {
  std::lock_guard<std::mutex> g(mutex_);
  const std::string address = "in:" + std::to_string(nextId_++);
  endpoints_.push_back({{address, name}, false});
  return address;
}

void InProcessMidiService::removeEndpoint(const std::string& address) {
  MidiServiceListener* listener = nullptr;
  void* context = nullptr;
  {
    std::lock_guard<std::mutex> g(mutex_);
    std::erase_if(endpoints_, [&](const Endpoint& e) { return e.endpoint.address == address; });
    if (auto it = sourceContexts_.find(address); it != sourceContexts_.end()) {
      // The listener is picked up only for a connected source; removing a destination or an
      // unconnected source stays silent.
      listener = listener_;
      context = it->second;
      sourceContexts_.erase(it);
    }
    std::erase(destinations_, address);
  }
  // Called with the mutex released: it is not recursive, so a listener that calls back into this
  // service would otherwise deadlock.
  if (listener) listener->midiSourceLost(context);
}

void InProcessMidiService::receive(const std::string& sourceAddress, const std::vector<uint8_t>& bytes,
                                   uint64_t timeStamp) {
  MidiServiceListener* listener = nullptr;
  void* context = nullptr;
  {
    std::lock_guard<std::mutex> g(mutex_);
    auto it = sourceContexts_.find(sourceAddress);
    if (it == sourceContexts_.end() || !listener_) return;
    listener = listener_;
    context = it->second;
  }
  MidiPacket packet;
  packet.timeStamp = timeStamp;
  // Cut before the narrowing cast, so the length fits the packet. Empty input still reaches the
  // listener, as a packet of length 0.
  packet.length = static_cast<uint16_t>(std::min(bytes.size(), MidiPacket::kMaxBytes));
  if (packet.length > 0) std::memcpy(packet.data, bytes.data(), packet.length);
  listener->midiReceived(context, packet);
}

std::vector<MidiOutMessage> InProcessMidiService::takeSent() {
  std::vector<MidiOutMessage> v;
  MidiOutMessage m;
  while (output_.pop(m)) v.push_back(m);
  return v;
}

std::vector<std::string> InProcessMidiService::connectedSources() const {
  std::lock_guard<std::mutex> g(mutex_);
  std::vector<std::string> v;
  // The map sorts addresses as text, not in order of connection: in:10 comes before in:2.
  for (const auto& [address, context] : sourceContexts_) v.push_back(address);
  return v;
}

void* InProcessMidiService::sourceContext(const std::string& address) const {
  std::lock_guard<std::mutex> g(mutex_);
  auto it = sourceContexts_.find(address);
  // Null also comes back for a source that was connected with a null context.
  return it == sourceContexts_.end() ? nullptr : it->second;
}

std::vector<std::string> InProcessMidiService::connectedDestinations() const {
  std::lock_guard<std::mutex> g(mutex_);
  return destinations_;
}

std::vector<std::string> InProcessMidiService::inputPorts() const {
  std::lock_guard<std::mutex> g(mutex_);
  return inPorts_;
}

std::vector<std::string> InProcessMidiService::outputPorts() const {
  std::lock_guard<std::mutex> g(mutex_);
  return outPorts_;
}

}  // namespace fenz
