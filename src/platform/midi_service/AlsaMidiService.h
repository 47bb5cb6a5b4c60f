#pragma once
// The system MIDI service on the ALSA sequencer: one client, a writable input port and a readable
// output port, a hidden port subscribed to the system announce port for set-up changes.
//
// Threads of its own: the read thread waits on the sequencer, turns each MIDI event into bytes
// (AlsaEventDecoder, running status off) and hands it to the listener; announcements become one
// post to the main thread. The writer thread drains the output queue: each message becomes an
// event sent at once to every subscriber of the output port, which is how destinations are
// connected. One sequencer handle serves all three threads in separate roles: only the read
// thread reads events, only the writer writes them, and the main thread makes ports and
// subscriptions (ioctls of their own).

#include <alsa/asoundlib.h>
#include <semaphore.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "platform/midi_service/MidiOutputQueue.h"
#include "platform/midi_service/MidiService.h"
#include "platform/midi_service/SetupChangePost.h"

namespace fenz {

class AlsaMidiService : public MidiService {
 public:
  // The sequencer opened as client clientName, or null with the reason (no /dev/snd/seq, ...).
  static std::unique_ptr<AlsaMidiService> open(const std::string& clientName, std::string* error);
  ~AlsaMidiService() override;

  const char* kind() const override { return "alsa"; }
  void setListener(MidiServiceListener* listener) override;
  bool createInputPort(const std::string& name, std::string* error) override;
  bool createOutputPort(const std::string& name, std::string* error) override;
  std::vector<MidiEndpoint> sources() override;
  std::vector<MidiEndpoint> destinations() override;
  bool connectSource(const MidiEndpoint& source, void* context, std::string* error) override;
  void disconnectSource(const MidiEndpoint& source) override;
  std::vector<MidiEndpoint> setDestinations(const std::vector<MidiEndpoint>& destinations,
                                            std::vector<std::string>* errors) override;
  bool send(const MidiOutMessage& message) override;
  uint64_t droppedOutput() const override { return output_.dropped(); }

  int clientId() const { return clientId_; }

 private:
  AlsaMidiService(snd_seq_t* seq, int stopFd);
  std::vector<MidiEndpoint> endpoints(bool sources);
  void readLoop();
  void writeLoop();
  void handleEvent(const snd_seq_event_t& ev);
  // Read thread: a port (or with port −1 a whole client) went away; each connected source of it
  // is forgotten and reported to the listener, after the packets it sent.
  void sourcesGone(int client, int port);

  snd_seq_t* seq_;
  int clientId_ = -1;
  int inPort_ = -1;
  int announcePort_ = -1;
  std::atomic<int> outPort_{-1};

  std::atomic<MidiServiceListener*> listener_{nullptr};
  SetupChangePost setupPost_;
  std::mutex contextMutex_;
  std::map<std::pair<int, int>, void*> contexts_;  // connected sources by (client, port)
  std::set<std::pair<int, int>> destinations_;     // subscribed by us; main thread only

  MidiOutputQueue output_;
  sem_t wake_;
  std::atomic<bool> stop_{false};
  int stopFd_;
  std::thread reader_, writer_;
};

}  // namespace fenz
