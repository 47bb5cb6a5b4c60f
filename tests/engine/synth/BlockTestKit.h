#pragma once
// Helpers for the voice building block tests: a wave store whose samples name their wave and
// level, the generated wave set, and parameter slots to bind operators to.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/AudioParam.h"
#include "engine/synth/waves/WaveLayout.h"
#include "engine/synth/waves/WaveStore.h"

namespace fenz::test {

inline constexpr float kSampleRate = 44100.0f;
inline constexpr float kControlRate64 = 44100.0f / 64.0f;    // 689.0625 steps per second
inline constexpr float kControlRate256 = 44100.0f / 256.0f;  // 172.265625 steps per second

// Every sample of level l of wave w holds 16 × w + l, so a table pointer tells which wave and
// level it reads.
inline float patternValue(int wave, int level) {
  return static_cast<float>(16 * wave + level);
}

inline std::unique_ptr<WaveStore> makePatternStore() {
  auto store = std::make_unique<WaveStore>();
  for (int w = 0; w < kWaveCount; ++w) {
    float* data = store->mutableWave(w);
    for (int l = 0; l < FZSubTableCount; ++l)
      for (int n = 0; n < FZSubTabLength[l]; ++n) data[waveLevelOffset(l) + n] = patternValue(w, l);
  }
  return store;
}

inline std::string generatedWaveDir() {
  return waveResourceDir(FENZ_RESOURCE_DIR);
}

// The wave files the build generated; fails the calling test when they cannot be read.
inline std::unique_ptr<WaveStore> loadGeneratedStore() {
  auto store = std::make_unique<WaveStore>();
  const WaveLoadResult r = store->loadFromDir(generatedWaveDir());
  EXPECT_TRUE(r.ok()) << r.message;
  return store;
}

// A value with its changed flag cleared, as after the engine's end-of-block clear.
inline void setQuietly(AudioParam& p, float v) {
  p.value = v;
  p.changed = false;
}

}  // namespace fenz::test
