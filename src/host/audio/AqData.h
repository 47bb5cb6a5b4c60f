#pragma once
// The render context: what the render callback works with, held by value in the audio manager.
// The tape's recording fields live in AudioTape, under the engine lock.

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/AudioStreamFormat.h"

class AudioEngine;
class AudioRack;
class AudioTape;

// The loop-work hook: called once per render callback, before the engine renders and outside the
// engine lock (the application applies parked MIDI controller values there).
using AudioLoopWork = void (*)(void* context);

struct AqData {
  AudioEngine* engine = nullptr;
  const fenz::AudioStreamFormat* format = nullptr;
  AudioTape* tape = nullptr;
  AudioRack* rack = nullptr;
  int64_t sampleLag = 0;  // added to the times of the tape-playback events (main thread)
  // The sample clock: frames the engine has rendered since startAudio. Written by the render
  // thread only, read anywhere as one 64-bit value.
  std::atomic<int64_t> auSampleTime{0};
  bool loadControl = false;
  AudioLoopWork loopWork = nullptr;
  void* loopWorkContext = nullptr;
  std::unique_ptr<int16_t[]> hangOverBuffer;  // one raster of interleaved 16-bit frames
  uint32_t hangOver = 0;                      // frames rendered ahead, waiting at the end of the hang-over buffer
  uint32_t eventRaster = 0;
};
