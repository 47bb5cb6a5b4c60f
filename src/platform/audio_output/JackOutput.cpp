/*
 * Plays the renderer's stream through two ports on a shared JACK client. open acquires the client,
 * sizes the buffers, registers the ports and attaches this object last, after which JACK's thread
 * calls process for each period; start and stop flip the atomic running_, which process reads to
 * choose between rendering and silence. At the stream's own rate samples are rendered as 16-bit
 * and scaled to float, otherwise they are pulled through the resampler. close takes it down in
 * order: stop, wait for a silent pass, detach, unregister, release the client.
 */
#include "platform/audio_output/JackOutput.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "common/RenderThread.h"
#include "platform/AudioStreamFormat.h"

namespace fenz {
namespace {

void setError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

}  // namespace

JackOutput::JackOutput(Options options) : options_(std::move(options)) {}

JackOutput::~JackOutput() {
  close();
}

std::vector<std::string> JackOutput::devicePorts() const {
  std::vector<std::string> found;
  jack_client_t* h = client_->handle();
  // A playback port is one that takes input, hence JackPortIsInput. With no device named only
  // physical ports qualify; a named device may be any client, so its ports are picked by client
  // name below.
  const unsigned long flags = JackPortIsInput | (options_.device.empty() ? JackPortIsPhysical : 0);
  const char** names = jack_get_ports(h, nullptr, JACK_DEFAULT_AUDIO_TYPE, flags);
  for (const char** n = names; n && *n; ++n) {
    jack_port_t* port = jack_port_by_name(h, *n);
    // A port can vanish between the listing and this lookup, which then gives null; this client's
    // own ports are skipped so that it does not feed itself.
    if (!port || jack_port_is_mine(h, port)) continue;
    if (options_.device.empty() || jackClientOf(port) == options_.device) found.emplace_back(*n);
  }
  if (names) jack_free(names);
  return found;
}

bool JackOutput::open(AudioRenderer& target, std::string* error) {
  close();
  std::string why;
  client_ = JackClient::acquire(options_.clientName, &why);
  if (!client_) {
    setError(error, "JACK: no server is running");
    return false;
  }
  jack_client_t* h = client_->handle();
  const std::vector<std::string> device = devicePorts();
  // A named device must offer enough ports for both channels or open fails. Without a name,
  // finding no ports is accepted: the output opens with an empty device name and nothing to
  // connect to.
  if (!options_.device.empty() && device.size() < size_t(kStreamChannels)) {
    setError(error, "JACK: no output device named \"" + options_.device + "\"");
    client_.reset();
    return false;
  }

  const double rate = jack_get_sample_rate(h);
  const uint32_t period = jack_get_buffer_size(h);
  resampling_ = rate != kStreamSampleRate;
  bindRenderer(&target);
  // Fixes the chunk size until the next open: process cuts a longer period into pieces of at most
  // this many frames, so the buffers below never need to grow.
  renderFrames_ = std::max<uint32_t>(period, 16);
  uint32_t maxRender = renderFrames_;
  if (resampling_) {
    if (!resampler_.init(renderer(), rate, StreamResampler::renderBlockFor(period, rate), &why)) {
      setError(error, "JACK: " + why);
      client_.reset();
      return false;
    }
    maxRender = resampler_.renderBlockFrames();
    converted_ = std::make_unique<float[]>(size_t(renderFrames_) * kStreamChannels);
  } else {
    rendered_ = std::make_unique<int16_t[]>(size_t(renderFrames_) * kStreamChannels);
  }

  for (int c = 0; c < kStreamChannels; ++c) {
    ports_[c] = jack_port_register(h, kPortNames[c], JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    if (!ports_[c]) {
      setError(error, std::string("JACK: cannot register the port ") + kPortNames[c]);
      // client_ is still set here, so close also unregisters a first port that did succeed.
      close();
      return false;
    }
  }

  info_ = AudioOutputInfo{};
  info_.backend = "JACK";
  info_.client = client_->name();
  if (!options_.device.empty())
    info_.device = options_.device;
  else if (!device.empty())
    info_.device = jackClientOf(jack_port_by_name(h, device[0].c_str()));
  info_.deviceSampleRate = rate;
  info_.deviceBufferFrames = period;
  info_.maxRenderFrames = maxRender;
  info_.channels = kStreamChannels;
  info_.resampling = resampling_;
  if (!device.empty()) {
    jack_latency_range_t range{};
    jack_port_get_latency_range(jack_port_by_name(h, device[0].c_str()), JackPlaybackLatency, &range);
    info_.latencySeconds = double(range.max) / rate;
  }
  // Must stay last: once attached, process may run on JACK's thread, and it uses the ports and
  // buffers set up above.
  client_->attach(JackClient::Slot::Audio, this);
  return true;
}

bool JackOutput::start(std::string* error) {
  if (!client_) {
    setError(error, "JACK: the stream is not open");
    return false;
  }
  if (client_->serverGone()) {
    setError(error, "JACK: the server went away");
    return false;
  }
  if (running_.load()) return true;
  if (resampling_) resampler_.reset();  // stopped: the callback does not touch it
  running_.store(true, std::memory_order_seq_cst);
  // As RtAudio did: each start connects to the device again (a connection kept is no error).
  const std::vector<std::string> device = devicePorts();
  for (size_t c = 0; c < device.size() && c < size_t(kStreamChannels); ++c)
    jack_connect(client_->handle(), jack_port_name(ports_[c]), device[c].c_str());
  return true;
}

void JackOutput::stop() {
  if (!client_) return;
  running_.store(false, std::memory_order_seq_cst);
  // A pass that saw the output running renders to its end.
  client_->waitForProcessPass();
}

void JackOutput::close() {
  if (!client_) return;
  const bool played = running_.load();
  stop();
  // Once the ports played silence they may go without their last period sounding on meanwhile.
  if (played && !client_->serverGone()) {
    // stop has already returned, so one more count means a whole period of zeros was written. The
    // 200 ms deadline keeps close from hanging when no further pass comes.
    const uint64_t silent = silentPasses_.load(std::memory_order_acquire);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    while (silentPasses_.load(std::memory_order_acquire) == silent && std::chrono::steady_clock::now() < deadline &&
           !client_->serverGone())
      std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  // Detaching comes before unregistering because process fetches the buffers of both ports on each
  // pass.
  client_->detach(JackClient::Slot::Audio);
  for (jack_port_t*& port : ports_) {
    if (port && !client_->serverGone()) jack_port_unregister(client_->handle(), port);
    port = nullptr;
  }
  client_.reset();
}

bool JackOutput::isRunning() const {
  return client_ && running_.load() && !client_->serverGone();
}

// JACK's real-time thread (JackClient's process callback): no lock, no allocation.
void JackOutput::process(jack_nframes_t frames) {
  float* out[2];
  for (int c = 0; c < kStreamChannels; ++c) out[c] = static_cast<float*>(jack_port_get_buffer(ports_[c], frames));
  if (!running_.load(std::memory_order_seq_cst)) {
    for (float* o : out) std::fill(o, o + frames, 0.0f);
    silentPasses_.fetch_add(1, std::memory_order_release);
    return;
  }
  RenderScope scope;
  for (uint32_t done = 0; done < frames;) {
    // With 256-frame chunks a period of 600 is done as 256, 256 and 88; done is also the offset
    // into the port buffers.
    const uint32_t n = std::min(frames - done, renderFrames_);
    if (resampling_) {
      float* in = converted_.get();
      resampler_.pull(in, n);
      for (uint32_t i = 0; i < n; ++i) {
        out[0][done + i] = in[2 * i];
        out[1][done + i] = in[2 * i + 1];
      }
    } else {
      int16_t* in = rendered_.get();
      renderer().renderAudio(in, n);
      for (uint32_t i = 0; i < n; ++i) {
        // Maps -32768 to -1.0 and 32767 to just under 1.0.
        out[0][done + i] = float(in[2 * i]) * (1.0f / 32768.0f);
        out[1][done + i] = float(in[2 * i + 1]) * (1.0f / 32768.0f);
      }
    }
    done += n;
  }
}

// Possibly in a signal handler: a flag only.
void JackOutput::serverGone() {
  // client_ stays set, so isOpen remains true until close is called.
  running_.store(false, std::memory_order_seq_cst);
}

}  // namespace fenz
