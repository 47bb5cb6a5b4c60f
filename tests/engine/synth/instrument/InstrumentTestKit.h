#pragma once
// The synthesizer instrument on a real engine, as the rack builds it: 128 voices, raster 64,
// the arpeggiator's group 2, the generated wave files. Renders collect the float record mix.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/AudioEngine.h"
#include "engine/perform/ArpParams.h"
#include "engine/synth/instrument/FZInstrument.h"
#include "engine/synth/voice/VoiceTestKit.h"

namespace fenz::test {

struct InstrumentRig {
  explicit InstrumentRig(int raster = 64, int voices = 128, int active = 10)
      : engine(44100.0f, 2, 256, raster, voices),
        synth(voices, 44100.0f, 2, 256, static_cast<unsigned long>(raster), &clock, &generatedWaves(),
              AudioArpeggiatorInitParams) {
    synth.record = true;
    engine.addInstrument(0, &synth);
    engine.setMaxVoicesActive(active);
  }
  AudioEventRef on(long long t, short key, float velocity = 0.8f) {
    return engine.putOnEvent(t, key, -1, velocity, 1.0f, 0.5f, &synth);
  }
  void off(long long t, AudioEventRef ref) { engine.putOffEvent(t, ref, 0.0f); }
  AudioParam& p(int group, int i) { return synth.getProgram()->group(group).param(i); }
  // Renders frames in blocks of `block` and appends the interleaved float mix.
  void render(long frames, int block = 256, int quality = 10) {
    std::vector<short> out(2 * static_cast<size_t>(block));
    std::vector<float> rec(2 * static_cast<size_t>(block));
    for (long done = 0; done < frames; done += block) {
      engine.calc(out.data(), static_cast<unsigned long>(block), rec.data(), quality);
      mix.insert(mix.end(), rec.begin(), rec.end());
    }
  }
  std::vector<float> channel(int c, size_t fromFrame = 0) const {
    std::vector<float> x;
    for (size_t i = fromFrame * 2 + static_cast<size_t>(c); i < mix.size(); i += 2) x.push_back(mix[i]);
    return x;
  }

  AudioTime clock;
  AudioEngine engine;
  FZInstrument synth;
  std::vector<float> mix;
};

// FNV-1a over the bit patterns of the floats: any change of any sample changes it.
inline uint64_t checksumOf(const float* x, size_t n, uint64_t h = 1469598103934665603ull) {
  for (size_t i = 0; i < n; ++i) {
    uint32_t bits;
    std::memcpy(&bits, &x[i], sizeof bits);
    for (int b = 0; b < 4; ++b) {
      h ^= (bits >> (8 * b)) & 0xffu;
      h *= 1099511628211ull;
    }
  }
  return h;
}

inline double peakOf(const std::vector<float>& x) {
  double p = 0.0;
  for (float v : x) p = std::max(p, std::fabs(static_cast<double>(v)));
  return p;
}

}  // namespace fenz::test
