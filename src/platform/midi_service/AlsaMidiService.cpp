/*
 * Carries MIDI both ways over one ALSA sequencer client, with two threads of its own. readLoop
 * polls for events, turns them into packets and gives them to the listener with the context
 * connectSource stored for their sender; events on the announce port report lost sources and
 * set-up changes instead. send only queues a message and posts a semaphore; writeLoop encodes it
 * and passes it to the sequencer for the ports setDestinations connected. The input port must
 * exist before connectSource, the output port before setDestinations.
 */
#include "platform/midi_service/AlsaMidiService.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/PlatformLog.h"
#include "platform/midi_service/AlsaMidiEvent.h"

namespace fenz {

namespace {

// "20:0" gives client 20, port 0. "20" fills only one number and "-1:0" a negative one, so both
// are refused.
bool parseAddress(const std::string& address, int* client, int* port) {
  return std::sscanf(address.c_str(), "%d:%d", client, port) == 2 && *client >= 0 && *port >= 0;
}

// alsa-lib prints its own line when the sequencer device is missing; the caller reports instead.
void quietAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

std::string addressOf(int client, int port) {
  return std::to_string(client) + ":" + std::to_string(port);
}

void setError(std::string* error, const std::string& what, int code) {
  if (error) *error = what + ": " + snd_strerror(code);
}

}  // namespace

// Gets what can fail before the object exists, so the constructor receives an open sequencer and a
// stop descriptor. On failure nothing stays open and null comes back.
std::unique_ptr<AlsaMidiService> AlsaMidiService::open(const std::string& clientName, std::string* error) {
  snd_seq_t* seq = nullptr;
  snd_lib_error_set_handler(&quietAlsaErrors);
  // Non-blocking, because readLoop reads until -EAGAIN and only then goes back to poll; a blocking
  // read would keep it from seeing stopFd_.
  const int opened = snd_seq_open(&seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK);
  snd_lib_error_set_handler(nullptr);
  if (const int r = opened; r < 0) {
    setError(error, "cannot open the ALSA sequencer", r);
    return nullptr;
  }
  snd_seq_set_client_name(seq, clientName.c_str());
  const int stopFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (stopFd < 0) {
    if (error) *error = std::string("eventfd: ") + std::strerror(errno);
    snd_seq_close(seq);
    return nullptr;
  }
  return std::unique_ptr<AlsaMidiService>(new AlsaMidiService(seq, stopFd));
}

AlsaMidiService::AlsaMidiService(snd_seq_t* seq, int stopFd) : seq_(seq), stopFd_(stopFd) {
  clientId_ = snd_seq_client_id(seq_);
  sem_init(&wake_, 0, 0);
  // The system's announcements of clients and ports coming and going, on a port nobody else sees.
  announcePort_ = snd_seq_create_simple_port(seq_, "announce", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_NO_EXPORT,
                                             SND_SEQ_PORT_TYPE_APPLICATION);
  // Not fatal: packets still flow, but without announcements sourcesGone is not called either.
  if (announcePort_ < 0) {
    platformLog("ALSA MIDI: no announce port (%s); set-up changes go unnoticed", snd_strerror(announcePort_));
  } else if (const int r =
                 snd_seq_connect_from(seq_, announcePort_, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE);
             r < 0) {
    platformLog("ALSA MIDI: cannot follow the announce port (%s); set-up changes go unnoticed", snd_strerror(r));
  }
  // The threads start last: readLoop uses announcePort_ and clientId_, and writeLoop waits on
  // wake_, all without a lock.
  reader_ = std::thread([this] { readLoop(); });
  writer_ = std::thread([this] { writeLoop(); });
}

AlsaMidiService::~AlsaMidiService() {
  // The flag is set before the wake-ups, so a thread they wake finds it set. Each thread sleeps on
  // something different: readLoop in poll on stopFd_, writeLoop on wake_. Both must be joined
  // before the sequencer, the descriptor and the semaphore go, since the loops use them to the
  // end.
  stop_.store(true, std::memory_order_release);
  const uint64_t one = 1;
  (void)!write(stopFd_, &one, sizeof one);
  sem_post(&wake_);
  if (reader_.joinable()) reader_.join();
  if (writer_.joinable()) writer_.join();
  setupPost_.setListener(nullptr);
  snd_seq_close(seq_);
  close(stopFd_);
  sem_destroy(&wake_);
}

// Packets and lost sources go through listener_, which readLoop loads anew for each call; set-up
// changes go through setupPost_, so both are told.
void AlsaMidiService::setListener(MidiServiceListener* listener) {
  listener_.store(listener, std::memory_order_release);
  setupPost_.setListener(listener);
}

// Capabilities are seen from the other clients' side: they write into our input port, so it
// carries the WRITE bits, and createOutputPort uses the READ bits.
bool AlsaMidiService::createInputPort(const std::string& name, std::string* error) {
  const int p = snd_seq_create_simple_port(seq_, name.c_str(), SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                           SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
  if (p < 0) {
    setError(error, "cannot create port " + name, p);
    return false;
  }
  inPort_ = p;
  return true;
}

bool AlsaMidiService::createOutputPort(const std::string& name, std::string* error) {
  const int p = snd_seq_create_simple_port(seq_, name.c_str(), SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                           SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
  if (p < 0) {
    setError(error, "cannot create port " + name, p);
    return false;
  }
  // Atomic, since writeLoop reads it on its own thread; until this store it discards the messages
  // it takes from the queue.
  outPort_.store(p, std::memory_order_release);
  return true;
}

std::vector<MidiEndpoint> AlsaMidiService::endpoints(bool wantSources) {
  std::vector<MidiEndpoint> found;
  snd_seq_client_info_t* client;
  snd_seq_port_info_t* port;
  snd_seq_client_info_alloca(&client);
  snd_seq_port_info_alloca(&port);
  // Both bits are required: a port with READ but not SUBS_READ can be read but not subscribed to,
  // so connectSource could not use it.
  const unsigned need = wantSources ? (SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ)
                                    : (SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE);
  // The query finds the next id above the one given, so -1 starts with client 0; the same holds
  // for the ports below.
  snd_seq_client_info_set_client(client, -1);
  while (snd_seq_query_next_client(seq_, client) >= 0) {
    const int c = snd_seq_client_info_get_client(client);
    const char* clientName = snd_seq_client_info_get_name(client);
    // Never our own ports, the system's timer and announce ports, or the loop-back client.
    if (c == clientId_ || c == SND_SEQ_CLIENT_SYSTEM || isMidiThroughName(clientName ? clientName : "")) continue;
    snd_seq_port_info_set_client(port, c);
    snd_seq_port_info_set_port(port, -1);
    while (snd_seq_query_next_port(seq_, port) >= 0) {
      const unsigned caps = snd_seq_port_info_get_capability(port);
      const unsigned type = snd_seq_port_info_get_type(port);
      if ((caps & need) != need || (caps & SND_SEQ_PORT_CAP_NO_EXPORT)) continue;
      if (!(type & (SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION))) continue;
      const char* portName = snd_seq_port_info_get_name(port);
      if (isMidiThroughName(portName ? portName : "")) continue;
      // Port 0, "Out", of client 20, "Keys", becomes address "20:0" with the name "Keys:Out".
      found.push_back({addressOf(c, snd_seq_port_info_get_port(port)),
                       std::string(clientName ? clientName : "") + ":" + (portName ? portName : "")});
    }
  }
  return found;
}

std::vector<MidiEndpoint> AlsaMidiService::sources() {
  return endpoints(true);
}

std::vector<MidiEndpoint> AlsaMidiService::destinations() {
  return endpoints(false);
}

bool AlsaMidiService::connectSource(const MidiEndpoint& source, void* context, std::string* error) {
  int c = 0, p = 0;
  if (!parseAddress(source.address, &c, &p)) {
    if (error) *error = "not an ALSA address: " + source.address;
    return false;
  }
  if (inPort_ < 0) {
    if (error) *error = "no input port";
    return false;
  }
  {
    // Set first: the first packet may arrive before the connect call returns.
    std::lock_guard<std::mutex> g(contextMutex_);
    // Keyed by the sender's address, so connecting a source again replaces its context, even when
    // the call below answers EBUSY.
    contexts_[{c, p}] = context;
  }
  const int r = snd_seq_connect_from(seq_, inPort_, c, p);
  if (r < 0 && r != -EBUSY) {  // EBUSY: connected already
    setError(error, "cannot connect " + source.name, r);
    // Taken back, or the client's exit would later report the loss of a source that was not
    // connected.
    std::lock_guard<std::mutex> g(contextMutex_);
    contexts_.erase({c, p});
    return false;
  }
  return true;
}

void AlsaMidiService::disconnectSource(const MidiEndpoint& source) {
  int c = 0, p = 0;
  if (!parseAddress(source.address, &c, &p) || inPort_ < 0) return;
  snd_seq_disconnect_from(seq_, inPort_, c, p);
  std::lock_guard<std::mutex> g(contextMutex_);
  contexts_.erase({c, p});
}

// Moves the connections from the old set to the new one without interrupting those in both. With
// 20:0 and 24:0 connected and 24:0 and 28:0 asked for, 20:0 is disconnected, 24:0 answers EBUSY
// and counts as connected, and 28:0 is added. Returns the endpoints that are connected, in the
// order given.
std::vector<MidiEndpoint> AlsaMidiService::setDestinations(const std::vector<MidiEndpoint>& destinations,
                                                           std::vector<std::string>* errors) {
  std::vector<MidiEndpoint> connected;
  const int out = outPort_.load(std::memory_order_acquire);
  if (out < 0) return connected;
  std::set<std::pair<int, int>> want;
  for (const MidiEndpoint& d : destinations) {
    int c = 0, p = 0;
    if (parseAddress(d.address, &c, &p)) want.insert({c, p});
  }
  for (auto it = destinations_.begin(); it != destinations_.end();) {
    if (want.count(*it)) {
      ++it;
      continue;
    }
    snd_seq_disconnect_to(seq_, out, it->first, it->second);
    it = destinations_.erase(it);
  }
  for (const MidiEndpoint& d : destinations) {
    int c = 0, p = 0;
    if (!parseAddress(d.address, &c, &p)) {
      if (errors) errors->push_back("not an ALSA address: " + d.address);
      continue;
    }
    // Tried even for an address kept above: a subscription ends when its port goes away, and this
    // restores it if the port has come back.
    const int r = snd_seq_connect_to(seq_, out, c, p);
    if (r < 0 && r != -EBUSY) {  // EBUSY: connected already
      if (errors) errors->push_back("cannot connect to " + d.name + ": " + snd_strerror(r));
      destinations_.erase({c, p});  // gone, if it was ours: not among the connected
      continue;
    }
    destinations_.insert({c, p});
    connected.push_back(d);
  }
  return connected;
}

// True means queued, not sent: a later failure in writeLoop is only counted and logged. False
// means the queue did not take the message.
bool AlsaMidiService::send(const MidiOutMessage& message) {
  if (!output_.push(message)) return false;
  sem_post(&wake_);  // an atomic increment, and a futex wake only when the writer sleeps
  return true;
}

void AlsaMidiService::writeLoop() {
  AlsaEventEncoder encoder;
  bool reported = false;  // one line per run of failures, not one per message
  while (!stop_.load(std::memory_order_acquire)) {
    while (sem_wait(&wake_) != 0 && errno == EINTR) {
    }
    MidiOutMessage m;
    // One wake-up empties the queue. If three sends are drained at once, the two posts left over
    // just make the next waits return to an empty queue.
    while (output_.pop(m)) {
      const int out = outPort_.load(std::memory_order_acquire);
      snd_seq_event_t ev;
      if (out < 0 || !encoder.encode(m.bytes, m.length, &ev)) continue;
      snd_seq_ev_set_source(&ev, out);
      // Addressed to the subscribers, so one event reaches every connected port; direct delivery
      // skips the sequencer's timing queues.
      snd_seq_ev_set_subs(&ev);
      snd_seq_ev_set_direct(&ev);
      const int r = snd_seq_event_output_direct(seq_, &ev);
      if (r < 0) output_.countDropped();
      if (r < 0 && !reported) {
        platformLog("ALSA MIDI send failed: %s", snd_strerror(r));
        reported = true;
      } else if (r >= 0) {
        reported = false;
      }
    }
  }
}

// A negative port stands for the whole client and matches all its ports.
void AlsaMidiService::sourcesGone(int client, int port) {
  std::vector<void*> gone;
  {
    std::lock_guard<std::mutex> g(contextMutex_);
    for (auto it = contexts_.begin(); it != contexts_.end();) {
      if (it->first.first == client && (port < 0 || it->first.second == port)) {
        gone.push_back(it->second);
        it = contexts_.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Called after the lock is released, so a listener that calls connectSource or disconnectSource
  // from here does not block on contextMutex_.
  if (MidiServiceListener* l = listener_.load(std::memory_order_acquire))
    for (void* context : gone) l->midiSourceLost(context);
}

void AlsaMidiService::readLoop() {
  AlsaEventDecoder decoder;
  const int n = snd_seq_poll_descriptors_count(seq_, POLLIN);
  std::vector<pollfd> fds(static_cast<size_t>(n > 0 ? n : 0) + 1);
  fds[0] = {stopFd_, POLLIN, 0};
  if (n > 0) snd_seq_poll_descriptors(seq_, fds.data() + 1, static_cast<unsigned>(n), POLLIN);
  while (!stop_.load(std::memory_order_acquire)) {
    if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) {
      platformLog("ALSA MIDI: poll failed: %s", std::strerror(errno));
      return;
    }
    if (fds[0].revents) return;
    // Reads until nothing is left: alsa-lib fetches several events at once into its own buffer,
    // which poll cannot see, so stopping early could leave some there until the next one arrives.
    for (;;) {
      snd_seq_event_t* ev = nullptr;
      const int r = snd_seq_event_input(seq_, &ev);
      if (r == -EAGAIN) break;
      if (r == -ENOSPC) {  // the input overran: events were lost, the rest still come
        platformLog("ALSA MIDI: input overrun, events lost");
        continue;
      }
      if (r < 0 || !ev) break;
      // If no announce port was made, announcePort_ is negative and never equals the unsigned
      // dest.port.
      if (ev->dest.port == announcePort_) {
        if (ev->type == SND_SEQ_EVENT_CLIENT_EXIT || ev->type == SND_SEQ_EVENT_PORT_EXIT)
          sourcesGone(ev->data.addr.client, ev->type == SND_SEQ_EVENT_PORT_EXIT ? ev->data.addr.port : -1);
        switch (ev->type) {
          case SND_SEQ_EVENT_CLIENT_START:
          case SND_SEQ_EVENT_CLIENT_EXIT:
          case SND_SEQ_EVENT_CLIENT_CHANGE:
          case SND_SEQ_EVENT_PORT_START:
          case SND_SEQ_EVENT_PORT_EXIT:
          case SND_SEQ_EVENT_PORT_CHANGE:
            // Our own ports coming and going change nothing worth a new set-up.
            if (ev->data.addr.client != clientId_) setupPost_.announce();
            break;
          default:
            break;
        }
        continue;
      }
      MidiPacket packet;
      packet.length = static_cast<uint16_t>(decoder.decode(*ev, packet.data, MidiPacket::kMaxBytes));
      if (packet.length == 0) continue;
      // Stays null when the sender has no entry, as for an event still buffered after
      // disconnectSource; the listener gets the packet all the same.
      void* context = nullptr;
      {
        std::lock_guard<std::mutex> g(contextMutex_);
        auto it = contexts_.find({ev->source.client, ev->source.port});
        if (it != contexts_.end()) context = it->second;
      }
      if (MidiServiceListener* l = listener_.load(std::memory_order_acquire)) l->midiReceived(context, packet);
    }
  }
}

}  // namespace fenz
