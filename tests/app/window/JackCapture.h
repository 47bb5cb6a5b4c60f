#pragma once
// Listening to the program's sound at the audio output: a JACK client of the test's own on the
// test's JACK server takes in what the program's output ports play, and a sound's fingerprint is
// the level of its spectrum in half-octave bands, so two sounds can be told apart by ear, as it
// were, and the same sound recognised again.

#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

namespace fenz::test {

class JackCapture {
 public:
  static constexpr size_t kCapacity = 48000 * 4;  // four seconds at the test server's rate

  JackCapture() : samples_(kCapacity, 0.0f) {}
  ~JackCapture() {
    if (client_) jack_client_close(client_);
  }
  // An empty string once the client listens on the server.
  std::string open(const std::string& server) {
    jack_status_t status;
    client_ =
        jack_client_open("fenz-capture", jack_options_t(JackNoStartServer | JackServerName), &status, server.c_str());
    if (!client_) return "cannot open the capturing client";
    rate_ = static_cast<int>(jack_get_sample_rate(client_));
    for (int i = 0; i < 2; ++i) {
      ports_[i] = jack_port_register(client_, i ? "in_r" : "in_l", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
      if (!ports_[i]) return "cannot register the capturing ports";
    }
    jack_set_process_callback(client_, &JackCapture::process, this);
    return jack_activate(client_) == 0 ? std::string() : "cannot activate the capturing client";
  }
  // Connects the output ports of the client named from; the number connected.
  int connectFrom(const std::string& from) {
    const char** ports = jack_get_ports(client_, ("^" + from).c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
    int n = 0;
    for (int i = 0; ports && ports[i] && i < 2; ++i)
      if (jack_connect(client_, ports[i], jack_port_name(ports_[i])) == 0) ++n;
    if (ports) jack_free(ports);
    return n;
  }
  int rate() const { return rate_; }

  // Starts keeping what arrives, from the start of the buffer.
  void record() {
    recording_.store(false, std::memory_order_release);
    written_.store(0, std::memory_order_release);
    recording_.store(true, std::memory_order_release);
  }
  size_t recorded() const { return written_.load(std::memory_order_acquire); }
  // The samples kept (left and right mixed), once at least n are there.
  std::vector<float> take(size_t n) const {
    const size_t have = std::min(n, recorded());
    return std::vector<float>(samples_.begin(), samples_.begin() + static_cast<long>(have));
  }
  // The loudest sample of the last period.
  float lastPeak() const { return lastPeak_.load(std::memory_order_acquire); }

 private:
  static int process(jack_nframes_t n, void* self) {
    auto* c = static_cast<JackCapture*>(self);
    const auto* l = static_cast<const float*>(jack_port_get_buffer(c->ports_[0], n));
    const auto* r = static_cast<const float*>(jack_port_get_buffer(c->ports_[1], n));
    float peak = 0.0f;
    for (jack_nframes_t i = 0; i < n; ++i) peak = std::max({peak, std::fabs(l[i]), std::fabs(r[i])});
    c->lastPeak_.store(peak, std::memory_order_release);
    if (!c->recording_.load(std::memory_order_acquire)) return 0;
    size_t at = c->written_.load(std::memory_order_relaxed);
    for (jack_nframes_t i = 0; i < n && at < kCapacity; ++i) c->samples_[at++] = 0.5f * (l[i] + r[i]);
    c->written_.store(at, std::memory_order_release);
    return 0;
  }

  jack_client_t* client_ = nullptr;
  jack_port_t* ports_[2] = {};
  int rate_ = 48000;
  std::vector<float> samples_;
  std::atomic<size_t> written_{0};
  std::atomic<bool> recording_{false};
  std::atomic<float> lastPeak_{0.0f};
};

// The level in dB of each half-octave band from 63 Hz up to half the rate, of a stretch of sound
// (its first power-of-two samples, Hann-windowed).
inline std::vector<double> bandLevels(const std::vector<float>& sound, int rate) {
  size_t n = 1;
  while (n * 2 <= sound.size()) n *= 2;
  std::vector<std::complex<double>> x(n);
  for (size_t i = 0; i < n; ++i)
    x[i] = sound[i] * 0.5 * (1.0 - std::cos(2.0 * M_PI * static_cast<double>(i) / static_cast<double>(n)));
  // An in-place radix-2 transform.
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> w = std::polar(1.0, -2.0 * M_PI / static_cast<double>(len));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> wk = 1.0;
      for (size_t k = 0; k < len / 2; ++k, wk *= w) {
        const std::complex<double> a = x[i + k], b = x[i + k + len / 2] * wk;
        x[i + k] = a + b;
        x[i + k + len / 2] = a - b;
      }
    }
  }
  std::vector<double> levels;
  const double binHz = static_cast<double>(rate) / static_cast<double>(n);
  for (double lo = 63.0; lo * std::sqrt(2.0) < rate / 2.0; lo *= std::sqrt(2.0)) {
    double e = 0.0;
    for (size_t k = static_cast<size_t>(lo / binHz); k < n / 2 && k * binHz < lo * std::sqrt(2.0); ++k)
      e += std::norm(x[k]);
    levels.push_back(std::max(-90.0, 10.0 * std::log10(e / static_cast<double>(n) + 1e-30)));
  }
  return levels;
}

// How far apart two sounds are: the mean difference of their band levels, in dB.
inline double soundDistance(const std::vector<double>& a, const std::vector<double>& b) {
  double d = 0.0;
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) d += std::fabs(a[i] - b[i]);
  return n ? d / static_cast<double>(n) : 0.0;
}

}  // namespace fenz::test
