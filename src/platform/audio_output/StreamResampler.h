#pragma once
// Converts the renderer's 44,100 Hz stream to a device that runs at another rate (JACK at 48 kHz).
// The device side pulls frames at its own rate; the converter asks the renderer for fixed blocks
// at 44,100 Hz as it needs them. Everything is allocated by init, so pull never allocates.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio_output/AudioOutput.h"

typedef struct SRC_STATE_tag SRC_STATE;

namespace fenz {

class StreamResampler {
 public:
  StreamResampler() = default;
  ~StreamResampler();
  StreamResampler(const StreamResampler&) = delete;
  StreamResampler& operator=(const StreamResampler&) = delete;

  // The renderer is asked for renderBlockFrames frames at a time. Returns false with a reason when
  // the rate is out of the converter's range or the converter cannot be made.
  bool init(AudioRenderer& source, double deviceRate, uint32_t renderBlockFrames, std::string* error);
  // Forgets the converter's history, so a restarted stream begins clean (not on the render thread).
  void reset();
  // Fills `frames` interleaved stereo float frames at the device rate.
  void pull(float* out, uint32_t frames);

  // The block size that keeps one device callback's worth of input in one render call.
  static uint32_t renderBlockFor(uint32_t deviceBufferFrames, double deviceRate);

  double deviceRate() const { return deviceRate_; }
  uint32_t renderBlockFrames() const { return block_; }
  // Device frames the converter could not produce and filled with silence (should stay 0).
  uint64_t shortfallFrames() const { return shortfall_.load(std::memory_order_relaxed); }

 private:
  static long feed(void* self, float** data);

  SRC_STATE* state_ = nullptr;
  AudioRenderer* source_ = nullptr;
  double deviceRate_ = 0;
  double ratio_ = 1;
  uint32_t block_ = 0;
  std::unique_ptr<int16_t[]> rendered_;
  std::unique_ptr<float[]> converted_;
  std::atomic<uint64_t> shortfall_{0};
};

}  // namespace fenz
