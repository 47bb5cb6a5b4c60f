#pragma once
// A small synthesizer instrument for voice tests: an edit program whose group 0 the first voice
// fills, the four shared wave tables on the generated waves, and FZSynth generators. An engine
// rig renders it with the render-thread guard on and collects the float mix.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/AudioEngine.h"
#include "engine/core/AudioInstrument.h"
#include "engine/synth/kernel/FZControlSteps.h"
#include "engine/synth/voice/FZSynth.h"
#include "engine/synth/waves/WaveStore.h"
#include "engine/synth/waves/WaveTable.h"

namespace fenz::test {

// The generated wave files, read once per test process.
inline const WaveStore& generatedWaves() {
  static const std::unique_ptr<WaveStore> store = [] {
    auto s = std::make_unique<WaveStore>();
    const WaveLoadResult r = s->loadFromDir(waveResourceDir(FENZ_RESOURCE_DIR));
    EXPECT_TRUE(r.ok()) << r.message;
    return s;
  }();
  return *store;
}

// The four tables a synth instrument hands its voices.
struct VoiceTables {
  explicit VoiceTables(const WaveStore& store)
      : osc1(&store, FZSubTableCount, FZSubTabLength),
        osc2(&store, FZSubTableCount, FZSubTabLength),
        lfo1(&store, 1, FZSubTabLength),
        lfo2(&store, 1, FZSubTabLength) {}
  WaveTable osc1, osc2, lfo1, lfo2;
};

class TestSynthInstrument : public AudioInstrument {
 public:
  TestSynthInstrument(int voices, int raster, const WaveStore& store = generatedWaves())
      : AudioInstrument(voices, 44100.0f, 2, 256, &clock), tables(store) {
    program = std::make_unique<AudioProgram>();
    program->allocateGroups(1);
    for (int i = 0; i < voices; ++i)
      generators[static_cast<size_t>(i)] =
          std::make_unique<FZSynth>(44100.0f, 2, 256, raster, &program->group(0), &tables.osc1, &tables.osc2,
                                    &tables.lfo1, &tables.lfo2);
    createBank(2);
    record = true;  // so the engine hands out the float mix
  }
  AudioParam& p(int i) { return program->group(0).param(i); }
  FZSynth* voice(int i) { return static_cast<FZSynth*>(getGenerator(i)); }

  AudioTime clock;
  VoiceTables tables;
};

struct SynthRig {
  explicit SynthRig(int raster = 64, int voices = 8) : engine(44100.0f, 2, 256, raster, 128), synth(voices, raster) {
    engine.addInstrument(0, &synth);
    engine.setMaxVoicesActive(voices);
  }
  AudioEventRef on(long long t, short key, float velocity = 0.8f, short glideKey = -1) {
    return engine.putOnEvent(t, key, glideKey, velocity, 1.0f, 0.5f, &synth);
  }
  // Renders frames (a multiple of 256) and appends the interleaved float mix to `mix`.
  void render(long frames, int quality = 10) {
    std::vector<short> out(512);
    std::vector<float> rec(512);
    for (long done = 0; done < frames; done += 256) {
      engine.calc(out.data(), 256, rec.data(), quality);
      mix.insert(mix.end(), rec.begin(), rec.end());
    }
  }
  std::vector<float> channel(int c, size_t from = 0) const {
    std::vector<float> x;
    for (size_t i = from * 2 + static_cast<size_t>(c); i < mix.size(); i += 2) x.push_back(mix[i]);
    return x;
  }
  AudioEngine engine;
  TestSynthInstrument synth;
  std::vector<float> mix;
};

// The 8-sample records the kernel computes from the voice's control steps of its last block.
inline std::vector<float> recordsOf(const FZSynth& v, int passes) {
  std::vector<float> r(static_cast<size_t>(passes) * fzk::kRecordLen);
  fzk::expandSteps(v.controlSteps(), passes, v.getControlRaster() / fzk::kPass, v.rampsSignals(), r.data());
  return r;
}

inline double rmsOf(const std::vector<float>& x) {
  double s = 0.0;
  for (float v : x) s += static_cast<double>(v) * v;
  return x.empty() ? 0.0 : std::sqrt(s / static_cast<double>(x.size()));
}

// Upward zero crossings per second.
inline double pitchOf(const std::vector<float>& x) {
  int n = 0;
  for (size_t i = 1; i < x.size(); ++i)
    if (x[i - 1] < 0.0f && x[i] >= 0.0f) ++n;
  return n * 44100.0 / static_cast<double>(x.size());
}

}  // namespace fenz::test

namespace fenz::test {

// One voice outside any engine, on its own group, for tests that step it by hand.
struct LoneVoice {
  explicit LoneVoice(int raster = 64, const WaveStore& store = generatedWaves())
      : tables(store), voice(44100.0f, 2, 256, raster, &group, &tables.osc1, &tables.osc2, &tables.lfo1, &tables.lfo2) {}
  AudioParam& p(int i) { return group.param(i); }
  void set(int i, float v) { group.param(i).set(v); }
  void clearFlags() {
    for (int i = 0; i < group.getNumParams(); ++i) group.param(i).changed = false;
  }
  void start(int key, float velocity = 0.8f, long long time = 0, int glideKey = -1) {
    const float f = AudioEvent::noteFrequency(key, 1.0f);
    const float gf = glideKey >= 1 ? AudioEvent::noteFrequency(glideKey, 1.0f) : 0.0f;
    voice.init(f, key, gf, glideKey, velocity, 0.5f, time);
  }
  // One engine-style block: render, then clear the flags as the engine does.
  void block(float* buf, unsigned long n = 256, bool off = false, int quality = 10) {
    voice.calcOnOff(buf, n, off, quality);
    clearFlags();
  }
  VoiceTables tables;
  AudioParamGroup group;
  FZSynth voice;
};

}  // namespace fenz::test
