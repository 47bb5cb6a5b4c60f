#pragma once
// The audio side of the tape recorder: the float tape buffer (interleaved stereo), arming and
// ending a recording into it, writing the last recording as a WAVE file on a thread of its own,
// loading any audio file into it, and playing it back through the tape-player instrument with a
// loop window and a loop switch.
//
// Threads. The main thread calls every operation; the render thread records through recordTarget
// and recorded; one save thread at a time writes a file.
// - Recording state (armed, waiting for the first note, the capacity) is guarded by the engine
//   lock, which the render thread holds for each whole chunk: arming and disarming take it, so
//   stopRecord reads the count at a block boundary and no later block can add to it. Only the
//   render thread moves the write position on; recordPos and the recording flag are also
//   published as atomics for readers without the lock.
// - A save reads the first frames of the buffer while the render thread may play it. startRecord
//   and loadFile wait for a running save; a new save joins the one before it.
// - One buffer serves for the life of the tape. A load first, under the lock, ends any recording,
//   moves each voice still playing the tape (a released voice reads on through its release) onto
//   a few milliseconds of what it would have played next, faded out, in a slot of its own (the
//   voice ends with it), drops a playback note not yet started, and detaches the player's
//   sample; then reads the file into the buffer without the lock, where the render thread cannot
//   reach it; then attaches the sample again under the lock. So the render thread never reads a
//   half-written tape, a sounding tape ends without a click (a playback started meanwhile waits
//   for the fade), and nothing slow runs under the lock.

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/core/AudioEvent.h"
#include "platform/audio_file/AudioFileResult.h"

class AudioEngine;
class SamplingInstrument;
class SamplingSynth;

class AudioTape {
 public:
  // Called on the save thread before it writes; a test holds a save with it.
  using SaveHook = void (*)(void* context);

  // maxSamples frames of capacity. The player's sample 0 is pointed at the (silent) buffer with
  // length 0. lock is the engine lock.
  AudioTape(int64_t maxSamples, AudioEngine& engine, SamplingInstrument& player, std::mutex& lock);
  ~AudioTape();  // waits for a running save
  AudioTape(const AudioTape&) = delete;
  AudioTape& operator=(const AudioTape&) = delete;

  // --- recording (main thread)
  void startRecord();
  // Ends the take armed by startRecord (also after the tape filled up); true when frames were
  // recorded, and then the tape holds exactly them. A second call for the same take is false.
  bool stopRecord();
  bool isRecording() const { return recording_.load(std::memory_order_acquire); }
  int64_t getRecordPos() const { return recordPos_.load(std::memory_order_acquire); }
  float getRecordedSeconds() const;
  float getMaximumSampleSeconds() const;
  int64_t getMaxSamples() const { return maxSamples_; }
  int64_t getSampleLength() const { return sampleLength_; }
  const float* getSampleBuffer() const { return tape_.get(); }

  // --- recording (render thread, engine lock held)
  // Where the engine writes the record mix of the next N-frame chunk, or null. While waiting for
  // the first note the chunk goes to a scratch block, so an armed take that never starts leaves
  // the tape as it was. A chunk that no longer fits ends the recording.
  float* recordTarget(unsigned long N);
  // After the chunk: noteOn tells whether a recorded instrument's note-on was dispatched in it.
  void recorded(unsigned long N, bool noteOn);

  // --- saving
  // Writes the last recording (its first recordPos frames) at path, on the calling thread. On any
  // failure the partial file is gone, so is an older file at path (it would no longer be this
  // take), and the failure is logged and returned.
  fenz::AudioFileStatus saveRecording(const std::string& path);
  void saveRecordingInBackground(const std::string& path);
  bool isInBackgroundSave() const { return savesRunning_.load(std::memory_order_acquire) > 0; }
  void waitForFinishingSave();
  // What the last finished save (background or not) came to.
  fenz::AudioFileStatus lastSaveStatus() const;
  void setSaveHook(SaveHook hook, void* context);

  // --- loading
  // Reads up to maxFrames frames of any audio file into `into` as 44,100 Hz stereo floats; the
  // frames read, 0 on any error (logged).
  static int loadFile(const std::string& path, float* into, int maxFrames);
  // Loads the file as the tape (an empty tape when it cannot be read), with the loop switched off.
  // A recording in progress ends without a take, and playback ends: the voices playing the tape
  // fade out over kFadeFrames.
  void loadFile(const std::string& path);
  static constexpr int kFadeFrames = 256;
  const std::string& loadedPath() const { return loadedPath_; }
  bool didLoadSamples() const { return didLoadSamples_; }
  void setDidLoadSamples(bool v) { didLoadSamples_ = v; }

  // --- playback (main thread); time is the event time of the tape-player note
  void startPlayback(int64_t time);
  void stopPlayback(int64_t time);
  bool inPlayback() const { return isPlaying_; }
  // The loop window in frames, kept inside the tape.
  void setPlaybackLoopLeft(int left, int right);
  void setLoopPlayback(bool on);
  bool isLoopPlayback() const;
  // Play position and window length of the voice playing the tape, -1 when none plays.
  int64_t getPlaybackFrame();
  int64_t getPlaybackLength();
  void updatePlaybackSynth();

 private:
  struct FreeDeleter {
    void operator()(float* p) const { std::free(p); }
  };
  using Buffer = std::unique_ptr<float[], FreeDeleter>;
  static Buffer allocate(int64_t frames);

  void endRecordingLocked();  // render thread, lock held
  void fadeOutTapeVoicesLocked();
  void setTapeLocked(int64_t frames);
  void detachTapeLocked();
  fenz::AudioFileStatus writeRecording(const std::string& path, const float* data, int64_t frames);

  AudioEngine& engine_;
  SamplingInstrument& player_;
  std::mutex& lock_;
  const int64_t maxSamples_;
  Buffer tape_;  // what plays, what records, what saves, and where a load is read
  Buffer waitChunk_;
  Buffer fadeTails_;  // kFadeSlots tails of kFadeFrames frames, for the voices a load fades out
  int64_t fadeEndTime_ = 0;  // engine time when the last tails are silent (under the lock)
  int64_t sampleLength_ = 0;

  // Guarded by the engine lock.
  bool armed_ = false;
  bool waitForNoteOn_ = false;
  bool takePending_ = false;  // armed since the last stopRecord
  int64_t maxRecordSamples_ = 0;
  // Written under the lock, read anywhere.
  std::atomic<int64_t> recordPos_{0};
  std::atomic<bool> recording_{false};

  std::mutex saveThreadMutex_;  // the thread handle; never taken by the save thread
  std::thread saveThread_;
  std::atomic<int> savesRunning_{0};
  mutable std::mutex saveStatusMutex_;
  fenz::AudioFileStatus lastSaveStatus_;
  SaveHook saveHook_ = nullptr;
  void* saveHookContext_ = nullptr;

  std::string loadedPath_;
  bool didLoadSamples_ = false;

  AudioEventRef playbackEvent_;
  bool isPlaying_ = false;
  SamplingSynth* playbackSynth_ = nullptr;
};
