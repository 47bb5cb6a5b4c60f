#pragma once
// A MIDI service that lives inside the process, for tests: the test plays the system (its sources
// and destinations, their packets, its set-up announcements, its failures) and reads what the
// program sent. Like the real services it never lists "Midi Through".

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/midi_service/MidiOutputQueue.h"
#include "platform/midi_service/MidiService.h"
#include "platform/midi_service/SetupChangePost.h"

namespace fenz {

class InProcessMidiService : public MidiService {
 public:
  InProcessMidiService() = default;

  // ---- MidiService
  const char* kind() const override { return "in-process"; }
  void setListener(MidiServiceListener* listener) override;
  bool createInputPort(const std::string& name, std::string* error) override;
  bool createOutputPort(const std::string& name, std::string* error) override;
  std::vector<MidiEndpoint> sources() override;
  std::vector<MidiEndpoint> destinations() override;
  bool connectSource(const MidiEndpoint& source, void* context, std::string* error) override;
  void disconnectSource(const MidiEndpoint& source) override;
  std::vector<MidiEndpoint> setDestinations(const std::vector<MidiEndpoint>& destinations,
                                            std::vector<std::string>* errors) override;
  bool send(const MidiOutMessage& message) override { return output_.push(message); }
  uint64_t droppedOutput() const override { return output_.dropped(); }
  void setInputChannel(int channel) override { inputChannel_.store(channel); }
  uint64_t droppedInput() const override { return droppedInput_.load(); }

  // ---- the test's side
  // A new endpoint, listed after the others; its address is returned. Nothing is announced.
  std::string addSource(const std::string& name);
  std::string addDestination(const std::string& name);
  // Unplugged: a connected source's loss reaches the listener on the calling thread. Nothing is
  // announced.
  void removeEndpoint(const std::string& address);
  // Set-up changes: posted to the main thread as the real services do.
  void announce() { setupPost_.announce(); }
  // Hands bytes to the listener as from this source, on the calling thread; nothing when the
  // source is not connected. Longer than a packet: cut to kMaxBytes.
  void receive(const std::string& sourceAddress, const std::vector<uint8_t>& bytes, uint64_t timeStamp = 0);
  // The channel the listener reads, as it told the service; and input lost, as a full queue does.
  int inputChannel() const { return inputChannel_.load(); }
  void loseInput(uint64_t messages) { droppedInput_.fetch_add(messages); }
  // Everything sent since the last take, in order (the consumer of the output queue).
  std::vector<MidiOutMessage> takeSent();

  std::vector<std::string> connectedSources() const;
  // The context a connected source was given (null when not connected).
  void* sourceContext(const std::string& address) const;
  std::vector<std::string> connectedDestinations() const;
  std::vector<std::string> inputPorts() const;
  std::vector<std::string> outputPorts() const;

  // Failures to play: port creation, and connections to the given addresses.
  void failPortCreation(bool fail) { failPorts_ = fail; }
  void refuseConnection(const std::string& address) { refused_.push_back(address); }

 private:
  struct Endpoint {
    MidiEndpoint endpoint;
    bool isSource = false;
  };
  bool isRefused(const std::string& address) const;

  mutable std::mutex mutex_;
  MidiServiceListener* listener_ = nullptr;
  std::vector<Endpoint> endpoints_;
  int nextId_ = 1;
  std::map<std::string, void*> sourceContexts_;  // connected sources
  std::vector<std::string> destinations_;        // connected destinations
  std::vector<std::string> inPorts_, outPorts_;
  std::vector<std::string> refused_;
  bool failPorts_ = false;
  MidiOutputQueue output_;
  SetupChangePost setupPost_;
  std::atomic<int> inputChannel_{0};
  std::atomic<uint64_t> droppedInput_{0};
};

}  // namespace fenz
