/*
 * Turns an audio file, or a byte source standing in for one, into quantised stereo on demand: read
 * copies out ready frames and calls refill when none are left. refill reads a block, folds it to
 * two channels and, if the rates differ, runs it through the converter. Both constructors end in
 * setUp, which sizes the buffers that ready_ and pendingIn_ later point into, so these must not be
 * resized afterwards. The first failure stays in status_ and ends all reading.
 */
#include "platform/audio_file/AudioFileDecoder.h"

#include <samplerate.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/AudioStreamFormat.h"
#include "platform/audio_file/AudioFileReader.h"
#include "platform/audio_file/AudioFileType.h"

namespace fenz {
namespace {

constexpr int64_t kReadBlock = 512;   // source frames per read
// At 1,000 Hz the ratio is 44.1, so one source block becomes about 22,579 frames and takes several
// converter calls to get through.
constexpr long kConvertBlock = 2048;  // converted frames per converter call

}  // namespace

void AudioFileDecoder::Closer::operator()(sf_private_tag* f) const {
  sf_close(f);
}
void AudioFileDecoder::Closer::operator()(SRC_STATE_tag* s) const {
  src_delete(s);
}

// Records only the first failure, drops frames not yet handed out, and returns false so that
// refill can return its result directly.
bool AudioFileDecoder::fail(AudioFileStep step, int code, std::string error) {
  if (status_.ok()) {
    status_.error = std::move(error);
    status_.code = code;
    status_.step = step;
  }
  finished_ = true;
  readyFrames_ = 0;
  return false;
}

// libsndfile's reads of an AudioByteSource.
static sf_count_t byteSourceLength(void* source) {
  return static_cast<AudioByteSource*>(source)->length();
}
static sf_count_t byteSourceSeek(sf_count_t offset, int whence, void* source) {
  return static_cast<AudioByteSource*>(source)->seek(offset, whence);
}
static sf_count_t byteSourceRead(void* dest, sf_count_t count, void* source) {
  return static_cast<AudioByteSource*>(source)->read(dest, count);
}
static sf_count_t byteSourceWrite(const void*, sf_count_t, void*) {
  return 0;
}
static sf_count_t byteSourceTell(void* source) {
  return static_cast<AudioByteSource*>(source)->tell();
}

AudioFileDecoder::AudioFileDecoder(const std::string& path, int64_t maxFrames) : path_(path) {
  SF_INFO sfi{};
  file_.reset(sf_open(path.c_str(), SFM_READ, &sfi));
  setUp(sfi, maxFrames);
}

AudioFileDecoder::AudioFileDecoder(AudioByteSource& source, const std::string& name, int64_t maxFrames) : path_(name) {
  static SF_VIRTUAL_IO io{byteSourceLength, byteSourceSeek, byteSourceRead, byteSourceWrite, byteSourceTell};
  SF_INFO sfi{};
  file_.reset(sf_open_virtual(&io, SFM_READ, &sfi, &source));
  setUp(sfi, maxFrames);
}

void AudioFileDecoder::setUp(const SF_INFO& sfi, int64_t maxFrames) {
  const std::string& path = path_;
  if (!file_) {
    fail(AudioFileStep::Open, sf_error(nullptr), "Cannot open audio file \"" + path + "\": " + sf_strerror(nullptr));
    return;
  }
  source_.channels = sfi.channels;
  source_.sampleRate = sfi.samplerate;
  source_.frames = sfi.frames >= 0 && sfi.frames < SF_COUNT_MAX ? sfi.frames : -1;
  source_.format = sfi.format;
  source_.extension = audioFileExtensionForFormat(sfi.format);
  // libsndfile refuses most of these itself; the checks keep a foreign decoder's slip from
  // reaching the converter (a rate of 0 would make every length infinite).
  if (sfi.channels <= 0) {
    fail(AudioFileStep::Open, 0, "Audio file \"" + path + "\" has no channels");
  } else if (sfi.channels > kAudioFileMaxChannels) {
    fail(AudioFileStep::Open, 0,
         "Audio file \"" + path + "\" has " + std::to_string(sfi.channels) + " channels, more than " +
             std::to_string(kAudioFileMaxChannels));
  } else if (sfi.samplerate < kAudioFileMinRate || sfi.samplerate > kAudioFileMaxRate) {
    fail(AudioFileStep::Open, 0,
         "Audio file \"" + path + "\" has an unusable sample rate of " + std::to_string(sfi.samplerate) + " Hz");
  }
  if (!status_.ok()) {
    file_.reset();
    return;
  }
  // With nothing to hand out the decoder is finished but still ok, and no converter or buffers are
  // made.
  if (maxFrames <= 0) {
    finished_ = true;
    return;
  }

  convert_ = source_.sampleRate != kStreamSampleRate;
  ratio_ = double(kStreamSampleRate) / source_.sampleRate;
  limit_ = maxFrames;
  if (source_.frames >= 0) {
    const double expected = std::nearbyint(double(source_.frames) * ratio_);
    // 48,000 frames at 48,000 Hz give 44,100, which lowers a maxFrames of 100,000 but not one of
    // 1,000. Comparing as double means a product too large for int64_t is never cast.
    if (expected < double(limit_)) limit_ = static_cast<int64_t>(expected);
  }
  if (convert_) {
    int err = 0;
    converter_.reset(src_new(SRC_SINC_BEST_QUALITY, kStreamChannels, &err));
    if (!converter_) {
      fail(AudioFileStep::Convert, 0, "Cannot convert audio file \"" + path + "\": " + src_strerror(err));
      return;
    }
  }
  in_.resize(static_cast<size_t>(kReadBlock * source_.channels));
  stereo_.resize(static_cast<size_t>(kReadBlock * kStreamChannels));
  converted_.resize(static_cast<size_t>(kConvertBlock * kStreamChannels));
}

AudioFileDecoder::~AudioFileDecoder() = default;

int64_t AudioFileDecoder::frames() const {
  if (!status_.ok()) return 0;
  if (!sourceEnded_) return produced_;
  // If the file did not declare its length, the converter may have delivered past it: 100 source
  // frames at 22,050 Hz count as 200 even when 203 were produced.
  const int64_t target = convert_ ? int64_t(std::nearbyint(double(sourceFrames_) * ratio_)) : sourceFrames_;
  return std::min({produced_, target, limit_});
}

// Makes the next frames ready: decoded (and converted) from the file, or the silence that pads a
// converted file to its length at the end. False on a failure; finished_ once nothing is left.
bool AudioFileDecoder::refill() {
  readyFrames_ = 0;
  if (produced_ >= limit_) {
    finished_ = true;
    return true;
  }
  if (!flushed_) {
    // pendingIn_ points into stereo_, so the next block may overwrite that buffer only when no
    // converter input is pending.
    if (pendingInFrames_ == 0 && !sourceEnded_) {
      const sf_count_t n = sf_readf_float(file_.get(), in_.data(), kReadBlock);
      // A short count is also normal at the end of the file, so the error state decides. Frames
      // that came with an error are not handed out.
      if (sf_error(file_.get()) != SF_ERR_NO_ERROR)
        return fail(AudioFileStep::Read, sf_error(file_.get()),
                    "Cannot read audio file \"" + path_ + "\": " + sf_strerror(file_.get()));
      if (n <= 0) sourceEnded_ = true;
      const int channels = source_.channels;
      for (sf_count_t i = 0; i < n; ++i) {
        stereo_[size_t(i * 2)] = in_[size_t(i * channels)];
        // Frame 2 of a six-channel file takes values 12 and 13; in a mono file it takes value 2
        // twice.
        stereo_[size_t(i * 2 + 1)] = in_[size_t(i * channels + (channels > 1 ? 1 : 0))];
      }
      sourceFrames_ += n;
      pendingIn_ = stereo_.data();
      pendingInFrames_ = n;
    }
    if (!convert_) {
      ready_ = stereo_.data();
      readyFrames_ = pendingInFrames_;
      pendingInFrames_ = 0;
      if (sourceEnded_) flushed_ = true;
    } else {
      SRC_DATA d{};
      d.data_in = pendingIn_;
      d.input_frames = pendingInFrames_;
      d.data_out = converted_.data();
      d.output_frames = kConvertBlock;
      d.src_ratio = ratio_;
      // Tells the converter to release the frames it still holds; calls without input then follow
      // until one moves nothing.
      d.end_of_input = sourceEnded_ ? 1 : 0;
      if (int err = src_process(converter_.get(), &d))
        return fail(AudioFileStep::Convert, 0, "Cannot convert audio file \"" + path_ + "\": " + src_strerror(err));
      pendingIn_ += d.input_frames_used * kStreamChannels;
      pendingInFrames_ -= d.input_frames_used;
      const bool moved = d.input_frames_used > 0 || d.output_frames_gen > 0;
      if (!moved) {
        if (sourceEnded_) flushed_ = true;
        pendingInFrames_ = 0;  // a converter that takes nothing more is given the next block
      }
      ready_ = converted_.data();
      readyFrames_ = d.output_frames_gen;
    }
  }
  // 1,000 source frames at 48,000 Hz make 918.75, rounded to 919: if the converter stopped at 917,
  // two silent frames follow. produced_ is exact here because read calls refill only after copying
  // every ready frame.
  if (readyFrames_ == 0 && flushed_) {
    // At the end the length follows the source's, whatever the converter's edges left short.
    const int64_t length =
        std::min(limit_, convert_ ? int64_t(std::nearbyint(double(sourceFrames_) * ratio_)) : sourceFrames_);
    if (produced_ >= length) {
      finished_ = true;
      return true;
    }
    std::fill(converted_.begin(), converted_.end(), 0.0f);
    ready_ = converted_.data();
    readyFrames_ = std::min<int64_t>(kConvertBlock, length - produced_);
    return true;
  }
  readyFrames_ = std::min(readyFrames_, limit_ - produced_);
  // Quantising comes last so that the converter works on unrounded floats. It changes the buffer
  // in place, once per frame, since each refill brings fresh output.
  for (int64_t i = 0; i < readyFrames_ * kStreamChannels; ++i) ready_[i] = toStreamSample(ready_[i]);
  return true;
}

int64_t AudioFileDecoder::read(float* dest, int64_t frames) {
  int64_t written = 0;
  while (written < frames && !finished_) {
    if (readyFrames_ == 0) {
      if (!refill()) return 0;
      // refill can succeed with nothing ready, as when the converter only took in input, so the
      // loop tests again.
      continue;
    }
    const int64_t n = std::min(readyFrames_, frames - written);
    std::memcpy(dest + written * kStreamChannels, ready_, static_cast<size_t>(n * kStreamChannels) * sizeof(float));
    ready_ += n * kStreamChannels;
    readyFrames_ -= n;
    produced_ += n;
    written += n;
  }
  return written;
}

}  // namespace fenz
