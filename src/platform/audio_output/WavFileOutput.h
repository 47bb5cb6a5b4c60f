#pragma once
// An output that writes what the renderer makes into a WAVE file (44,100 Hz, 16-bit stereo) as
// fast as it is asked, with no clock: the headless renderer steps it with renderFrames; started,
// a thread of its own renders until stop or until the frame limit. The file appears under its
// name only when close or finish completes it.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/audio_file/WaveFileWriter.h"
#include "platform/audio_output/AudioOutput.h"

namespace fenz {

class WavFileOutput final : public AudioOutput {
 public:
  struct Options {
    uint32_t bufferFrames = 256;  // frames per render call
    uint64_t frameLimit = 0;      // a started output stops by itself after this many frames; 0: no limit
  };

  explicit WavFileOutput(std::string path) : WavFileOutput(std::move(path), Options{}) {}
  WavFileOutput(std::string path, Options options);
  ~WavFileOutput() override;

  // Creates the (temporary) file.
  bool open(AudioRenderer& renderer, std::string* error = nullptr) override;
  bool start(std::string* error = nullptr) override;
  void stop() override;
  // Finishes the file, dropping it when a write failed; see finish for the outcome.
  void close() override;
  bool isOpen() const override { return writer_.isOpen(); }
  bool isRunning() const override { return running_.load(); }
  AudioOutputInfo info() const override;

  // Renders and writes `frames` frames on the calling thread while the output is open and not
  // started. Returns the frames written; fewer after a write failure (see error).
  uint64_t renderFrames(uint64_t frames);
  // Waits until a started output has reached its frame limit (returns at once without a limit).
  void waitUntilDone();
  // Stops, completes the file and moves it into place. False, with the reason, after any failure;
  // then the partial file is gone and the path keeps what it held before.
  bool finish(std::string* error = nullptr);
  // The first failure since open, empty when none.
  std::string error() const;
  uint64_t framesWritten() const { return written_.load(); }

 private:
  uint32_t renderBlock(uint32_t frames);  // one render call and its write; the frames written
  void runThread();
  void noteError(const std::string& e);

  std::string path_;
  Options options_;
  WaveFileWriter writer_;
  std::unique_ptr<int16_t[]> buffer_;
  std::atomic<bool> running_{false};
  std::atomic<bool> failed_{false};
  std::atomic<uint64_t> written_{0};
  std::thread thread_;
  mutable std::mutex errorLock_;
  std::string error_;
};

}  // namespace fenz
