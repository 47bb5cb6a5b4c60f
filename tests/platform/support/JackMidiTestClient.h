#pragma once
// A JACK client with one MIDI output and one MIDI input port (or only one of them), playing another
// MIDI program for the tests: what it is asked to send goes out at its next process cycle, and what
// arrives is kept. It can stand in for hardware (ports flagged JackPortIsPhysical, as the system's
// and a2j's are) and forward what it receives to its output, as a program with MIDI through does.

#include <jack/jack.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace fenz::test {

class JackMidiTestClient {
 public:
  struct Ports {
    bool output = true;  // "midi_out"
    bool input = true;   // "midi_in"
    bool physical = false;
    bool forward = false;  // what arrives leaves through the output in the same cycle
  };

  JackMidiTestClient() = default;
  ~JackMidiTestClient();
  JackMidiTestClient(const JackMidiTestClient&) = delete;
  JackMidiTestClient& operator=(const JackMidiTestClient&) = delete;

  // Empty once the client runs on the server (named as JackTestServer set it up), else the reason.
  std::string open(const std::string& clientName) { return open(clientName, Ports{}); }
  std::string open(const std::string& clientName, const Ports& ports);
  std::string outputPortName() const;
  std::string inputPortName() const;
  // Connects two ports by full name; empty on success (or when connected already).
  std::string connect(const std::string& from, const std::string& to);
  bool isConnected(const std::string& ourPort, const std::string& otherPort) const;

  // Sent in one of the next process cycles.
  void send(const std::vector<uint8_t>& bytes);
  // All sent in the same process cycle, in order.
  void sendTogether(const std::vector<std::vector<uint8_t>>& messages);
  // Messages the output port's buffer had no room for.
  size_t refused() const;
  // The messages received so far, each as its bytes.
  std::vector<std::vector<uint8_t>> received() const;
  // Waits up to timeout until at least n messages arrived.
  bool waitForReceived(size_t n, std::chrono::milliseconds timeout) const;

 private:
  static int process(jack_nframes_t frames, void* self);

  jack_client_t* client_ = nullptr;
  jack_port_t* out_ = nullptr;
  jack_port_t* in_ = nullptr;
  bool forward_ = false;
  mutable std::mutex mutex_;  // the test's own client: a short lock in its callback is fine
  std::vector<std::vector<uint8_t>> toSend_;
  std::vector<std::vector<uint8_t>> received_;
  size_t refused_ = 0;
};

}  // namespace fenz::test
