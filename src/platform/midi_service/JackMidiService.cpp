/*
 * Runs a MIDI input and a MIDI output port on a shared JACK client, with a semaphore and one
 * reader thread between JACK's callbacks and the listener. The callbacks queue messages or set
 * atomic flags, then post the semaphore; readLoop wakes, empties the queue, and then looks at the
 * flags. The main thread makes ports and connections and remembers in two sets which ones it made.
 * The port pointers are atomic because process may already run while a port is created or taken
 * down.
 */
#include "platform/midi_service/JackMidiService.h"

#include <jack/midiport.h>

#include <cerrno>
#include <cstring>
#include <map>

#include "platform/PlatformLog.h"

namespace fenz {
namespace {

bool isPhysical(jack_port_t* port) {
  return (jack_port_flags(port) & JackPortIsPhysical) != 0;
}

}  // namespace

std::unique_ptr<JackMidiService> JackMidiService::open(const std::string& clientName, std::string* error) {
  std::shared_ptr<JackClient> client = JackClient::acquire(clientName, error);
  if (!client) return nullptr;
  std::unique_ptr<JackMidiService> s(new JackMidiService(std::move(client)));
  // Attached once the constructor is done, so the first callback finds the queue, the semaphore
  // and the reader thread in place.
  s->shared_->attach(JackClient::Slot::Midi, s.get());
  // A server gone between the acquire and the attach told no part.
  if (s->shared_->serverGone()) s->serverGone();
  return s;
}

JackMidiService::JackMidiService(std::shared_ptr<JackClient> client)
    : shared_(std::move(client)), client_(shared_->handle()), input_(std::make_unique<MidiInputQueue>()) {
  // The semaphore has to exist before the thread starts, since readLoop waits on it at once.
  sem_init(&wake_, 0, 0);
  reader_ = std::thread([this] { readLoop(); });
}

JackMidiService::~JackMidiService() {
  // Teardown runs in order: no more set-up posts, no more JACK callbacks, ports gone, reader
  // joined, and only then the semaphore destroyed, which both callbacks and reader use.
  setupPost_.setListener(nullptr);
  // After this no callback of JACK's runs in this service any more; the client lives on while the
  // audio output holds it.
  shared_->detach(JackClient::Slot::Midi);
  if (!shared_->serverGone()) {
    for (std::atomic<jack_port_t*>* port : {&inPort_, &outPort_})
      if (jack_port_t* p = port->exchange(nullptr)) jack_port_unregister(client_, p);
  }
  // Stored before the post, so the woken reader sees it. readLoop tests it ahead of the queue, so
  // messages still queued at this point are not delivered.
  stop_.store(true, std::memory_order_release);
  sem_post(&wake_);
  if (reader_.joinable()) reader_.join();
  sem_destroy(&wake_);
}

void JackMidiService::setListener(MidiServiceListener* listener) {
  // The listener is kept twice: this copy is read by the MIDI thread for packets and losses, the
  // one in setupPost_ serves set-up changes.
  listener_.store(listener, std::memory_order_release);
  setupPost_.setListener(listener);
}

bool JackMidiService::createInputPort(const std::string& name, std::string* error) {
  jack_port_t* p = jack_port_register(client_, name.c_str(), JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
  if (!p) {
    if (error) *error = "cannot register JACK port " + name;
    return false;
  }
  // From this store on, process and portConnected see the port; until then both skip the input
  // side.
  inPort_.store(p, std::memory_order_release);
  return true;
}

bool JackMidiService::createOutputPort(const std::string& name, std::string* error) {
  jack_port_t* p = jack_port_register(client_, name.c_str(), JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
  if (!p) {
    if (error) *error = "cannot register JACK port " + name;
    return false;
  }
  outPort_.store(p, std::memory_order_release);
  return true;
}

std::string JackMidiService::inputPortName() const {
  jack_port_t* p = inPort_.load(std::memory_order_acquire);
  return p ? jack_port_name(p) : "";
}

std::string JackMidiService::outputPortName() const {
  jack_port_t* p = outPort_.load(std::memory_order_acquire);
  return p ? jack_port_name(p) : "";
}

std::vector<MidiEndpoint> JackMidiService::ports(unsigned long flags) {
  std::vector<MidiEndpoint> found;
  const char** names = jack_get_ports(client_, nullptr, JACK_DEFAULT_MIDI_TYPE, flags);
  if (!names) return found;
  for (const char** n = names; *n; ++n) {
    jack_port_t* port = jack_port_by_name(client_, *n);
    // The lookup gives null when a port vanished after the list was made; such a port is left out.
    if (!port || jack_port_is_mine(client_, port) || isMidiThroughName(*n)) continue;
    // A bridged ALSA port keeps its ALSA name as an alias.
    char* aliases[2];
    // JACK writes up to two aliases into buffers the caller provides, each of
    // jack_port_name_size() bytes. Only the first na of them are read below.
    std::string a0(jack_port_name_size(), '\0'), a1(jack_port_name_size(), '\0');
    aliases[0] = a0.data();
    aliases[1] = a1.data();
    const int na = jack_port_get_aliases(port, aliases);
    bool through = false;
    for (int i = 0; i < na; ++i) through = through || isMidiThroughName(aliases[i]);
    if (through) continue;
    found.push_back({*n, *n});
  }
  jack_free(names);
  return found;
}

std::vector<MidiEndpoint> JackMidiService::sources() {
  // The flags are seen from the port's owner: a source is a port that puts data out, a destination
  // one that takes it in.
  return ports(JackPortIsOutput);
}

std::vector<MidiEndpoint> JackMidiService::destinations() {
  return ports(JackPortIsInput);
}

bool JackMidiService::connectSource(const MidiEndpoint& source, void*, std::string* error) {
  const std::string in = inputPortName();
  if (in.empty()) {
    if (error) *error = "no input port";
    return false;
  }
  const int r = jack_connect(client_, source.address.c_str(), in.c_str());
  // EEXIST means the connection is already there, which counts as success.
  if (r != 0 && r != EEXIST) {
    if (error) *error = "cannot connect " + source.name + " (JACK error " + std::to_string(r) + ")";
    return false;
  }
  sources_.insert(source.address);
  return true;
}

void JackMidiService::disconnectSource(const MidiEndpoint& source) {
  sources_.erase(source.address);
  const std::string in = inputPortName();
  if (!in.empty()) jack_disconnect(client_, source.address.c_str(), in.c_str());
}

// Builds a map from each program to the programs it plays into, then searches it from each
// candidate. If A feeds B and B feeds our input port, candidate A goes A, B, self and is reported;
// if B feeds only a hardware port, the search runs dry and A is not.
std::vector<MidiEndpoint> JackMidiService::destinationsLoopingBack(const std::vector<MidiEndpoint>& candidates) {
  std::vector<MidiEndpoint> looping;
  if (!inPort_.load(std::memory_order_acquire) || candidates.empty()) return looping;
  const std::string self = jack_get_client_name(client_);

  // The programs each program's MIDI outputs play into; hardware ports lead nowhere.
  std::map<std::string, std::set<std::string>> feeds;
  const char** outs = jack_get_ports(client_, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput);
  for (const char** o = outs; o && *o; ++o) {
    jack_port_t* port = jack_port_by_name(client_, *o);
    if (!port || jack_port_is_mine(client_, port) || isPhysical(port)) continue;
    // Keyed by client, so all outputs of one program share a set: what enters a program may leave
    // by any of its ports.
    std::set<std::string>& into = feeds[jackClientOf(port)];
    // Adds our own connection from sources_, as the graph may not list it yet.
    if (sources_.count(*o)) into.insert(self);
    const char** connections = jack_port_get_all_connections(client_, port);
    for (const char** c = connections; c && *c; ++c) {
      jack_port_t* to = jack_port_by_name(client_, *c);
      if (!to || isPhysical(to)) continue;
      into.insert(jack_port_is_mine(client_, to) ? self : jackClientOf(to));
    }
    if (connections) jack_free(connections);
  }
  if (outs) jack_free(outs);

  for (const MidiEndpoint& d : candidates) {
    jack_port_t* port = jack_port_by_name(client_, d.address.c_str());
    if (!port || isPhysical(port)) continue;
    // Each program is queued once, so two programs feeding each other do not keep the search
    // running.
    std::set<std::string> seen{jackClientOf(port)};
    std::vector<std::string> next{jackClientOf(port)};
    bool back = false;
    while (!next.empty() && !back) {
      const auto f = feeds.find(next.back());
      next.pop_back();
      if (f == feeds.end()) continue;
      for (const std::string& c : f->second) {
        back = back || c == self;
        if (!back && seen.insert(c).second) next.push_back(c);
      }
    }
    if (back) looping.push_back(d);
  }
  return looping;
}

std::vector<MidiEndpoint> JackMidiService::setDestinations(const std::vector<MidiEndpoint>& destinations,
                                                           std::vector<std::string>* errors) {
  std::vector<MidiEndpoint> connected;
  const std::string out = outputPortName();
  if (out.empty()) return connected;
  std::set<std::string> want;
  for (const MidiEndpoint& d : destinations) want.insert(d.address);
  // Connections we made that are no longer wanted go first; those still wanted stay untouched, so
  // their sound is not interrupted.
  for (auto it = destinations_.begin(); it != destinations_.end();) {
    if (want.count(*it)) {
      ++it;
      continue;
    }
    jack_disconnect(client_, out.c_str(), it->c_str());
    it = destinations_.erase(it);
  }
  for (const MidiEndpoint& d : destinations) {
    // Also tried for destinations already connected: those answer EEXIST and still land in the
    // result.
    const int r = jack_connect(client_, out.c_str(), d.address.c_str());
    if (r != 0 && r != EEXIST) {
      if (errors) errors->push_back("cannot connect to " + d.name + " (JACK error " + std::to_string(r) + ")");
      destinations_.erase(d.address);  // gone, if it was ours: not among the connected
      continue;
    }
    destinations_.insert(d.address);
    connected.push_back(d);
  }
  return connected;
}

// JACK's real-time thread: no lock, no allocation, no waiting.
void JackMidiService::process(jack_nframes_t frames) {
  if (jack_port_t* in = inPort_.load(std::memory_order_acquire)) {
    void* buf = jack_port_get_buffer(in, frames);
    const uint32_t count = jack_midi_get_event_count(buf);
    bool any = false;
    for (uint32_t i = 0; i < count; ++i) {
      jack_midi_event_t ev;
      if (jack_midi_event_get(&ev, buf, i) != 0) continue;
      // The event's bytes belong to the port buffer and hold for this cycle only, so receive
      // copies them. One event may yield several messages.
      if (input_->receive(ev.buffer, ev.size, ev.time) > 0) any = true;
    }
    // One post per period is enough, since the reader empties the whole queue on each wake.
    if (any) sem_post(&wake_);
  }
  if (jack_port_t* out = outPort_.load(std::memory_order_acquire)) {
    void* buf = jack_port_get_buffer(out, frames);
    // JACK wants the buffer cleared in every cycle before writing, even with nothing to send.
    // Messages are then written at frame 0, so they keep their queue order.
    jack_midi_clear_buffer(buf);
    // A full port buffer keeps the rest for the next period, the refused message first.
    output_.drain([buf](const MidiOutMessage& m) { return jack_midi_event_write(buf, 0, m.bytes, m.length) == 0; });
  }
}

// Our own ports (the audio output's too, on the shared client) are no set-up change.
void JackMidiService::portRegistered(jack_port_id_t id, bool) {
  jack_port_t* port = jack_port_by_id(client_, id);
  if (port && jack_port_is_mine(client_, port)) return;
  setupPost_.announce();
}

// JACK's notification thread. The connections are counted here: the graph a client reads may
// not show a change yet when its notification arrives.
void JackMidiService::portConnected(jack_port_id_t a, jack_port_id_t b, bool connected) {
  jack_port_t* in = inPort_.load(std::memory_order_acquire);
  if (!in || (jack_port_by_id(client_, a) != in && jack_port_by_id(client_, b) != in)) return;
  if (connected) {
    inputConnections_.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  // fetch_sub returns the count before the subtraction: from 2 to 1 it gives 2 and nothing is
  // reported, from 1 to 0 it gives 1 and the input is lost.
  if (inputConnections_.fetch_sub(1, std::memory_order_relaxed) != 1) return;  // another still plays
  inputLost_.store(true, std::memory_order_release);
  sem_post(&wake_);
}

// It may run in a signal handler: only what is async-signal-safe (an atomic store, sem_post).
void JackMidiService::serverGone() {
  serverGone_.store(true, std::memory_order_release);
  sem_post(&wake_);
}

void JackMidiService::readLoop() {
  MidiPacket packet;
  MidiInputMessage m;
  bool goneReported = false;
  for (;;) {
    // A signal can interrupt the wait with EINTR; that is no wake-up, so it waits again.
    while (sem_wait(&wake_) != 0 && errno == EINTR) {
    }
    if (stop_.load(std::memory_order_acquire)) return;
    while (input_->pop(m)) {
      packet.timeStamp = m.time;
      packet.length = m.length;
      // The packet is reused and only m.length bytes are overwritten: after 90 3C 64, a two-byte
      // C0 05 leaves 64 in data[2]. Length tells what is valid.
      std::memcpy(packet.data, m.bytes, m.length);
      if (MidiServiceListener* l = listener_.load(std::memory_order_acquire)) l->midiReceived(nullptr, packet);
    }
    // After the packets: the keys they pressed are released, never pressed after the release.
    const bool gone = serverGone_.load(std::memory_order_acquire) && !goneReported;
    if (gone) {
      // serverGone_ stays set, so this local flag keeps later wakes from reporting the same loss
      // again.
      goneReported = true;
      platformLog("JACK MIDI: the JACK server went away");
    }
    // The exchange stands first so that it runs, and clears the flag, even when the server is
    // gone; both causes together make one call.
    if (inputLost_.exchange(false, std::memory_order_acq_rel) || gone)
      if (MidiServiceListener* l = listener_.load(std::memory_order_acquire)) l->midiSourceLost(nullptr);
  }
}

}  // namespace fenz
