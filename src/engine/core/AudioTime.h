#pragma once
// An instrument's tempo clock, driven by its auto-player and read by tempo-synced effects.

#include <cstdint>

struct AudioTime {
  static constexpr float kStepFactors[5] = {1.0f, 2.0f, 4.0f, 1.5f, 0.5f};

  int64_t startTime = 0;   // sample time of the clock
  float bpm = 120.0f;
  // Steps since the clock restarted. A float would stop advancing after some hours (its spacing
  // outgrows one block's step), so the sum is kept in double: each block's step is still
  // computed in single precision and adds exactly for days.
  double stepPosition = 0.0;
  float sampleRate = 44100.0f;
  float framesPerStep = 22050.0f;
  int beatIndex = 0;       // 0..4, index into kStepFactors

  void updateFramesPerStep() {
    framesPerStep = sampleRate * 60.0f / (bpm * kStepFactors[beatIndex]);
  }
  // Moves the clock on by one block of N frames.
  void advance(unsigned long N) {
    startTime += static_cast<int64_t>(N);
    stepPosition += static_cast<double>(static_cast<float>(N) / framesPerStep);
  }
};
