/*
 * Runs an AudioFileDecoder to its end, or only opens it, and packs the outcome into a result
 * struct. Results are taken after the last read, because the decoder's frame count is final only
 * then.
 */
#include "platform/audio_file/AudioFileReader.h"

#include <algorithm>
#include <cmath>

#include "platform/AudioStreamFormat.h"
#include "platform/audio_file/AudioFileDecoder.h"

namespace fenz {
namespace {

constexpr int64_t kBlock = 2048;  // frames per decoder read into a growing vector

AudioFileReadResult statusOf(const AudioFileDecoder& d) {
  AudioFileReadResult r;
  static_cast<AudioFileStatus&>(r) = d.status();
  r.source = d.source();
  r.frames = d.ok() ? d.frames() : 0;
  return r;
}

}  // namespace

float toStreamSample(float sample) {
  if (std::isnan(sample)) return 0.0f;
  // 1.0 scales to 32768 and is clamped to 32767, so it returns 1.0; -1.0 returns slightly less
  // than -1.
  const float q = std::clamp(std::nearbyint(sample * 32768.0f), -32768.0f, 32767.0f);
  return q / 32767.0f;
}

AudioFileReadResult readAudioFile(const std::string& path, float* dest, int64_t maxFrames) {
  // Without a dest the file is only opened, and the result still carries its status and source.
  AudioFileDecoder d(path, dest ? maxFrames : 0);
  if (dest) d.read(dest, maxFrames);
  return statusOf(d);
}

AudioFileData readAudioFile(const std::string& path, int64_t maxFrames) {
  AudioFileData data;
  AudioFileDecoder d(path, maxFrames);
  int64_t at = 0;
  while (!d.atEnd()) {
    data.samples.resize(static_cast<size_t>((at + kBlock) * kStreamChannels));
    at += d.read(data.samples.data() + at * kStreamChannels, kBlock);
  }
  const AudioFileReadResult r = statusOf(d);
  static_cast<AudioFileStatus&>(data) = r;
  data.source = r.source;
  data.frames = r.frames;
  // Trims the last block's spare room and any frames past the converted length; after a failure
  // this empties the vector.
  data.samples.resize(static_cast<size_t>(data.frames * kStreamChannels));
  return data;
}

AudioFileInfoResult probeAudioFile(const std::string& path) {
  AudioFileDecoder d(path, 0);
  AudioFileInfoResult r;
  static_cast<AudioFileStatus&>(r) = d.status();
  r.info = d.source();
  return r;
}

}  // namespace fenz
