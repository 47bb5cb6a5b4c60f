#pragma once
// The process-wide audio host. It owns the engine, the click (engine slot 1) with its
// metronome, the tape player (slot 2) and the tape; it hands out the engine lock and the sample
// clock; and it is the renderer of the audio output: per callback the load governor, the
// loop-work hook, the engine render in whole rasters with one raster rendered ahead for odd
// buffer sizes, and the tape recording; then, after the engine, the audio previews.
//
// Start-up creates the shared manager once (create), before the rack; tests create and destroy
// their own. Threads: the output's render thread runs playCallback; the start-up thread creates
// the manager and starts audio; everything else runs on the main thread. The engine lock is
// plain and not recursive: no holder calls back into an operation that takes it.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/AudioTime.h"
#include "host/audio/AqData.h"
#include "host/audio/AudioTape.h"
#include "host/audio/LoadGovernor.h"
#include "platform/AudioStreamFormat.h"
#include "platform/audio_output/AudioOutput.h"
#include "platform/audio_output/AudioOutputFactory.h"
#include "platform/preview_player/PreviewPlayer.h"

class AudioClick;
class AudioEngine;
class AudioRack;
class SamplingInstrument;

struct AudioManagerOptions {
  std::string resourceDir;             // the folder of "Click0.wav" and "Click1.wav"
  LoadClock* governorClock = nullptr;  // the governor's clocks; null for the system's
};

class AudioManager final : public fenz::AudioRenderer {
 public:
  static constexpr int kClickInstrumentIdx = 1;
  static constexpr int kPlaybackInstrumentIdx = 2;
  static constexpr int kMaxBlock = 256;             // the engine's largest block
  static constexpr int kClickSampleFrames = 12000;  // frames of a click sample that are used
  static constexpr float kMaxTapeSeconds = 3600.0f;

  using Options = AudioManagerOptions;

  // Builds the shared manager: tapeSeconds of tape, the engine with maxVoices voices and the
  // event raster (64 or 256), the governor when loadControl is set. Once, before the rack.
  static AudioManager& create(float tapeSeconds, int maxVoices, int eventRaster, bool loadControl,
                              const Options& options = {});
  // Stops audio and ends the shared manager (tests, and the end of the process).
  static void destroy();
  static AudioManager* sharedManager();
  // The one engine lock of the process.
  static std::mutex& getLock();

  AudioManager(float tapeSeconds, int maxVoices, int eventRaster, bool loadControl, const Options& options = {});
  ~AudioManager();
  AudioManager(const AudioManager&) = delete;
  AudioManager& operator=(const AudioManager&) = delete;

  // --- output
  // Nothing to set up on Linux; kept for the start-up order.
  void initAudioSession();
  // Logs what the open output reports (rate, latency, buffer, channels).
  void debug();
  // Prepares the render context and starts the output the settings name (a silent paced output
  // when no device opens). Once.
  bool startAudio(AudioLoopWork hook, void* hookContext, const fenz::AudioOutputSettings& settings);
  // The same with an output the caller made (not yet open); tests step a manual NullOutput.
  bool startAudio(AudioLoopWork hook, void* hookContext, std::unique_ptr<fenz::AudioOutput> output);
  bool restartAudio();
  void stopAudio();
  fenz::AudioOutput* getOutput() { return output_.get(); }

  // The render callback (AudioRenderer): interleaved 16-bit stereo at 44,100 Hz. Returns 0.
  int playCallback(int16_t* out, uint32_t frames);
  void renderAudio(int16_t* out, uint32_t frames) override;

  // What the render callbacks took since the output started: how many ran, how many took longer
  // than the audio they rendered lasts (a device would have run dry), and the longest; any thread.
  struct CallbackStats {
    uint64_t callbacks = 0;
    uint64_t late = 0;
    double longestSeconds = 0.0;
  };
  CallbackStats callbackStats() const;

