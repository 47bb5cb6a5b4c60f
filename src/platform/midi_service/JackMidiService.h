#pragma once
// The system MIDI service on JACK MIDI: a MIDI input port and a MIDI output port on the process's
// shared JACK client (JackClient; the audio output's, when that plays on JACK), as its MIDI part;
// sources are the other clients' MIDI output ports, destinations their MIDI input ports.
//
// The client's process callback runs on JACK's real-time thread and must never wait: our part keeps
// what the synthesizer reads of the input port's events in a lock-free queue (MidiInputQueue: the
// channel listened to only, room kept for releases) and wakes our MIDI thread, which hands each to
// the listener as a packet (the handler there takes the engine lock, which the process callback must
// never wait for); and it writes the output queue's messages into the output port's buffer, after
// the audio part rendered, so what a render queued goes out in the same cycle. The port
// registration callback is the set-up change, posted to the main thread. JACK merges every source
// into the one input port, so packets come without a source context, and a source is reported
// lost only when the input port has no connection left (or the server went away). JACK's
// shutdown callback may only set a flag: our MIDI thread logs it.
//
// A program whose MIDI output plays into our input port, and that we sent to as well, would close a
// loop: JACK orders it (one of the two connections becomes a feedback one), but a program that
// forwards its input echoes every message back, and one note circulates for ever.
// destinationsLoopingBack finds such destinations for the handler to leave out.

#include <jack/jack.h>
#include <semaphore.h>

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "platform/jack/JackClient.h"
#include "platform/midi_service/MidiInputQueue.h"
#include "platform/midi_service/MidiOutputQueue.h"
#include "platform/midi_service/MidiService.h"
#include "platform/midi_service/SetupChangePost.h"

namespace fenz {

class JackMidiService : public MidiService, private JackClient::Part {
 public:
  // Joins the process's JACK client, or opens one named clientName on the running JACK server
  // (never one started for us); null with the reason.
  static std::unique_ptr<JackMidiService> open(const std::string& clientName, std::string* error);
  ~JackMidiService() override;

  const char* kind() const override { return "jack"; }
  void setListener(MidiServiceListener* listener) override;
  bool createInputPort(const std::string& name, std::string* error) override;
  bool createOutputPort(const std::string& name, std::string* error) override;
  std::vector<MidiEndpoint> sources() override;
  std::vector<MidiEndpoint> destinations() override;
  bool connectSource(const MidiEndpoint& source, void* context, std::string* error) override;
  void disconnectSource(const MidiEndpoint& source) override;
  std::vector<MidiEndpoint> setDestinations(const std::vector<MidiEndpoint>& destinations,
                                            std::vector<std::string>* errors) override;
  // Follows the MIDI connections of the graph from each candidate's client, through every other
  // program (a program may forward what it receives), until one reaches our input port. Ports
  // flagged JackPortIsPhysical (the system's, a2j's) are hardware: they end a path. A bridge that
  // holds several ALSA programs' software ports in one client counts as one program.
  std::vector<MidiEndpoint> destinationsLoopingBack(const std::vector<MidiEndpoint>& candidates) override;
  bool send(const MidiOutMessage& message) override { return output_.push(message); }
  uint64_t droppedOutput() const override { return output_.dropped(); }

  void setInputChannel(int channel) override { input_->setChannel(channel); }
  // Messages the process callback could not keep because the input queue was full.
  uint64_t droppedInput() const override { return input_->dropped(); }
  // The full names of our ports ("client:port"), empty before they exist.
  std::string inputPortName() const;
  std::string outputPortName() const;

 private:
  explicit JackMidiService(std::shared_ptr<JackClient> client);
  void process(jack_nframes_t frames) override;
  void portRegistered(jack_port_id_t port, bool registered) override;
  void portConnected(jack_port_id_t a, jack_port_id_t b, bool connected) override;
  void serverGone() override;
  std::vector<MidiEndpoint> ports(unsigned long flags);
  void readLoop();

  std::shared_ptr<JackClient> shared_;
  jack_client_t* client_;
  std::atomic<jack_port_t*> inPort_{nullptr};
  std::atomic<jack_port_t*> outPort_{nullptr};
  std::atomic<bool> serverGone_{false};
  // Set by JACK's callbacks, acted on by our MIDI thread: the input port lost its last connection.
  std::atomic<int> inputConnections_{0};
  std::atomic<bool> inputLost_{false};

  std::atomic<MidiServiceListener*> listener_{nullptr};
  SetupChangePost setupPost_;
  std::set<std::string> destinations_;  // connected by us; main thread only
  // Sources connected by us (main thread only): the graph this client reads shows a connection
  // only from the server's next cycle on.
  std::set<std::string> sources_;

  MidiOutputQueue output_;
  std::unique_ptr<MidiInputQueue> input_;
  sem_t wake_;
  std::atomic<bool> stop_{false};
  std::thread reader_;
};

}  // namespace fenz
