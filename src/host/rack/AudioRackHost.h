#pragma once
// What the rack needs of the audio host: the engine, the one engine lock and the sample clock.
// The audio manager supplies them (AudioRackHostOf); a test supplies its own engine, lock and clock
// and runs the rack without any audio output.

#include <cstdint>
#include <mutex>

class AudioEngine;
class AudioManager;

struct AudioRackHost {
  AudioEngine* engine = nullptr;
  std::mutex* engineLock = nullptr;
  // The sample clock (frames rendered so far), read on any thread.
  int64_t (*sampleClock)(void* context) = nullptr;
  void* clockContext = nullptr;

  int64_t now() const { return sampleClock ? sampleClock(clockContext) : 0; }
};

// The manager's engine, getLock and currentSampleTime.
AudioRackHost AudioRackHostOf(AudioManager& manager);
