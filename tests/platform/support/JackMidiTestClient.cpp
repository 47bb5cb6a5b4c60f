/*
 * Queues MIDI messages from the test thread and exchanges them with JACK in the process callback.
 * send and sendTogether fill toSend_, the next callback writes it to the output port, and arriving
 * events are copied into received_ for the test to poll. One mutex guards both lists and the
 * refused count. open has to succeed before ports are connected.
 */
#include "platform/support/JackMidiTestClient.h"

#include <jack/midiport.h>

#include <cerrno>
#include <thread>

namespace fenz::test {

JackMidiTestClient::~JackMidiTestClient() {
  if (client_) {
    jack_deactivate(client_);
    jack_client_close(client_);
  }
}

std::string JackMidiTestClient::open(const std::string& clientName, const Ports& ports) {
  jack_status_t status{};
  client_ = jack_client_open(clientName.c_str(), JackNoStartServer, &status);
  if (!client_) return "cannot open the JACK test client (status " + std::to_string(int(status)) + ")";
  const unsigned long physical = ports.physical ? JackPortIsPhysical | JackPortIsTerminal : 0;
  if (ports.output)
    out_ = jack_port_register(client_, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput | physical, 0);
  if (ports.input) in_ = jack_port_register(client_, "midi_in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput | physical, 0);
  if ((ports.output && !out_) || (ports.input && !in_)) return "cannot register the test client's MIDI ports";
  // Forwarding needs both ports, so process can write to outBuf without a null check whenever
  // forward_ is set. The ports and this flag are settled before jack_activate because the callback
  // reads them without the mutex.
  forward_ = ports.forward && out_ && in_;
  jack_set_process_callback(client_, &JackMidiTestClient::process, this);
  if (jack_activate(client_) != 0) return "cannot activate the JACK test client";
  return {};
}

std::string JackMidiTestClient::outputPortName() const {
  return out_ ? jack_port_name(out_) : "";
}

std::string JackMidiTestClient::inputPortName() const {
  return in_ ? jack_port_name(in_) : "";
}

std::string JackMidiTestClient::connect(const std::string& from, const std::string& to) {
  const int r = jack_connect(client_, from.c_str(), to.c_str());
  // EEXIST means the two ports were connected already, which is the state the caller wants.
  if (r == 0 || r == EEXIST) return {};
  return "cannot connect " + from + " to " + to + " (JACK error " + std::to_string(r) + ")";
}

bool JackMidiTestClient::isConnected(const std::string& ourPort, const std::string& otherPort) const {
  jack_port_t* p = jack_port_by_name(client_, ourPort.c_str());
  return p && jack_port_connected_to(p, otherPort.c_str());
}

void JackMidiTestClient::send(const std::vector<uint8_t>& bytes) {
  std::lock_guard<std::mutex> g(mutex_);
  toSend_.push_back(bytes);
}

void JackMidiTestClient::sendTogether(const std::vector<std::vector<uint8_t>>& messages) {
  std::lock_guard<std::mutex> g(mutex_);
  // The whole batch goes in under one lock, so the callback cannot run between two messages and
  // split them over two cycles.
  toSend_.insert(toSend_.end(), messages.begin(), messages.end());
}

size_t JackMidiTestClient::refused() const {
  std::lock_guard<std::mutex> g(mutex_);
  return refused_;
}

std::vector<std::vector<uint8_t>> JackMidiTestClient::received() const {
  std::lock_guard<std::mutex> g(mutex_);
  return received_;
}

bool JackMidiTestClient::waitForReceived(size_t n, std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (received().size() >= n) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // One last look catches a message that arrived during the final sleep, and makes a zero timeout
  // a plain check.
  return received().size() >= n;
}

int JackMidiTestClient::process(jack_nframes_t frames, void* self) {
  auto* c = static_cast<JackMidiTestClient*>(self);
  void* outBuf = c->out_ ? jack_port_get_buffer(c->out_, frames) : nullptr;
  void* inBuf = c->in_ ? jack_port_get_buffer(c->in_, frames) : nullptr;
  // A MIDI output buffer must be cleared every cycle before writing, or events of an earlier cycle
  // could go out again.
  if (outBuf) jack_midi_clear_buffer(outBuf);
  std::lock_guard<std::mutex> g(c->mutex_);
  if (outBuf)
    for (const auto& m : c->toSend_)
      if (jack_midi_event_write(outBuf, 0, m.data(), m.size()) != 0) ++c->refused_;
  // Each message gets one try: a refused one is counted and dropped, and without an output port
  // the queue is discarded uncounted.
  c->toSend_.clear();
  const uint32_t n = inBuf ? jack_midi_get_event_count(inBuf) : 0;
  for (uint32_t i = 0; i < n; ++i) {
    jack_midi_event_t ev;
    if (jack_midi_event_get(&ev, inBuf, i) != 0) continue;
    c->received_.emplace_back(ev.buffer, ev.buffer + ev.size);
    // Forwarded events follow the queued ones, which all sit at time 0, so event times in the
    // buffer never go backwards, as JACK requires.
    if (c->forward_ && jack_midi_event_write(outBuf, ev.time, ev.buffer, ev.size) != 0) ++c->refused_;
  }
  return 0;
}

}  // namespace fenz::test
