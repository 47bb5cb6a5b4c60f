/*
 * Turns the pull of a device callback into fixed-size requests to the renderer, with
 * libsamplerate's callback interface in between. pull asks the library for device frames; the
 * library calls feed whenever it needs more input, and feed renders one block and converts it to
 * float. Both run on the thread that calls pull, so init and reset must not overlap with it.
 */
#include "platform/audio_output/StreamResampler.h"

#include <samplerate.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/AudioStreamFormat.h"

namespace fenz {

StreamResampler::~StreamResampler() {
  if (state_) src_delete(state_);
}

uint32_t StreamResampler::renderBlockFor(uint32_t deviceBufferFrames, double deviceRate) {
  if (deviceRate <= 0) return 256;
  // Rounded up so that one block covers one callback: 256 frames at 48,000 Hz need 235.2, so 236.
  const double frames = std::ceil(static_cast<double>(deviceBufferFrames) * kStreamSampleRate / deviceRate);
  return static_cast<uint32_t>(std::clamp(frames, 16.0, 8192.0));
}

bool StreamResampler::init(AudioRenderer& source, double deviceRate, uint32_t renderBlockFrames, std::string* error) {
  if (state_) state_ = src_delete(state_);
  const double ratio = deviceRate / kStreamSampleRate;
  // The ratio is output over input, about 1.088 for 48,000 Hz. Writing !(deviceRate > 0) also
  // turns away NaN, which a plain <= 0 would let through.
  if (!(deviceRate > 0) || !src_is_valid_ratio(ratio) || renderBlockFrames == 0) {
    if (error) *error = "cannot convert 44100 Hz to " + std::to_string(deviceRate) + " Hz";
    return false;
  }
  int err = 0;
  // Medium quality: clean to well above hearing, and cheap enough for the render thread.
  state_ = src_callback_new(&StreamResampler::feed, SRC_SINC_MEDIUM_QUALITY, kStreamChannels, &err, this);
  if (!state_) {
    if (error) *error = std::string("sample rate converter: ") + src_strerror(err);
    return false;
  }
  source_ = &source;
  deviceRate_ = deviceRate;
  ratio_ = ratio;
  block_ = renderBlockFrames;
  rendered_ = std::make_unique<int16_t[]>(static_cast<size_t>(block_) * kStreamChannels);
  converted_ = std::make_unique<float[]>(static_cast<size_t>(block_) * kStreamChannels);
  shortfall_.store(0);
  return true;
}

void StreamResampler::reset() {
  if (state_) src_reset(state_);
}

long StreamResampler::feed(void* self, float** data) {
  auto* r = static_cast<StreamResampler*>(self);
  const size_t n = static_cast<size_t>(r->block_) * kStreamChannels;
  r->source_->renderAudio(r->rendered_.get(), r->block_);
  // Scales to the range -1 to just below 1: -32768 becomes -1.0 and 16384 becomes 0.5.
  for (size_t i = 0; i < n; ++i) r->converted_[i] = static_cast<float>(r->rendered_[i]) * (1.0f / 32768.0f);
  *data = r->converted_.get();
  return static_cast<long>(r->block_);
}

void StreamResampler::pull(float* out, uint32_t frames) {
  long got = 0;
  // A failed read counts as no frames, and so does a missing converter, so the device buffer is
  // filled in full either way. If 200 of 256 frames arrive, the last 56 are zeroed and added to
  // the shortfall.
  if (state_) got = std::max(0L, src_callback_read(state_, ratio_, static_cast<long>(frames), out));
  if (got < static_cast<long>(frames)) {
    std::memset(out + got * kStreamChannels, 0,
                (static_cast<size_t>(frames) - static_cast<size_t>(got)) * kStreamChannels * sizeof(float));
    shortfall_.fetch_add(frames - static_cast<uint64_t>(got), std::memory_order_relaxed);
  }
}

}  // namespace fenz
