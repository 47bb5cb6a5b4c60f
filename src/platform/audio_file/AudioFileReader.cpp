/*
 * Decodes an audio file into stereo frames at the stream's rate, quantised to 16-bit steps. Both
 * readAudioFile overloads give readConverted a callback that stores the frames; readConverted
 * opens through openChecked, reduces the channels to two, resamples when the rates differ and
 * passes on one block at a time. probeAudioFile stops after openChecked. Failures travel in the
 * AudioFileStatus base of the results, where a non-empty error text is what marks them.
 */
#include "platform/audio_file/AudioFileReader.h"

#include <samplerate.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/AudioStreamFormat.h"
#include "platform/audio_file/AudioFileType.h"

namespace fenz {
namespace {

constexpr int64_t kReadBlock = 512;   // source frames per read
constexpr long kConvertBlock = 2048;  // converted frames per converter call

struct SndFileCloser {
  void operator()(SNDFILE* f) const { sf_close(f); }
};
using SndFilePtr = std::unique_ptr<SNDFILE, SndFileCloser>;

struct SrcDeleter {
  void operator()(SRC_STATE* s) const { src_delete(s); }
};

// Opens and checks the file; on failure fills the status and returns null.
SndFilePtr openChecked(const std::string& path, AudioFileStatus& status, AudioFileInfo& info) {
  SF_INFO sfi{};
  SndFilePtr f(sf_open(path.c_str(), SFM_READ, &sfi));
  if (!f) {
    // There is no handle to ask after a failed open, so libsndfile is queried with a null one,
    // which gives the error of that open.
    status.code = sf_error(nullptr);
    status.error = "Cannot open audio file \"" + path + "\": " + sf_strerror(nullptr);
    status.step = AudioFileStep::Open;
    return nullptr;
  }
  // Filled before the checks below, so a refused file still reports what it declares.
  info.channels = sfi.channels;
  info.sampleRate = sfi.samplerate;
  // SF_COUNT_MAX is libsndfile's way of saying the length is unknown; it becomes -1, and
  // readConverted then takes no limit from it.
  info.frames = sfi.frames >= 0 && sfi.frames < SF_COUNT_MAX ? sfi.frames : -1;
  info.format = sfi.format;
  info.extension = audioFileExtensionForFormat(sfi.format);
  // libsndfile refuses most of these itself; the checks keep a foreign decoder's slip from reaching the converter.
  if (sfi.channels <= 0) {
    status.error = "Audio file \"" + path + "\" has no channels";
  } else if (sfi.channels > kAudioFileMaxChannels) {
    status.error = "Audio file \"" + path + "\" has " + std::to_string(sfi.channels) + " channels, more than " +
                   std::to_string(kAudioFileMaxChannels);
  } else if (sfi.samplerate < kAudioFileMinRate || sfi.samplerate > kAudioFileMaxRate) {
    status.error =
        "Audio file \"" + path + "\" has an unusable sample rate of " + std::to_string(sfi.samplerate) + " Hz";
  }
  // The error text is the only failure flag, so status has to arrive with an empty one. The code
  // stays 0 for these refusals, as libsndfile reported nothing.
  if (!status.ok()) {
    status.step = AudioFileStep::Open;
    return nullptr;
  }
  return f;
}

// Reads and converts, handing each run of finished stereo frames to emit(frames, count). Returns
// the frames that count; emit never receives more than maxFrames in all.
template <class Emit>
AudioFileReadResult readConverted(const std::string& path, int64_t maxFrames, Emit&& emit) {
  AudioFileReadResult r;
  SndFilePtr f = openChecked(path, r, r.source);
  // With maxFrames at 0 a good file still gives an ok result with its source filled in, only
  // without frames.
  if (!f || maxFrames <= 0) return r;

  const int channels = r.source.channels;
  const bool convert = r.source.sampleRate != kStreamSampleRate;
  const double ratio = double(kStreamSampleRate) / r.source.sampleRate;
  int64_t limit = maxFrames;
  if (r.source.frames >= 0) {
    // 1,000 frames at 48,000 Hz give 918.75, so 919. The comparison is made in double before the
    // cast, so a huge declared length never has to fit int64_t.
    const double expected = std::nearbyint(double(r.source.frames) * ratio);
    if (expected < double(limit)) limit = static_cast<int64_t>(expected);
  }

  std::unique_ptr<SRC_STATE, SrcDeleter> src;
  if (convert) {
    int err = 0;
    // The converter works on the stereo pair, after the channels are reduced, so its cost does not
    // grow with the file's channel count.
    src.reset(src_new(SRC_SINC_BEST_QUALITY, kStreamChannels, &err));
    if (!src) {
      r.error = "Cannot convert audio file \"" + path + "\": " + src_strerror(err);
      r.step = AudioFileStep::Convert;
      return r;
    }
  }

  std::vector<float> in(static_cast<size_t>(kReadBlock * channels));
  std::vector<float> stereo(static_cast<size_t>(kReadBlock * kStreamChannels));
  std::vector<float> converted(convert ? static_cast<size_t>(kConvertBlock * kStreamChannels) : 0);
  int64_t produced = 0;
  int64_t sourceFrames = 0;
  bool atEnd = false;

  auto put = [&](float* frames, int64_t n) {
    // Clipping here is what keeps emit within limit, whichever branch below supplies the frames.
    // The samples are quantised in place, so the caller's buffer is changed.
    n = std::min(n, limit - produced);
    if (n <= 0) return;
    for (int64_t i = 0; i < n * kStreamChannels; ++i) frames[i] = toStreamSample(frames[i]);
    emit(frames, n);
    produced += n;
  };

  while (produced < limit && !atEnd) {
    const sf_count_t n = sf_readf_float(f.get(), in.data(), kReadBlock);
    // Checked before n is used: a decoder failure can also return few or no frames and would
    // otherwise pass for the end of the file.
    if (sf_error(f.get()) != SF_ERR_NO_ERROR) {
      r.code = sf_error(f.get());
      r.error = "Cannot read audio file \"" + path + "\": " + sf_strerror(f.get());
      r.step = AudioFileStep::Read;
      return r;
    }
    // Only an empty read counts as the end, not a short one. That last pass carries no input but
    // tells the converter to flush what it still holds.
    if (n <= 0) atEnd = true;
    for (sf_count_t i = 0; i < n; ++i) {
      stereo[size_t(i * 2)] = in[size_t(i * channels)];
      // Mono reads the same sample for both sides. With six channels, frame 2 takes in[12] and
      // in[13].
      stereo[size_t(i * 2 + 1)] = in[size_t(i * channels + (channels > 1 ? 1 : 0))];
    }
    sourceFrames += n;
    if (!convert) {
      put(stereo.data(), n);
      continue;
    }
    SRC_DATA d{};
    d.data_in = stereo.data();
    d.input_frames = n;
    d.src_ratio = ratio;
    d.end_of_input = atEnd ? 1 : 0;
    // One call may return less than its input is worth: at 1,000 Hz a block of 512 frames becomes
    // about 22,579, while a call yields at most 2,048.
    while (produced < limit) {
      d.data_out = converted.data();
      d.output_frames = kConvertBlock;
      if (int err = src_process(src.get(), &d)) {
        r.error = "Cannot convert audio file \"" + path + "\": " + src_strerror(err);
        r.step = AudioFileStep::Convert;
        return r;
      }
      put(converted.data(), d.output_frames_gen);
      d.data_in += d.input_frames_used * kStreamChannels;
      d.input_frames -= d.input_frames_used;
      // Stop when the converter neither took nor gave anything, or when this block is used up and
      // more will follow. After the last block it runs on without input until the tail is out.
      const bool moved = d.input_frames_used > 0 || d.output_frames_gen > 0;
      if (!moved || (d.input_frames == 0 && !atEnd)) break;
    }
  }

  // At the end the length follows the source's, whatever the converter's edges left over or short.
  int64_t frames = produced;
  if (atEnd) {
    // Counted from the frames really decoded, not the declared length. If 1,000 frames at 48,000
    // Hz yielded 915, four silent ones are added; a surplus beyond 919 has already been emitted
    // but is not counted.
    const int64_t target =
        std::min<int64_t>(limit, convert ? int64_t(std::nearbyint(double(sourceFrames) * ratio)) : sourceFrames);
    std::vector<float> silence(static_cast<size_t>(kConvertBlock * kStreamChannels), 0.0f);
    while (produced < target) put(silence.data(), std::min<int64_t>(kConvertBlock, target - produced));
    frames = std::min(produced, target);
  }
  r.frames = frames;
  return r;
}

}  // namespace

// Multiplies by 32768 but divides by 32767: 1.0 is clamped to 32767 and comes out as exactly 1.0,
// while -1.0 becomes -32768 / 32767, slightly below -1. NaN is caught first because clamp would
// let it through.
float toStreamSample(float sample) {
  if (std::isnan(sample)) return 0.0f;
  const float q = std::clamp(std::nearbyint(sample * 32768.0f), -32768.0f, 32767.0f);
  return q / 32767.0f;
}

// A null dest turns maxFrames into 0, so the file is opened and described but nothing is copied.
AudioFileReadResult readAudioFile(const std::string& path, float* dest, int64_t maxFrames) {
  int64_t at = 0;
  AudioFileReadResult r = readConverted(path, dest ? maxFrames : 0, [&](const float* frames, int64_t n) {
    std::copy(frames, frames + n * kStreamChannels, dest + at * kStreamChannels);
    at += n;
  });
  if (!r.ok()) r.frames = 0;
  return r;
}

AudioFileData readAudioFile(const std::string& path, int64_t maxFrames) {
  AudioFileData data;
  AudioFileReadResult r = readConverted(path, maxFrames, [&](const float* frames, int64_t n) {
    data.samples.insert(data.samples.end(), frames, frames + n * kStreamChannels);
  });
  static_cast<AudioFileStatus&>(data) = r;
  data.source = r.source;
  data.frames = r.ok() ? r.frames : 0;
  // Cuts off any surplus the converter emitted past the counted frames, and empties the vector
  // after an error.
  data.samples.resize(static_cast<size_t>(data.frames * kStreamChannels));
  return data;
}

AudioFileInfoResult probeAudioFile(const std::string& path) {
  AudioFileInfoResult r;
  // The returned handle is a temporary, so the file is closed again at the end of this statement.
  openChecked(path, r, r.info);
  return r;
}

}  // namespace fenz
