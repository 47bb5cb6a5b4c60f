#pragma once
// The output for a machine without sound: nothing is played, but the renderer is still asked for
// its frames. Paced, a thread of its own asks for one buffer per buffer's worth of wall time at
// 44,100 Hz, so the sample clock runs as with a device. Manual, nothing runs until the owner calls
// step, on its own thread, with exactly the frame counts it wants (tests slice buffers this way).

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "platform/audio_output/AudioOutput.h"

namespace fenz {

class NullOutput final : public AudioOutput {
 public:
  enum class Mode { Paced, Manual };
  struct Options {
    Mode mode = Mode::Paced;
    uint32_t bufferFrames = 256;    // frames per paced callback
    uint32_t maxStepFrames = 4096;  // the most frames one manual render call asks for
  };

  NullOutput() : NullOutput(Options{}) {}
  explicit NullOutput(Options options);
  ~NullOutput() override;

  bool open(AudioRenderer& renderer, std::string* error = nullptr) override;
  bool start(std::string* error = nullptr) override;
  void stop() override;
  void close() override;
  bool isOpen() const override { return open_; }
  bool isRunning() const override { return running_.load(); }
  AudioOutputInfo info() const override;

  // Manual mode, open and started: renders `frames` frames in one renderer call (several calls of
  // at most maxStepFrames when more are asked), inside a RenderScope on the calling thread. When
  // capture is given it receives the 2 x frames samples. Returns the frames rendered (0 when the
  // output is paced, closed or stopped).
  uint32_t step(uint32_t frames, int16_t* capture = nullptr);

 private:
  void runPaced();

  Options options_;
  bool open_ = false;
  std::atomic<bool> running_{false};
  std::unique_ptr<int16_t[]> buffer_;
  uint32_t bufferCapacity_ = 0;
  std::thread thread_;
};

}  // namespace fenz
