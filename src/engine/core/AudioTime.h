#pragma once
// An instrument's tempo clock, driven by its auto-player and read by tempo-synced effects.

#include <cstdint>

struct AudioTime {
  static constexpr float kStepFactors[5] = {1.0f, 2.0f, 4.0f, 1.5f, 0.5f};

  int64_t startTime = 0;   // sample time of the clock
  float bpm = 120.0f;
  float stepPosition = 0.0f;
  float sampleRate = 44100.0f;
  float framesPerStep = 22050.0f;
  int beatIndex = 0;       // 0..4, index into kStepFactors

  void updateFramesPerStep() {
    framesPerStep = sampleRate * 60.0f / (bpm * kStepFactors[beatIndex]);
  }
};
