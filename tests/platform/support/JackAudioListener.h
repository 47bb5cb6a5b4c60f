#pragma once
// A JACK client with two audio input ports that keeps the loudest sample it has received: a test
// connects another client's outputs to it and hears whether that client sounds. Made with a
// capacity, it also records what arrives (left and right mixed) for a test to look into.

#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace fenz::test {

class JackAudioListener {
 public:
  explicit JackAudioListener(size_t capacity = 0) : samples_(capacity, 0.0f) {}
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
    rate_ = static_cast<int>(jack_get_sample_rate(client_));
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
  int rate() const { return rate_; }
  // The loudest sample since the last reset.
  float peak() const { return peak_.load(std::memory_order_acquire); }
  void reset() { peak_.store(0.0f, std::memory_order_release); }
  // The loudest sample of the last period.
  float lastPeak() const { return lastPeak_.load(std::memory_order_acquire); }

  // Starts keeping what arrives, from the start of the recording buffer. Only the process
  // callback writes the count: a reset from here could be overwritten by a period that read the
  // old count first, and the last recording would be taken for the new one.
  void record() {
    recording_.store(true, std::memory_order_release);
    asked_.fetch_add(1, std::memory_order_acq_rel);
  }
  // Samples kept of the recording asked for last (none until the callback has begun it).
  size_t recorded() const {
    // The callback counts the new recording's first period before it marks it begun.
    if (begun_.load(std::memory_order_acquire) != asked_.load(std::memory_order_acquire)) return 0;
    return written_.load(std::memory_order_acquire);
  }
  // The first n samples kept (fewer when fewer are there).
  std::vector<float> take(size_t n) const {
    const size_t have = std::min(n, recorded());
    return std::vector<float>(samples_.begin(), samples_.begin() + static_cast<long>(have));
  }

 private:
  static int process(jack_nframes_t n, void* self) {
    auto* c = static_cast<JackAudioListener*>(self);
    const auto* l = static_cast<const float*>(jack_port_get_buffer(c->ports_[0], n));
    const auto* r = static_cast<const float*>(jack_port_get_buffer(c->ports_[1], n));
    float last = 0.0f;
    for (jack_nframes_t i = 0; i < n; ++i) last = std::max({last, std::fabs(l[i]), std::fabs(r[i])});
    c->lastPeak_.store(last, std::memory_order_release);
    c->peak_.store(std::max(last, c->peak_.load(std::memory_order_relaxed)), std::memory_order_release);
    if (!c->recording_.load(std::memory_order_acquire)) return 0;
    const uint64_t asked = c->asked_.load(std::memory_order_acquire);
    const bool fresh = asked != c->begun_.load(std::memory_order_relaxed);
    size_t at = fresh ? 0 : c->written_.load(std::memory_order_relaxed);
    for (jack_nframes_t i = 0; i < n && at < c->samples_.size(); ++i) c->samples_[at++] = 0.5f * (l[i] + r[i]);
    c->written_.store(at, std::memory_order_release);
    if (fresh) c->begun_.store(asked, std::memory_order_release);
    return 0;
  }
  jack_client_t* client_ = nullptr;
  jack_port_t* ports_[2] = {};
  int rate_ = 48000;
  std::atomic<float> peak_{0.0f};
  std::atomic<float> lastPeak_{0.0f};
  std::vector<float> samples_;
  std::atomic<size_t> written_{0};
  std::atomic<bool> recording_{false};
  std::atomic<uint64_t> asked_{0};  // recordings asked for
  std::atomic<uint64_t> begun_{0};  // the last the callback began
};

}  // namespace fenz::test
