/*
 * Supplies the platform tests with files, signals and measurements whose right answers are known.
 * Sound files are written and read directly through libsndfile, and samples are interleaved
 * throughout, so channel c of frame i sits at i * channels + c. Both renderers derive each sample
 * from a running frame count, so the stream is the same however it is cut into blocks, and they
 * note any call made outside the render thread's scope.
 */
#include "platform/support/TestAudio.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "common/RenderThread.h"

namespace fenz::test {

ScratchDir::ScratchDir() {
  const char* base = std::getenv("TMPDIR");
  std::string templ = std::string(base && *base ? base : "/tmp") + "/fenz-platform-XXXXXX";
  // mkdtemp replaces the X characters in place, so path_ is taken from the buffer only afterwards.
  if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  path_ = templ;
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // The error_code form reports failure without a filesystem exception, which must not leave a
  // destructor.
  std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> ScratchDir::entries() const {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(path_)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string writeSoundFile(const std::string& path, int format, int rate, int channels, int64_t frames,
                           const std::function<float(int64_t, int)>& sample) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!f) return sf_strerror(nullptr);
  std::vector<float> block(static_cast<size_t>(1024 * channels));
  // Works in blocks of up to 1024 frames: 2500 frames go out as 1024, 1024 and 452.
  for (int64_t done = 0; done < frames;) {
    const int64_t n = std::min<int64_t>(1024, frames - done);
    for (int64_t i = 0; i < n; ++i)
      for (int c = 0; c < channels; ++c) block[size_t(i * channels + c)] = sample(done + i, c);
    if (sf_writef_float(f, block.data(), n) != n) {
      // The error text is copied while the handle is still open, because it is looked up through
      // that handle.
      std::string e = sf_strerror(f);
      sf_close(f);
      return e;
    }
    done += n;
  }
  sf_close(f);
  return {};
}

std::string writeShortsFile(const std::string& path, int rate, int channels, const std::vector<int16_t>& data) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!f) return sf_strerror(nullptr);
  // Whole frames only: five values in stereo make two frames, and the fifth value is not written.
  const sf_count_t frames = sf_count_t(data.size()) / channels;
  std::string e;
  if (sf_writef_short(f, data.data(), frames) != frames) e = sf_strerror(f);
  sf_close(f);
  return e;
}

std::vector<int16_t> readShorts(const std::string& path, SF_INFO* infoOut) {
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  // Filled in before the check, so the caller's info is overwritten even when opening fails and
  // the result is empty.
  if (infoOut) *infoOut = info;
  if (!f) return {};
  std::vector<int16_t> data(static_cast<size_t>(info.frames * info.channels));
  sf_readf_short(f, data.data(), info.frames);
  sf_close(f);
  return data;
}

namespace {
template <class T>
double frequencyOf(const T* x, int channels, int channel, int64_t start, int64_t end, double rate) {
  double first = -1, last = -1;
  int crossings = 0;
  for (int64_t i = start + 1; i < end; ++i) {
    const double a = x[(i - 1) * channels + channel], b = x[i * channels + channel];
    // A sample of exactly zero ends one crossing and cannot start the next, so it counts once.
    if (a < 0 && b >= 0) {
      // Places the crossing on the straight line between two samples: a = -1 and b = 3 give -1 /
      // -4, a quarter frame after the first.
      const double t = double(i - 1) + a / (a - b);
      if (first < 0) first = t;
      last = t;
      ++crossings;
    }
  }
  if (crossings < 2) return 0;
  // n crossings span n - 1 periods: 11 crossings over 1000 frames at 44100 Hz give 10 * 44100 /
  // 1000 = 441 Hz.
  return (crossings - 1) * rate / (last - first);
}
}  // namespace

double estimateFrequency(const float* x, int channels, int channel, int64_t start, int64_t end, double rate) {
  return frequencyOf(x, channels, channel, start, end, rate);
}
double estimateFrequency(const int16_t* x, int channels, int channel, int64_t start, int64_t end, double rate) {
  return frequencyOf(x, channels, channel, start, end, rate);
}

float peak(const float* x, int channels, int channel, int64_t start, int64_t end) {
  // Starting at zero makes an empty range yield 0.
  float p = 0;
  for (int64_t i = start; i < end; ++i) p = std::max(p, std::fabs(x[i * channels + channel]));
  return p;
}

void SineRenderer::renderAudio(int16_t* out, uint32_t frames) {
  if (!fenz::inRenderThread()) outside_.store(true);
  for (uint32_t i = 0; i < frames; ++i) {
    const double t = double(frames_ + i) / 44100.0;
    out[2 * i] = static_cast<int16_t>(16383.0 * std::sin(2 * M_PI * leftHz_ * t));
    out[2 * i + 1] = static_cast<int16_t>(16383.0 * std::sin(2 * M_PI * rightHz_ * t));
  }
  frames_ += frames;
}

void RampRenderer::renderAudio(int16_t* out, uint32_t n) {
  if (!fenz::inRenderThread()) sawRenderScope = false;
  for (uint32_t i = 0; i < n; ++i) {
    // Values step by 7 modulo 65536. As 7 is odd, a channel repeats a value only after 65536
    // frames.
    out[2 * i] = rampValue(frames + i, 0);
    out[2 * i + 1] = rampValue(frames + i, 1);
  }
  frames += n;
  // Stops recording once the reserved space is full, since growing the vector would allocate
  // during rendering; the audio itself goes on.
  if (calls.size() < calls.capacity()) calls.push_back(n);
}

}  // namespace fenz::test
