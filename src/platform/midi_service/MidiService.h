#pragma once
// The system MIDI service as the system MIDI client sees it: one client with an input port and an
// output port, the system's sources and destinations by name, connections made and removed, set-up
// changes, and raw MIDI bytes in and out. Three implementations: the ALSA sequencer, JACK MIDI, and
// an in-process service for tests; openMidiService chooses.
//
// Threads:
// - Set-up (ports, enumeration, connections) runs on the main thread.
// - Received bytes reach the listener on a MIDI thread of the service (never the main thread,
//   never a real-time thread), one call per packet, in arrival order.
// - Set-up changes reach the listener on the main thread: the service posts them there
//   (fenz::postToMainThread), a burst of system announcements as one call.
// - send() may be called from any thread, the render thread included: it copies the message into
//   a preallocated lock-free queue (FixedRing, several producers, one consumer) that the service's
//   own thread or its JACK process callback drains. A full queue drops the message and counts it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fenz {

// A source or destination of the system. address identifies it to the service ("client:port"
// numbers for ALSA, the full port name for JACK); name is what the user reads.
struct MidiEndpoint {
  std::string address;
  std::string name;
  bool operator==(const MidiEndpoint&) const = default;
};

// One received packet: the service's time stamp and the bytes, each message with its status byte.
struct MidiPacket {
  static constexpr size_t kMaxBytes = 256;
  uint64_t timeStamp = 0;
  uint16_t length = 0;
  uint8_t data[kMaxBytes] = {};
};

// The one kind of message the program sends: a channel voice message of up to three bytes.
struct MidiOutMessage {
  uint8_t length = 0;
  uint8_t bytes[3] = {};
};

// Whether a client or port is the system's MIDI loop-back ("Midi Through", ALSA's client 14, or
// its bridged names such as "Midi-Through"), which the program never connects to.
bool isMidiThroughName(std::string_view name);

class MidiServiceListener {
 public:
  virtual ~MidiServiceListener() = default;
  // On the service's MIDI thread. context is what connectSource was given for the packet's source,
  // or null when the service cannot tell (JACK merges its sources; a connection someone else made).
  virtual void midiReceived(void* context, const MidiPacket& packet) = 0;
  // On the same thread, after the packets it sent: a connected source went away (context as for
  // its packets; null when the service cannot tell which: JACK reports when its input port lost
  // its last connection, or the server went away).
  virtual void midiSourceLost(void* context) { (void)context; }
  // On the main thread: sources or destinations came or went. id 1 means the set-up changed.
  virtual void midiSetupChanged(int notificationId) = 0;
};

class MidiService {
 public:
  virtual ~MidiService() = default;

  // "alsa", "jack" or "in-process".
  virtual const char* kind() const = 0;
  // Before any port exists; the listener must outlive the service.
  virtual void setListener(MidiServiceListener* listener) = 0;
  virtual bool createInputPort(const std::string& name, std::string* error) = 0;
  virtual bool createOutputPort(const std::string& name, std::string* error) = 0;

  // The system's sources and destinations in the service's order, without our own client's ports
  // and without "Midi Through": connecting to those echoes every note back as input.
  virtual std::vector<MidiEndpoint> sources() = 0;
  virtual std::vector<MidiEndpoint> destinations() = 0;

  // Connects a source to the input port (connecting one already connected succeeds) and keeps
  // context for its packets.
  virtual bool connectSource(const MidiEndpoint& source, void* context, std::string* error) = 0;
  virtual void disconnectSource(const MidiEndpoint& source) = 0;
  // The output port is connected to exactly these destinations afterwards; a failed connection is
  // reported in errors (one line each) and the others are still made. Returns the destinations
  // connected, in the given order: none without an output port.
  virtual std::vector<MidiEndpoint> setDestinations(const std::vector<MidiEndpoint>& destinations,
                                                    std::vector<std::string>* errors) = 0;
  // Those of the candidates (in their order) whose program plays back into our input port,
  // directly or through other programs: what we sent there could come back as input, and a
  // program that forwards its input would echo every message back and forth. Hardware ports
  // neither count as such a destination nor carry a path back. Main thread, after the sources
  // are connected. A service that cannot tell answers none.
  virtual std::vector<MidiEndpoint> destinationsLoopingBack(const std::vector<MidiEndpoint>& candidates) {
    (void)candidates;
    return {};
  }

  // The channel (1..16) whose messages the synthesizer reads, so that a service that queues its
  // input keeps only those; anything else: every channel. Any thread.
  virtual void setInputChannel(int channel) { (void)channel; }
  // Received messages the synthesizer would have read that the service could not keep.
  virtual uint64_t droppedInput() const { return 0; }

  // Queues one message for every connected destination. Any thread; no lock, no allocation.
  // False when the queue is full (the message is dropped and counted).
  virtual bool send(const MidiOutMessage& message) = 0;
  virtual uint64_t droppedOutput() const = 0;
};

}  // namespace fenz
