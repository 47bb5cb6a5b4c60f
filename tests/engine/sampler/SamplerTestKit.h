#pragma once
// A sample-player instrument in a real engine, with samples the tests build: ramps whose every
// sample names its frame and channel, and constant levels that name their slot.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/AudioEngine.h"
#include "engine/sampler/SamplingInstrument.h"
#include "engine/sampler/SamplingParams.h"

namespace fenz::test {

// Frame i of the ramp: (i + 1) / 4096 on the left, the negative on the right.
inline float rampValue(int64_t frame, int channel) {
  const float v = static_cast<float>(frame + 1) / 4096.0f;
  return channel == 0 ? v : -v;
}

inline std::vector<float> rampSamples(int64_t frames) {
  std::vector<float> d(static_cast<size_t>(frames * 2));
  for (int64_t i = 0; i < frames; ++i) {
    d[static_cast<size_t>(2 * i)] = rampValue(i, 0);
    d[static_cast<size_t>(2 * i + 1)] = rampValue(i, 1);
  }
  return d;
}

inline void loadSlot(Sample& s, std::vector<float>& data, int64_t start, int64_t end) {
  s.data = data.data();
  s.channels = 2;
  s.length = static_cast<int64_t>(data.size() / 2);
  s.start = start;
  s.end = end;
}

// The tape-player shape: three voices, no auto-player, in engine slot 2, feeding the record mix
// so the tests read its output as floats.
struct SamplerRig {
  explicit SamplerRig(int voices = 3)
      : engine(44100.0f, 2, 256, 64, 16), inst(voices, 44100.0f, 2, 256, nullptr, &clock) {
    engine.addInstrument(2, &inst);
    inst.record = true;
    setParam(0, sampler::kRelease, 0.0f);
  }
  void setParam(int group, int index, float v) { inst.getProgram()->group(group).param(index).set(v); }
  void loop(bool on) { setParam(0, sampler::kSample, on ? sampler::kLoopOn : 0.0f); }
  AudioEventRef on(long long t, short key) { return engine.putOnEvent(t, key, -1, 1.0f, 1.0f, 0.5f, &inst); }
  void off(long long t, AudioEventRef r) { engine.putOffEvent(t, r, 0.0f); }

  // Renders frames frames (a multiple of 256); returns left and right of the float record mix.
  void render(size_t frames, std::vector<float>& l, std::vector<float>& r) {
    std::vector<short> pcm(512);
    std::vector<float> rec(512);
    for (size_t at = 0; at < frames; at += 256) {
      engine.calc(pcm.data(), 256, rec.data(), 10);
      for (size_t f = 0; f < 256; ++f) {
        l.push_back(rec[2 * f]);
        r.push_back(rec[2 * f + 1]);
      }
    }
  }

  AudioTime clock;
  AudioEngine engine;
  SamplingInstrument inst;
};

}  // namespace fenz::test
