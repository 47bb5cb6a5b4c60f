/*
 * Renders blocks into one buffer and writes each to the file, either on the caller's thread
 * through renderFrames or on a worker made by start. The two ways exclude each other through
 * running_, because they share the buffer and the writer. The first failure is kept in error_ and
 * raises failed_, which ends both loops. finish stops the worker and then commits the file; close
 * is the same without the outcome.
 */
#include "platform/audio_output/WavFileOutput.h"

#include <algorithm>

#include "common/RenderThread.h"
#include "platform/AudioStreamFormat.h"

namespace fenz {

WavFileOutput::WavFileOutput(std::string path, Options options) : path_(std::move(path)), options_(options) {
  // At least one frame per block, since with 0 the loop in renderFrames would never advance.
  options_.bufferFrames = std::max(1u, options_.bufferFrames);
}

WavFileOutput::~WavFileOutput() {
  close();
}

bool WavFileOutput::open(AudioRenderer& target, std::string* error) {
  // Completes an earlier file first. The error is cleared only afterwards, so a failure in that
  // commit does not count against the new file.
  close();
  {
    std::lock_guard<std::mutex> g(errorLock_);
    error_.clear();
  }
  failed_.store(false);
  written_.store(0);
  AudioFileStatus s = writer_.open(path_);
  if (!s) {
    noteError(s.error);
    if (error) *error = s.error;
    return false;
  }
  bindRenderer(&target);
  buffer_ = std::make_unique<int16_t[]>(static_cast<size_t>(options_.bufferFrames) * kStreamChannels);
  return true;
}

bool WavFileOutput::start(std::string* error) {
  if (!writer_.isOpen()) {
    if (error) *error = "WAVE file output: not open";
    return false;
  }
  if (running_.load()) return true;
  running_.store(true);
  thread_ = std::thread(&WavFileOutput::runThread, this);
  return true;
}

void WavFileOutput::stop() {
  running_.store(false);
  // The worker may have ended by itself at the limit or on a failure, but it must still be joined
  // before the thread object can go.
  if (thread_.joinable()) thread_.join();
}

void WavFileOutput::close() {
  finish(nullptr);
}

AudioOutputInfo WavFileOutput::info() const {
  AudioOutputInfo i;
  i.backend = "WAVE file";
  i.device = path_;
  i.deviceSampleRate = kStreamSampleRate;
  i.deviceBufferFrames = options_.bufferFrames;
  i.maxRenderFrames = options_.bufferFrames;
  i.channels = kStreamChannels;
  return i;
}

uint32_t WavFileOutput::renderBlock(uint32_t frames) {
  {
    RenderScope scope;
    renderer().renderAudio(buffer_.get(), frames);
  }
  // The file is written after the render scope: the render path itself never touches it.
  AudioFileStatus s = writer_.write(buffer_.get(), frames);
  if (!s) {
    noteError(s.error);
    return 0;
  }
  written_.fetch_add(frames);
  return frames;
}

uint64_t WavFileOutput::renderFrames(uint64_t frames) {
  if (!writer_.isOpen() || running_.load() || failed_.load()) return 0;
  uint64_t done = 0;
  while (done < frames) {
    // The last block is cut to fit: 1000 frames in blocks of 256 go as 256, 256, 256 and 232.
    const auto n = static_cast<uint32_t>(std::min<uint64_t>(options_.bufferFrames, frames - done));
    if (renderBlock(n) != n) break;
    done += n;
  }
  return done;
}

void WavFileOutput::runThread() {
  while (running_.load(std::memory_order_relaxed) && !failed_.load()) {
    uint32_t n = options_.bufferFrames;
    if (options_.frameLimit > 0) {
      // written_ counts since open, so it may already exceed the limit after renderFrames; the
      // inner min keeps the unsigned subtraction from wrapping.
      const uint64_t left = options_.frameLimit - std::min(options_.frameLimit, written_.load());
      if (left == 0) break;
      n = static_cast<uint32_t>(std::min<uint64_t>(n, left));
    }
    if (renderBlock(n) != n) break;
  }
  running_.store(false);
}

void WavFileOutput::waitUntilDone() {
  // Without a limit the worker has no end of its own to wait for, and the join could block
  // forever.
  if (options_.frameLimit == 0) return;
  if (thread_.joinable()) thread_.join();
}

bool WavFileOutput::finish(std::string* error) {
  // The worker must be gone before the buffer is freed and the file committed, as it uses both.
  stop();
  buffer_.reset();
  if (!writer_.isOpen()) {
    // Closed already, or a failed write dropped the file.
    const std::string e = this->error();
    if (error) *error = e;
    return e.empty();
  }
  AudioFileStatus s = writer_.commit();
  if (!s) noteError(s.error);
  const std::string e = this->error();
  if (error) *error = e;
  return e.empty();
}

std::string WavFileOutput::error() const {
  std::lock_guard<std::mutex> g(errorLock_);
  return error_;
}

void WavFileOutput::noteError(const std::string& e) {
  std::lock_guard<std::mutex> g(errorLock_);
  // Later errors are mostly consequences, so the first text stays until the next open.
  if (error_.empty()) error_ = e;
  failed_.store(true);
}

}  // namespace fenz
