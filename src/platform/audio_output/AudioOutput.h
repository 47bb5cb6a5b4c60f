#pragma once
// The output layer's one interface. Every output asks a renderer for 44,100 Hz interleaved signed
// 16-bit stereo, whatever the device runs at; an output whose device runs at another rate converts
// after the renderer, never inside it.
//
// Threads: open, start, stop and close belong to one controlling thread. renderAudio runs on the
// output's render thread (or, for NullOutput in manual mode, on the thread that steps it) inside a
// fenz::RenderScope that also covers the output's own conversion, so nothing there may allocate.

#include <atomic>
#include <cstdint>
#include <string>

namespace fenz {

class AudioRenderer {
 public:
  // Fills `frames` frames (2 x frames samples, left first) at 44,100 Hz. `frames` is at least 1
  // and at most the output's AudioOutputInfo::maxRenderFrames; it may differ from call to call.
  virtual void renderAudio(int16_t* interleavedStereo, uint32_t frames) = 0;

 protected:
  ~AudioRenderer() = default;
};

struct AudioOutputInfo {
  std::string backend;              // "JACK", "PulseAudio", "ALSA", "null", "WAVE file"
  std::string device;               // the device (for JACK, the client it plays to) or the file path
  std::string client;               // our JACK client's name; empty on the other outputs
  double deviceSampleRate = 0;      // the rate the device runs at (the stream is always 44,100)
  uint32_t deviceBufferFrames = 0;  // frames per device callback, at the device rate
  uint32_t maxRenderFrames = 0;     // the most frames one renderAudio call asks for
  double latencySeconds = 0;        // what the device reports for its own buffering
  int channels = 2;
  bool resampling = false;  // the device rate is not 44,100 and the output converts
};

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Opens the device and allocates every buffer the callback will use. The renderer must outlive
  // the open stream. On failure returns false and says why in *error (when given).
  virtual bool open(AudioRenderer& renderer, std::string* error = nullptr) = 0;
  virtual bool start(std::string* error = nullptr) = 0;
  // Returns once no callback runs any more.
  virtual void stop() = 0;
  virtual void close() = 0;
  virtual bool isOpen() const = 0;
  virtual bool isRunning() const = 0;
  virtual AudioOutputInfo info() const = 0;

  // Frames at 44,100 Hz and renderAudio calls handed to the renderer since construction; any thread.
  uint64_t framesRendered() const { return counter_.frames.load(std::memory_order_relaxed); }
  uint64_t renderCalls() const { return counter_.calls.load(std::memory_order_relaxed); }

 protected:
  AudioOutput() = default;
  // Implementations bind the caller's renderer here at open and call renderer() from their callback.
  void bindRenderer(AudioRenderer* target) { counter_.target = target; }
  AudioRenderer& renderer() { return counter_; }

 private:
  // Forwards to the bound renderer and counts what it delivered.
  class Counter final : public AudioRenderer {
   public:
    void renderAudio(int16_t* out, uint32_t frames) override {
      target->renderAudio(out, frames);
      this->frames.fetch_add(frames, std::memory_order_relaxed);
      calls.fetch_add(1, std::memory_order_relaxed);
    }
    AudioRenderer* target = nullptr;
    std::atomic<uint64_t> frames{0};
    std::atomic<uint64_t> calls{0};
  };
  Counter counter_;
};

}  // namespace fenz
