#pragma once
// Test rig for the audio host: a shared AudioManager built the way start-up builds it (the click
// from the generated resources), a stub synthesizer in slot 0 whose voices play a signal the tests
// can predict frame by frame, and a manual NullOutput that the test steps with any buffer size.
// Every step runs inside a RenderScope, so the allocation guard watches the whole render callback.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/FenzLog.h"
#include "engine/core/AudioEngine.h"
#include "engine/core/AudioInstrument.h"
#include "host/audio/AudioManager.h"
#include "platform/audio_output/NullOutput.h"
#include "platform/support/TestAudio.h"
#include "support/TempDir.h"

namespace fenz::test {

// The stub's signal: frame n of a note (counted from its note-on) on channel c.
inline float stubSignal(int64_t n, int c) {
  const float v = static_cast<float>(n % 331) / 1000.0f - 0.15f;
  return c == 0 ? v : -0.5f * v;
}

// A voice of the stub synthesizer: plays the pattern when one is set (left = pattern, right =
// -pattern), else stubSignal, times the velocity; releases linearly over releaseFrames.
class StubVoice : public NoteGenerator {
 public:
  StubVoice(AudioParamGroup* group, const std::vector<float>* pattern_, const int* releaseFrames_)
      : NoteGenerator(44100.0f, 2, group), pattern(pattern_), releaseFrames(releaseFrames_) {}

  void init(float f, int k, float gf, int gk, float v, float p, long long t) override {
    NoteGenerator::init(f, k, gf, gk, v, p, t);
    n = 0;
    releaseLeft = *releaseFrames;
  }
  void calc(float* buffer, unsigned long N, int) override { render(buffer, N, false); }
  void calcOff(float* buffer, unsigned long N, int) override { render(buffer, N, true); }
  bool offPhaseFinished() const override { return releaseLeft <= 0; }

  float value(int64_t k, int c) const {
    if (pattern->empty()) return stubSignal(k, c) * velocity;
    const float v = (*pattern)[static_cast<size_t>(k) % pattern->size()];
    return c == 0 ? v : -v;
  }

 private:
  // Block layout: per 8 frames, 8 samples of the left channel, then 8 of the right.
  void render(float* buffer, unsigned long N, bool releasing) {
    for (unsigned long i = 0; i < N; ++i, ++n) {
      float gain = 1.0f;
      if (releasing) {
        gain = releaseLeft > 0 ? static_cast<float>(releaseLeft) / static_cast<float>(*releaseFrames) : 0.0f;
        if (releaseLeft > 0) --releaseLeft;
      }
      for (int c = 0; c < 2; ++c)
        buffer[(i / 8) * 16 + static_cast<unsigned long>(c) * 8 + i % 8] += value(n, c) * gain;
    }
  }
  const std::vector<float>* pattern;
  const int* releaseFrames;
  int64_t n = 0;
  long releaseLeft = 0;
};

// The synthesizer's stand-in: a recorded, loaded instrument. Logs every block the engine renders
// (frames and quality) into a fixed array, so the log costs the render thread nothing.
class StubSynth : public AudioInstrument {
 public:
  explicit StubSynth(int voices = 8) : AudioInstrument(voices, 44100.0f, 2, 256, &clock) {
    static const AudioParamSpec table[] = {{"Level", "Level", 0.5f, 0, nullptr}};
    program = std::make_unique<AudioProgram>();
    program->allocateGroups(1);
    program->group(0).fill(table, 1, "StubGroup");
    for (int i = 0; i < voices; ++i)
      generators[static_cast<size_t>(i)] = std::make_unique<StubVoice>(&program->group(0), &pattern, &releaseFrames);
    record = true;
  }
  void calcMaster(int N, int quality) override {
    if (blockCount < kLogLen) blocks[static_cast<size_t>(blockCount)] = {N, quality};
    ++blockCount;
    AudioInstrument::calcMaster(N, quality);
  }

  struct Block {
    int frames;
    int quality;
  };
  static constexpr int kLogLen = 4096;
  std::array<Block, kLogLen> blocks{};
  int blockCount = 0;
  std::vector<int> blockSizes() const {
    std::vector<int> v;
    for (int i = 0; i < blockCount && i < kLogLen; ++i) v.push_back(blocks[static_cast<size_t>(i)].frames);
    return v;
  }

  std::vector<float> pattern;  // set before notes play
  int releaseFrames = 512;
  AudioTime clock;
};

// The program log in a temporary folder for one test.
class TestLog {
 public:
  TestLog() { FenzLogStart(dir.path().c_str(), false); }
  ~TestLog() { FenzLogShutdown(); }
  std::string text() const { return FenzLogReadTail().value_or(std::string()); }
  bool has(const std::string& line) const { return text().find(line) != std::string::npos; }
  TempDir dir;
};

inline std::string resourceDir() {
  return FENZ_RESOURCE_DIR;
}

struct RigOptions {
  float tapeSeconds = 30.0f;
  int raster = 64;
  bool loadControl = false;
  LoadClock* clock = nullptr;
  AudioLoopWork loopWork = nullptr;
  void* loopWorkContext = nullptr;
};

// The shared manager with the stub synthesizer in slot 0 and a manual output, started.
class HostRig {
 public:
  explicit HostRig(const RigOptions& o = {}) {
    AudioManagerOptions mo;
    mo.resourceDir = resourceDir();
    mo.governorClock = o.clock;
    manager = &AudioManager::create(o.tapeSeconds, 16, o.raster, o.loadControl, mo);
    engine = manager->getEngine();
    engine->addInstrument(0, &synth);
    engine->setMaxVoicesActive(10);
    NullOutput::Options no;
    no.mode = NullOutput::Mode::Manual;
    no.maxStepFrames = 4096;
    auto out = std::make_unique<NullOutput>(no);
    output = out.get();
    started = manager->startAudio(o.loopWork, o.loopWorkContext, std::move(out));
  }
  ~HostRig() { AudioManager::destroy(); }
  HostRig(const HostRig&) = delete;
  HostRig& operator=(const HostRig&) = delete;

  // One render callback of `frames` frames; the output lands in `into` when given.
  void step(uint32_t frames, std::vector<int16_t>* into = nullptr) {
    buffer.resize(static_cast<size_t>(frames) * 2);
    ASSERT_EQ(output->step(frames, buffer.data()), frames);
    if (into) into->insert(into->end(), buffer.begin(), buffer.end());
  }
  void run(uint64_t frames, uint32_t bufferFrames = 256, std::vector<int16_t>* into = nullptr) {
    while (frames > 0) {
      const uint32_t n = frames < bufferFrames ? static_cast<uint32_t>(frames) : bufferFrames;
      step(n, into);
      frames -= n;
    }
  }

  // Queues a stub note under the engine lock, as the rack does.
  AudioEventRef noteOn(long long t, short key = 60, float velocity = 1.0f) {
    std::lock_guard<std::mutex> g(AudioManager::getLock());
    return engine->putOnEvent(t, key, -1, velocity, 1.0f, 0.5f, &synth);
  }
  void noteOff(long long t, AudioEventRef r) {
    std::lock_guard<std::mutex> g(AudioManager::getLock());
    engine->putOffEvent(t, r, 0.0f);
  }

  StubSynth synth;  // declared first: it outlives the manager's engine
  AudioManager* manager = nullptr;
  AudioEngine* engine = nullptr;
  NullOutput* output = nullptr;
  bool started = false;
  std::vector<int16_t> buffer;
};

}  // namespace fenz::test
