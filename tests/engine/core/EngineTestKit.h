#pragma once
// Stub generator and instrument for engine tests. The generator writes a constant level and
// logs what the voice asks of it into a fixed array (no allocation on the render thread).

#include <array>
#include <cstdint>

#include "engine/core/AudioEngine.h"
#include "engine/core/AudioInstrument.h"

namespace fenz::test {

enum class GenCall : uint8_t { Init, Update, Calc, StartOff, CalcOff, Reset };

struct GenLogEntry {
  GenCall call;
  int key;
  unsigned long frames;
};

class StubGenerator : public NoteGenerator {
 public:
  StubGenerator(int channels_, AudioParamGroup* group, float* level_, int* releaseFrames_)
      : NoteGenerator(44100.0f, channels_, group), level(level_), releaseFrames(releaseFrames_) {}

  void init(float f, int k, float gf, int gk, float v, float p, long long t) override {
    NoteGenerator::init(f, k, gf, gk, v, p, t);
    releaseLeft = *releaseFrames;
    log(GenCall::Init, 0);
  }
  void update(float f, int k, float v) override {
    NoteGenerator::update(f, k, v);
    log(GenCall::Update, 0);
  }
  void calc(float* buffer, unsigned long N, int) override {
    for (unsigned long i = 0; i < N * static_cast<unsigned long>(channels); ++i) buffer[i] += *level;
    log(GenCall::Calc, N);
  }
  void calcOff(float* buffer, unsigned long N, int) override {
    for (unsigned long i = 0; i < N * static_cast<unsigned long>(channels); ++i) buffer[i] += *level;
    releaseLeft -= static_cast<long>(N);
    log(GenCall::CalcOff, N);
  }
  void startOffPhase() override { log(GenCall::StartOff, 0); }
  bool offPhaseFinished() const override { return releaseLeft <= 0; }
  void reset() override {
    NoteGenerator::reset();
    log(GenCall::Reset, 0);
  }

  static constexpr int kLogLen = 64;
  std::array<GenLogEntry, kLogLen> entries{};
  int logCount = 0;
  void clearLog() { logCount = 0; }

 private:
  void log(GenCall c, unsigned long n) {
    if (logCount < kLogLen) entries[static_cast<size_t>(logCount)] = {c, key, n};
    ++logCount;
  }
  float* level;
  int* releaseFrames;
  long releaseLeft = 0;
};

// An instrument of stub generators with one tiny group, so the changed-flag protocol has
// something to clear.
class StubInstrument : public AudioInstrument {
 public:
  StubInstrument(int numGenerators, int maxBufferLen, float load_ = 1.0f)
      : AudioInstrument(numGenerators, 44100.0f, 2, maxBufferLen, &clock), load(load_) {
    static const AudioParamSpec table[] = {{"Level", "Level", 0.5f, 0, nullptr}, {"Mode", "Mode", 0.0f, 3, nullptr}};
    program = std::make_unique<AudioProgram>();
    program->allocateGroups(1);
    program->group(0).fill(table, 2, "StubGroup");
    for (int i = 0; i < numGenerators; ++i)
      generators[static_cast<size_t>(i)] = std::make_unique<StubGenerator>(2, &program->group(0), &level, &releaseFrames);
    createBank(4);
  }
  float getLoad() override { return load; }
  void replaceGenerator(int i, NoteGenerator* g) { generators[static_cast<size_t>(i)].reset(g); }
  StubGenerator* stub(int i) { return static_cast<StubGenerator*>(getGenerator(i)); }

  float level = 0.0f;
  int releaseFrames = 0;  // frames of release before the generator reports finished
  float load;
  AudioTime clock;
};

}  // namespace fenz::test
