#pragma once
// Helpers for the platform tests: a scratch folder, files written straight through libsndfile,
// test renderers and a frequency estimate.

#include <sndfile.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio_output/AudioOutput.h"

namespace fenz::test {

// A fresh folder under TMPDIR (or /tmp), removed with everything in it at the end of the scope.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  std::vector<std::string> entries() const;  // names in the folder, sorted

 private:
  std::string path_;
};

// Writes `frames` frames of sample(frame, channel) with libsndfile in the given format.
// Returns libsndfile's error text, empty on success.
std::string writeSoundFile(const std::string& path, int format, int rate, int channels, int64_t frames,
                           const std::function<float(int64_t frame, int channel)>& sample);

// Writes 16-bit values as they stand into a 16-bit WAVE file.
std::string writeShortsFile(const std::string& path, int rate, int channels, const std::vector<int16_t>& data);

// Reads a file's frames as 16-bit values through libsndfile, with its info.
std::vector<int16_t> readShorts(const std::string& path, SF_INFO* info = nullptr);

// The frequency of a sine, from its rising zero crossings (interpolated) in samples[start..end)
// of one channel of interleaved data. 0 when there are fewer than two crossings.
double estimateFrequency(const float* interleaved, int channels, int channel, int64_t start, int64_t end, double rate);
double estimateFrequency(const int16_t* interleaved, int channels, int channel, int64_t start, int64_t end,
                         double rate);

// The largest magnitude in one channel of interleaved data.
float peak(const float* interleaved, int channels, int channel, int64_t start, int64_t end);

// Renders a sine of leftHz on the left and rightHz on the right at half scale, 44,100 Hz.
class SineRenderer final : public AudioRenderer {
 public:
  SineRenderer(double leftHz, double rightHz) : leftHz_(leftHz), rightHz_(rightHz) {}
  void renderAudio(int16_t* out, uint32_t frames) override;
  uint64_t frames() const { return frames_; }
  // Set when a call came from outside a RenderScope, where the allocation guard would be blind.
  bool calledOutsideRenderScope() const { return outside_.load(); }

 private:
  double leftHz_, rightHz_;
  uint64_t frames_ = 0;
  std::atomic<bool> outside_{false};
};

// The expected value of frame f of RampRenderer's stream (left, right).
inline int16_t rampValue(uint64_t frame, int channel) {
  return static_cast<int16_t>(static_cast<uint16_t>(frame * 7 + static_cast<uint64_t>(channel) * 12345));
}

// Renders rampValue, so any lost, repeated or reordered frame shows; records each call's size.
class RampRenderer final : public AudioRenderer {
 public:
  void renderAudio(int16_t* out, uint32_t frames) override;
  uint64_t frames = 0;
  std::vector<uint32_t> calls;  // reserved up front so recording never allocates
  bool sawRenderScope = true;
  RampRenderer() { calls.reserve(1 << 16); }
};

}  // namespace fenz::test
