/*
 * Drives a renderer without a sound device and discards what it plays. In paced mode start
 * launches a thread that renders one buffer per period of real time; in manual mode the caller's
 * own thread renders through step. Both use the buffer that open allocates, and running_ is the
 * flag through which stop ends the thread.
 */
#include "platform/audio_output/NullOutput.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "common/RenderThread.h"
#include "platform/AudioStreamFormat.h"

namespace fenz {

NullOutput::NullOutput(Options options) : options_(options) {
  // A size of zero would make step loop for ever on empty blocks and leave the paced thread with
  // no period to wait.
  options_.bufferFrames = std::max(1u, options_.bufferFrames);
  options_.maxStepFrames = std::max(1u, options_.maxStepFrames);
}

NullOutput::~NullOutput() {
  close();
}

bool NullOutput::open(AudioRenderer& target, std::string*) {
  // Joins a thread still running from an earlier open before its renderer and buffer are replaced.
  close();
  bindRenderer(&target);
  bufferCapacity_ = options_.mode == Mode::Paced ? options_.bufferFrames : options_.maxStepFrames;
  buffer_ = std::make_unique<int16_t[]>(static_cast<size_t>(bufferCapacity_) * kStreamChannels);
  open_ = true;
  return true;
}

bool NullOutput::start(std::string* error) {
  if (!open_) {
    if (error) *error = "null output: not open";
    return false;
  }
  if (running_.load()) return true;
  // Set before the thread exists, since runPaced would return at once if it found the flag false.
  running_.store(true);
  if (options_.mode == Mode::Paced) thread_ = std::thread(&NullOutput::runPaced, this);
  return true;
}

void NullOutput::stop() {
  running_.store(false);
  // Waits out the block or sleep in progress, so no renderAudio call from the thread is running
  // after this.
  if (thread_.joinable()) thread_.join();
}

void NullOutput::close() {
  // Must come first: the thread renders into the buffer released below.
  stop();
  open_ = false;
  buffer_.reset();
  bufferCapacity_ = 0;
}

AudioOutputInfo NullOutput::info() const {
  AudioOutputInfo i;
  i.backend = "null";
  i.device = options_.mode == Mode::Paced ? "paced" : "manual";
  i.deviceSampleRate = kStreamSampleRate;
  i.deviceBufferFrames = options_.mode == Mode::Paced ? options_.bufferFrames : options_.maxStepFrames;
  i.maxRenderFrames = i.deviceBufferFrames;
  i.channels = kStreamChannels;
  return i;
}

// With a capacity of 256, a step of 1,000 frames makes calls of 256, 256, 256 and 232. A given
// capture needs room for 2 x frames samples.
uint32_t NullOutput::step(uint32_t frames, int16_t* capture) {
  if (options_.mode != Mode::Manual || !open_ || !running_.load()) return 0;
  uint32_t done = 0;
  RenderScope scope;
  while (done < frames) {
    const uint32_t n = std::min(frames - done, bufferCapacity_);
    renderer().renderAudio(buffer_.get(), n);
    if (capture) {
      std::memcpy(capture + static_cast<size_t>(done) * kStreamChannels, buffer_.get(),
                  static_cast<size_t>(n) * kStreamChannels * sizeof(int16_t));
    }
    done += n;
  }
  return done;
}

void NullOutput::runPaced() {
  using Clock = std::chrono::steady_clock;
  // 256 frames at 44,100 Hz last about 5.8 ms.
  const auto period = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(double(options_.bufferFrames) / kStreamSampleRate));
  auto next = Clock::now();
  while (running_.load(std::memory_order_relaxed)) {
    {
      // The scope ends before the wait, so only the rendering falls under its rules.
      RenderScope scope;
      renderer().renderAudio(buffer_.get(), options_.bufferFrames);
    }
    // Counted from the last deadline, not from now, so render time and late wake-ups do not add up
    // to drift.
    next += period;
    const auto now = Clock::now();
    // After a stall (a debugger, a suspended machine) start afresh instead of rendering a burst.
    if (now - next > 8 * period) {
      // With 256 frames this takes a lag of more than about 46 ms. After a smaller one the
      // deadlines stand, and sleep_until returns at once until the loop has caught up.
      next = now;
    } else {
      std::this_thread::sleep_until(next);
    }
  }
}

}  // namespace fenz
