#pragma once
// A JACK client with two audio input ports that keeps the loudest sample it has received: a test
// connects another client's outputs to it and hears whether that client sounds.

#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

namespace fenz::test {

class JackAudioListener {
 public:
  JackAudioListener() = default;
  ~JackAudioListener() {
    if (client_) jack_client_close(client_);
  }
  JackAudioListener(const JackAudioListener&) = delete;
  JackAudioListener& operator=(const JackAudioListener&) = delete;

  // Empty once the client listens on the server, else the reason.
  std::string open(const std::string& server) {
    jack_status_t status;
    client_ =
        jack_client_open("fenz-listen", jack_options_t(JackNoStartServer | JackServerName), &status, server.c_str());
    if (!client_) return "cannot open the listening client";
    for (int i = 0; i < 2; ++i) {
      ports_[i] = jack_port_register(client_, i ? "in_r" : "in_l", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
      if (!ports_[i]) return "cannot register the listening ports";
    }
    jack_set_process_callback(client_, &JackAudioListener::process, this);
    return jack_activate(client_) == 0 ? std::string() : "cannot activate the listening client";
  }
  // Connects the output ports of the client named `from` to ours; the number connected.
  int connectFrom(const std::string& from) {
    const char** ports = jack_get_ports(client_, ("^" + from).c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
    int n = 0;
    for (int i = 0; ports && ports[i] && i < 2; ++i)
      if (jack_connect(client_, ports[i], jack_port_name(ports_[i])) == 0) ++n;
    if (ports) jack_free(ports);
    return n;
  }
  float peak() const { return peak_.load(std::memory_order_acquire); }
  void reset() { peak_.store(0.0f, std::memory_order_release); }

 private:
  static int process(jack_nframes_t n, void* self) {
    auto* l = static_cast<JackAudioListener*>(self);
    float p = l->peak_.load(std::memory_order_relaxed);
    for (jack_port_t* port : l->ports_) {
      const auto* b = static_cast<const float*>(jack_port_get_buffer(port, n));
      for (jack_nframes_t i = 0; i < n; ++i) p = std::max(p, std::fabs(b[i]));
    }
    l->peak_.store(p, std::memory_order_release);
    return 0;
  }
  jack_client_t* client_ = nullptr;
  jack_port_t* ports_[2] = {};
  std::atomic<float> peak_{0.0f};
};

}  // namespace fenz::test