  // --- engine, clock, format
  AudioEngine* getEngine() { return engine_.get(); }
  int64_t currentSampleTime() const { return aqData.auSampleTime.load(std::memory_order_acquire); }
  float getSampleRate() const { return static_cast<float>(format_.sampleRate); }
  int getChannels() const { return static_cast<int>(format_.channelsPerFrame); }
  int getEventRaster() const;
  const fenz::AudioStreamFormat* defaultAudioFormat() const { return &format_; }
  int clickInstrumentIdx() const { return kClickInstrumentIdx; }
  int playbackInstrumentIdx() const { return kPlaybackInstrumentIdx; }
  SamplingInstrument* getClickInstrument() { return clickInstrument_.get(); }
  SamplingInstrument* getPlaybackInstrument() { return playbackInstrument_.get(); }
  AudioClick* getClick() { return click_.get(); }
  void setRack(AudioRack* rack);
  AudioRack* getRack() const { return aqData.rack; }
  void setSampleLag(int64_t lag) { aqData.sampleLag = lag; }
  int64_t getSampleLag() const { return aqData.sampleLag; }
  // Frames rendered ahead and not yet handed out.
  uint32_t framesWaiting() const { return aqData.hangOver; }
  const LoadGovernor& governor() const { return governor_; }
  // The audio previews (the media list's), added into the output after the engine.
  fenz::PreviewPlayer& previewPlayer() { return *preview_; }

  // --- tape (see AudioTape)
  AudioTape& tape() { return *tape_; }
  void startRecord() { tape_->startRecord(); }
  bool stopRecord() { return tape_->stopRecord(); }
  bool isRecording() const { return tape_->isRecording(); }
  float getRecordedSeconds() const { return tape_->getRecordedSeconds(); }
  float getMaximumSampleSeconds() const { return tape_->getMaximumSampleSeconds(); }
  int64_t getSampleLength() const { return tape_->getSampleLength(); }
  const float* getSampleBuffer() const { return tape_->getSampleBuffer(); }
  void saveRecordingInBackground(const std::string& path) { tape_->saveRecordingInBackground(path); }
  fenz::AudioFileStatus saveRecording(const std::string& path) { return tape_->saveRecording(path); }
  bool isInBackgroundSave() const { return tape_->isInBackgroundSave(); }
  void waitForFinishingSave() { tape_->waitForFinishingSave(); }
  static int loadFile(const std::string& path, float* into, int maxFrames) {
    return AudioTape::loadFile(path, into, maxFrames);
  }
  void loadFile(const std::string& path) { tape_->loadFile(path); }
  const std::string& loadedPath() const { return tape_->loadedPath(); }
  bool didLoadSamples() const { return tape_->didLoadSamples(); }
  void setDidLoadSamples(bool v) { tape_->setDidLoadSamples(v); }
  void startPlayback() { tape_->startPlayback(currentSampleTime() + aqData.sampleLag); }
  void stopPlayback() { tape_->stopPlayback(currentSampleTime() + aqData.sampleLag); }
  bool inPlayback() const { return tape_->inPlayback(); }
  void setPlaybackLoopLeft(int left, int right) { tape_->setPlaybackLoopLeft(left, right); }
  void setLoopPlayback(bool on) { tape_->setLoopPlayback(on); }
  bool isLoopPlayback() const { return tape_->isLoopPlayback(); }
  int64_t getPlaybackFrame() { return tape_->getPlaybackFrame(); }
  int64_t getPlaybackLength() { return tape_->getPlaybackLength(); }
  void updatePlaybackSynth() { tape_->updatePlaybackSynth(); }

  // --- click: mode 0 off, 1 on, 2 on only while recording
  void setClickMode(int mode);
  int getClickMode() const { return clickMode_; }
  void startClick();
  void stopClick();
  bool inClick() const { return inClick_; }

 private:
  void loadClickSample(int slot, const std::string& file);
  void prepareRenderContext(AudioLoopWork hook, void* hookContext);

  fenz::AudioStreamFormat format_;
  AqData aqData;
  std::unique_ptr<AudioEngine> engine_;
  LoadGovernor governor_;
  std::atomic<uint64_t> callbacks_{0};
  std::atomic<uint64_t> lateCallbacks_{0};
  std::atomic<int64_t> longestCallbackNs_{0};
  std::unique_ptr<fenz::PreviewPlayer> preview_;

  AudioTime playbackTime_;
  std::unique_ptr<SamplingInstrument> playbackInstrument_;
  std::unique_ptr<AudioTape> tape_;

  AudioTime clickTime_;
  std::unique_ptr<SamplingInstrument> clickInstrument_;
  std::unique_ptr<AudioClick> click_;
  std::unique_ptr<float[]> clickSamples_[2];
  bool inClick_ = false;
  int clickMode_ = 0;

  std::unique_ptr<fenz::AudioOutput> output_;
};
