/*
 * Opens a device stream with RtAudio and feeds it from the renderer. open probes the device,
 * settles the rate with chooseRate, opens the stream and, when the rate differs from the
 * renderer's, prepares the resampler for the buffer size the device granted. Both the stream's
 * sample format and the path taken in deviceCallback follow from resampling_, so the two must
 * change together. Exceptions from opening and starting become error strings; those from stopping
 * and closing are dropped. A failed open leaves rt_ empty.
 */
#include "platform/audio_output/RtAudioOutput.h"

#include <RtAudio.h>
#include <alsa/asoundlib.h>
#include <jack/jack.h>

#include <algorithm>
#include <exception>
#include <vector>

#include "common/RenderThread.h"
#include "platform/AudioStreamFormat.h"

namespace fenz {
namespace {

RtAudio::Api rtApi(RtAudioOutput::Api api) {
  switch (api) {
    case RtAudioOutput::Api::Jack:
      return RtAudio::UNIX_JACK;
    case RtAudioOutput::Api::Pulse:
      return RtAudio::LINUX_PULSE;
    case RtAudioOutput::Api::Alsa:
      return RtAudio::LINUX_ALSA;
  }
  return RtAudio::UNSPECIFIED;
}

const char* noDeviceReason(RtAudioOutput::Api api) {
  switch (api) {
    case RtAudioOutput::Api::Jack:
      return "no server is running";
    case RtAudioOutput::Api::Pulse:
      return "no server is running";
    case RtAudioOutput::Api::Alsa:
      return "no sound card";
  }
  return "no output device";
}

// libasound prints its configuration errors straight to stderr while a machine without a sound
// card is probed; the one line the caller logs says it better.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

// The handler is global to libasound, so it is replaced only for the length of open; passing
// nullptr puts back the library's default, also on an early return or an exception.
struct QuietAlsaScope {
  QuietAlsaScope() { snd_lib_error_set_handler(&quietAlsa); }
  ~QuietAlsaScope() { snd_lib_error_set_handler(nullptr); }
};

void setError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

// The running JACK server's rate, 0 when none answers. Asked only when RtAudio's probe of the
// JACK device failed, since the stream must open at the server's rate.
unsigned int jackServerRate() {
  jack_status_t status;
  // JackNoStartServer keeps the probe from launching a server on a machine where none runs; the
  // client is closed again once the rate is read.
  jack_client_t* client = jack_client_open("FenzSynth probe", JackNoStartServer, &status);
  if (!client) return 0;
  const unsigned int rate = jack_get_sample_rate(client);
  jack_client_close(client);
  return rate;
}

}  // namespace

// The renderer's rate wins because it needs no conversion. Rates {48000, 96000} with preferred
// 48000 give 48000, and with preferred 0 give 96000. An empty list ignores preferred: fallback
// 48000 gives 48000, fallback 0 gives 44100.
unsigned int RtAudioOutput::chooseRate(const std::vector<unsigned int>& rates, unsigned int preferred,
                                       unsigned int fallback) {
  if (std::find(rates.begin(), rates.end(), unsigned(kStreamSampleRate)) != rates.end())
    return kStreamSampleRate;
  if (rates.empty()) return fallback != 0 ? fallback : kStreamSampleRate;
  if (preferred != 0) return preferred;
  return *std::max_element(rates.begin(), rates.end());
}

const char* RtAudioOutput::apiName(Api api) {
  switch (api) {
    case Api::Jack:
      return "JACK";
    case Api::Pulse:
      return "PulseAudio";
    case Api::Alsa:
      return "ALSA";
  }
  return "?";
}

bool RtAudioOutput::isApiCompiled(Api api) {
  std::vector<RtAudio::Api> apis;
  RtAudio::getCompiledApi(apis);
  return std::find(apis.begin(), apis.end(), rtApi(api)) != apis.end();
}

RtAudioOutput::RtAudioOutput(Options options) : options_(std::move(options)) {}

RtAudioOutput::~RtAudioOutput() {
  close();
}

bool RtAudioOutput::open(AudioRenderer& target, std::string* error) {
  close();
  const std::string api = apiName(options_.api);
  // Without this check RtAudio quietly falls back to another API.
  if (!isApiCompiled(options_.api)) {
    setError(error, api + " is not compiled into RtAudio");
    return false;
  }
  QuietAlsaScope quiet;
  try {
    rt_ = std::make_unique<RtAudio>(rtApi(options_.api));
    rt_->showWarnings(false);

    const unsigned int count = rt_->getDeviceCount();
    if (count == 0) {
      setError(error, api + ": " + noDeviceReason(options_.api));
      rt_.reset();
      return false;
    }
    unsigned int deviceId = rt_->getDefaultOutputDevice();
    RtAudio::DeviceInfo device;
    if (!options_.device.empty()) {
      bool found = false;
      // The index doubles as the device id. An entry counts only when its probe succeeded and it
      // has enough output channels, so a matching name alone does not do; the first match wins.
      for (unsigned int i = 0; i < count && !found; ++i) {
        RtAudio::DeviceInfo d = rt_->getDeviceInfo(i);
        if (d.probed && d.outputChannels >= kStreamChannels && d.name == options_.device) {
          deviceId = i;
          device = d;
          found = true;
        }
      }
      if (!found) {
        setError(error, api + ": no output device named \"" + options_.device + "\"");
        rt_.reset();
        return false;
      }
    } else {
      // Guards against a default id outside the device list by taking the first device.
      if (deviceId >= count) deviceId = 0;
      device = rt_->getDeviceInfo(deviceId);
    }

    const unsigned int probedFallback =
        device.sampleRates.empty() && options_.api == Api::Jack ? jackServerRate() : 0;
    const unsigned int rate = chooseRate(device.sampleRates, device.preferredSampleRate, probedFallback);
    resampling_ = rate != unsigned(kStreamSampleRate);
    RtAudio::StreamParameters params;
    params.deviceId = deviceId;
    params.nChannels = kStreamChannels;
    params.firstChannel = 0;
    RtAudio::StreamOptions streamOptions;
    streamOptions.streamName = options_.clientName;
    // ALSA's "default" device goes through whatever mixing the system has; a named device is used as is.
    if (options_.api == Api::Alsa && options_.device.empty()) streamOptions.flags |= RTAUDIO_ALSA_USE_DEFAULT;
    // openStream takes this by pointer and may replace it with what the device grants, so info_
    // and the resampler's block size below use the value after the call. Requests under 16 are
    // raised to 16.
    unsigned int bufferFrames = std::max(16u, options_.bufferFrames);
    // At 44,100 Hz the device takes the renderer's samples untouched; a converted stream is float.
    bindRenderer(&target);
    rt_->openStream(&params, nullptr, resampling_ ? RTAUDIO_FLOAT32 : RTAUDIO_SINT16, rate, &bufferFrames,
                    &RtAudioOutput::deviceCallback, this, &streamOptions);

    info_ = AudioOutputInfo{};
    info_.backend = api;
    info_.device = streamOptions.flags & RTAUDIO_ALSA_USE_DEFAULT ? std::string("default") : device.name;
    if (options_.api == Api::Jack) info_.client = options_.clientName;
    info_.deviceSampleRate = rt_->getStreamSampleRate();
    info_.deviceBufferFrames = bufferFrames;
    info_.channels = kStreamChannels;
    info_.resampling = resampling_;
    const long latency = rt_->getStreamLatency();
    // The latency is counted in frames: 480 at 48,000 Hz become 0.01 s.
    info_.latencySeconds = latency > 0 && rate > 0 ? double(latency) / rate : 0.0;
    info_.maxRenderFrames = bufferFrames;
    if (resampling_) {
      std::string why;
      // Possible only after openStream, since the block size depends on the granted bufferFrames;
      // the callback does not pull yet because the stream has not been started.
      if (!resampler_.init(renderer(), rate, StreamResampler::renderBlockFor(bufferFrames, rate), &why)) {
        setError(error, api + ": " + why);
        close();
        return false;
      }
      info_.maxRenderFrames = resampler_.renderBlockFrames();
    }
    return true;
  } catch (const std::exception& e) {
    setError(error, api + ": " + e.what());
    rt_.reset();
    return false;
  }
}

bool RtAudioOutput::start(std::string* error) {
  if (!rt_ || !rt_->isStreamOpen()) {
    setError(error, std::string(apiName(options_.api)) + ": the stream is not open");
    return false;
  }
  if (running_ && rt_->isStreamRunning()) return true;
  try {
    // Comes before startStream, because from then on the callback pulls from the resampler on
    // another thread.
    if (resampling_) resampler_.reset();
    rt_->startStream();
    running_ = true;
    return true;
  } catch (const std::exception& e) {
    setError(error, std::string(apiName(options_.api)) + ": " + e.what());
    return false;
  }
}

void RtAudioOutput::stop() {
  if (!rt_) return;
  try {
    // Abort rather than drain: a drain waits on a server that may have gone away.
    if (rt_->isStreamRunning()) rt_->abortStream();
  } catch (const std::exception&) {
  }
  running_ = false;
}

// Runs from the destructor, at the top of open and after a failed resampler setup. A repeated call
// returns at once, and the handlers keep an RtAudio exception from escaping the destructor.
void RtAudioOutput::close() {
  if (!rt_) return;
  stop();
  try {
    if (rt_->isStreamOpen()) rt_->closeStream();
  } catch (const std::exception&) {
  }
  rt_.reset();
}

bool RtAudioOutput::isOpen() const {
  return rt_ && rt_->isStreamOpen();
}

bool RtAudioOutput::isRunning() const {
  return rt_ && rt_->isStreamRunning();
}

AudioOutputInfo RtAudioOutput::info() const {
  return info_;
}

int RtAudioOutput::deviceCallback(void* out, void*, unsigned int frames, double, unsigned int, void* self) {
  // self is the this pointer given to openStream, so the object must stay at its address while the
  // stream is open.
  auto* o = static_cast<RtAudioOutput*>(self);
  RenderScope scope;
  if (frames == 0) return 0;
  if (o->resampling_) {
    o->resampler_.pull(static_cast<float*>(out), frames);
  } else {
    o->renderer().renderAudio(static_cast<int16_t*>(out), frames);
  }
  // Zero tells RtAudio to keep the stream going; 1 or 2 would end it.
  return 0;
}

}  // namespace fenz
