#pragma once
// Helpers for the master chain tests: stereo signals in and out of the block layout, a master
// with a chorus wave the test chooses, and an instrument that plays a fixed signal through a
// master inside a real engine.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/AudioEngine.h"
#include "engine/core/AudioInstrument.h"
#include "engine/synth/master/FZMaster.h"
#include "engine/synth/master/FZMasterParams.h"
#include "engine/synth/waves/WaveStore.h"
#include "engine/synth/waves/WaveTable.h"

namespace fenz::test {

inline constexpr float kRate = 44100.0f;

struct Stereo {
  std::vector<float> l, r;
  explicit Stereo(size_t n = 0) : l(n, 0.0f), r(n, 0.0f) {}
  size_t size() const { return l.size(); }
};

// frames frames of a stereo signal into the block layout (8 left, then 8 right samples).
inline void toBlocks(const Stereo& s, size_t from, size_t frames, float* out) {
  for (size_t f = 0; f < frames; ++f) {
    const size_t b = f / 8, k = f % 8;
    out[b * 16 + k] = s.l[from + f];
    out[b * 16 + 8 + k] = s.r[from + f];
  }
}

inline void fromBlocks(const float* in, size_t frames, Stereo& s, size_t to) {
  for (size_t f = 0; f < frames; ++f) {
    const size_t b = f / 8, k = f % 8;
    s.l[to + f] = in[b * 16 + k];
    s.r[to + f] = in[b * 16 + 8 + k];
  }
}

// A store whose wave 2 (the chorus shape) is the given function of the table position.
template <class F>
std::unique_ptr<WaveStore> storeWithChorusWave(F shape) {
  auto store = std::make_unique<WaveStore>();
  float* w = store->mutableWave(2);
  for (int i = 0; i < FZSubTabLength[0]; ++i) w[i] = shape(i);
  return store;
}

// One FZMaster on its own group, with every effect off until a test turns it on.
struct MasterRig {
  explicit MasterRig(std::unique_ptr<WaveStore> s = storeWithChorusWave([](int) { return 0.0f; }))
      : store(std::move(s)) {
    table.selectWave(2);
    master = std::make_unique<FZMaster>(kRate, 2, 256, &group, &clock, &table);
    set(fzmaster::kDelayMix, 0.0f);
    set(fzmaster::kDelayFeedback, 0.0f);
    set(fzmaster::kDelayXFeedback, 0.0f);
  }
  void set(int i, float v) { group.param(i).set(v); }

  // Runs the whole signal through the master chain in chunks of `chunk` frames.
  Stereo process(const Stereo& in, size_t chunk = 256) { return process(*master, in, chunk); }
  // The same through one stage of the chain.
  Stereo process(AudioGenerator& stage, const Stereo& in, size_t chunk = 256) {
    Stereo out(in.size());
    std::vector<float> buf(chunk * 2);
    for (size_t at = 0; at < in.size(); at += chunk) {
      const size_t n = std::min(chunk, in.size() - at);
      toBlocks(in, at, n, buf.data());
      stage.calc(buf.data(), n, 10);
      fromBlocks(buf.data(), n, out, at);
    }
    return out;
  }

  std::unique_ptr<WaveStore> store;
  WaveTable table{store.get(), 1, FZSubTabLength};
  AudioParamGroup group;
  AudioTime clock;
  std::unique_ptr<FZMaster> master;
};

// Index of the first sample whose magnitude exceeds eps, or -1.
inline long firstAbove(const std::vector<float>& v, float eps, size_t from = 0) {
  for (size_t i = from; i < v.size(); ++i)
    if (v[i] > eps || v[i] < -eps) return static_cast<long>(i);
  return -1;
}

// A voice that adds a fixed stereo signal, frame by frame from its note's start, and nothing
// after the signal ends. It allocates nothing while it plays.
class SignalVoice : public NoteGenerator {
 public:
  SignalVoice(AudioParamGroup* g, const Stereo* signal_) : NoteGenerator(kRate, 2, g), signal(signal_) {}
  void init(float f, int k, float gf, int gk, float v, float p, long long t) override {
    NoteGenerator::init(f, k, gf, gk, v, p, t);
    pos = 0;
  }
  void calc(float* buffer, unsigned long N, int) override { add(buffer, N); }
  void calcOff(float* buffer, unsigned long N, int) override { add(buffer, N); }
  bool offPhaseFinished() const override { return true; }

 private:
  void add(float* buffer, unsigned long N) {
    for (unsigned long f = 0; f < N; ++f, ++pos) {
      if (pos >= signal->size()) return;
      buffer[(f / 8) * 16 + f % 8] += signal->l[pos];
      buffer[(f / 8) * 16 + 8 + f % 8] += signal->r[pos];
    }
  }
  const Stereo* signal;
  size_t pos = 0;
};

// An instrument whose one voice plays `signal` and whose master is an FZMaster on group 1.
class MasterInstrument : public AudioInstrument {
 public:
  MasterInstrument(const Stereo* signal, std::unique_ptr<WaveStore> s)
      : AudioInstrument(1, kRate, 2, 256, &clock), store(std::move(s)) {
    table.selectWave(2);
    program = std::make_unique<AudioProgram>();
    program->allocateGroups(2);
    program->group(0).allocate(0, "Empty");
    program->group(0).setInitialised(true);
    generators[0] = std::make_unique<SignalVoice>(&program->group(0), signal);
    fzMaster = std::make_unique<FZMaster>(kRate, 2, 256, &program->group(1), &clock, &table);
    master = fzMaster.get();
    createBank(1);
  }
  AudioParamGroup& masterGroup() { return program->group(1); }

  AudioTime clock;
  std::unique_ptr<WaveStore> store;
  WaveTable table{store.get(), 1, FZSubTabLength};
  std::unique_ptr<FZMaster> fzMaster;
};

// An engine with one MasterInstrument in slot 0; render() collects the 16-bit output.
struct MasterEngineRig {
  explicit MasterEngineRig(const Stereo* signal)
      : engine(kRate, 2, 256, 64, 16),
        synth(signal, storeWithChorusWave([](int) { return 0.0f; })) {
    engine.addInstrument(0, &synth);
  }
  void play() { engine.putOnEvent(engine.getTime(), 60, -1, 1.0f, 1.0f, 0.5f, &synth); }
  // Renders frames frames (a multiple of 256) and returns them as floats of the 16-bit output.
  Stereo render(size_t frames) {
    Stereo out(frames);
    std::vector<short> pcm(512);
    for (size_t at = 0; at < frames; at += 256) {
      engine.calc(pcm.data(), 256, nullptr, 10);
      for (size_t f = 0; f < 256; ++f) {
        out.l[at + f] = static_cast<float>(pcm[2 * f]) / 32767.0f;
        out.r[at + f] = static_cast<float>(pcm[2 * f + 1]) / 32767.0f;
      }
    }
    return out;
  }
  AudioEngine engine;
  MasterInstrument synth;
};

}  // namespace fenz::test
