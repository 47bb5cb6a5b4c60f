// Renders 10 s of audio through the engine at raster 64 (blocks of 256 frames) with 1, 10, 64
// and 128 held voices of the heaviest factory program: both oscillators, unison off, filter on,
// every master effect on. Reports the CPU time per second of audio ("core", the share of one
// core the synthesizer needs) and per voice. BM_EngineRender renders the blocks back to back, as
// the offline renderer does; BM_EngineRenderPaced waits a sound card's period after each block,
// as the real-time path does, and counts only the engine's own CPU time.

#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AudioEngine.h"
#include "engine/perform/ArpParams.h"
#include "engine/synth/instrument/FZInstrument.h"
#include "engine/synth/kernel/FZKernelBatch.h"
#include "engine/synth/master/FZMasterParams.h"
#include "engine/synth/voice/FZSynthParams.h"
#include "engine/synth/waves/WaveStore.h"

namespace {

constexpr int kRaster = 64;
constexpr int kBlock = 256;
constexpr long kAudioFrames = 441000;  // 10 s
constexpr double kAudioSeconds = 10.0;

double threadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

const WaveStore& waves() {
  static const std::unique_ptr<WaveStore> store = [] {
    auto s = std::make_unique<WaveStore>();
    const WaveLoadResult r = s->loadFromDir(waveResourceDir(FENZ_RESOURCE_DIR));
    if (!r.ok()) std::fprintf(stderr, "fenz_bench: %s\n", r.message.c_str());
    return s;
  }();
  return *store;
}

bool isHeavy(const AudioProgram& p) {
  using namespace fzsynth;
  const AudioParamGroup& v = p.group(0);
  const AudioParamGroup& m = p.group(1);
  auto val = [](const AudioParamGroup& g, int i) { return g.param(i).value; };
  const bool bothOscillators =
      val(v, kOscMix) > 0.05f && val(v, kOscMix) < 0.95f && val(v, kOscRing) < 0.95f && val(v, kNoiseVol) < 0.95f;
  const bool filterOn = static_cast<int>(val(v, kVcfType) * 7.0f + 0.001f) != 7;
  const bool unisonOff = val(v, kUnisono) < 0.33f;
  const bool effectsOn = val(m, fzmaster::kDistortionDrive) > 0.0f && val(m, fzmaster::kDistortionDryWet) > 0.0f &&
                         val(m, fzmaster::kChorusDepth) > 0.05f && val(m, fzmaster::kDelayMix) > 0.0f;
  const bool noArp = !arpSwitchIsOn(p.group(2).param(kArpOn).value);
  return bothOscillators && filterOn && unisonOff && effectsOn && noArp;
}

// The first program of the factory bank that has everything on; without the bank file, the
// initial program with every effect switched on.
struct Heaviest {
  std::string name = "initial program, every effect on";
  int index = -1;
};

Heaviest chooseProgram(FZInstrument& synth) {
  Heaviest h;
  const std::string path = waveResourceDir(FENZ_RESOURCE_DIR) + "/DefaultBank0";
  if (synth.getBank()->load(path.c_str(), 0) > 0) {
    for (int i = 0; i < synth.getBank()->getNumPrograms(); ++i)
      if (isHeavy(synth.getBank()->program(i))) {
        h.index = i;
        h.name = synth.getBank()->program(i).getName();
        break;
      }
  }
  if (h.index >= 0) {
    synth.loadProgramFromBank(h.index);
  } else {
    AudioParamGroup& m = synth.getProgram()->group(1);
    m.param(fzmaster::kDistortionDrive).set(0.05f);
    m.param(fzmaster::kDistortionDryWet).set(0.3f);
    m.param(fzmaster::kChorusDepth).set(0.5f);
    m.param(fzmaster::kChorusSpeed).set(0.3f);
    m.param(fzmaster::kDelayMix).set(0.3f);
  }
  return h;
}

// paceMicros > 0: the engine waits that long after each block, as it does between two callbacks of
// a sound card, so each block meets the caches as the real-time path does.
void renderHeld(benchmark::State& state, int paceMicros) {
  const int voices = static_cast<int>(state.range(0));
  AudioTime clock;
  AudioEngine engine(44100.0f, 2, kBlock, kRaster, 128);
  FZInstrument synth(128, 44100.0f, 2, kBlock, kRaster, &clock, &waves(), AudioArpeggiatorInitParams);
  engine.addInstrument(0, &synth);
  engine.setMaxVoicesActive(voices);
  const Heaviest program = chooseProgram(synth);
  // Held notes: spread over five octaves, released never, so every voice sounds for the whole run.
  for (int i = 0; i < voices; ++i)
    engine.putOnEvent(0, static_cast<short>(36 + (i * 7) % 60), -1, 0.8f, 1.0f, 0.5f, &synth);

  std::vector<short> out(2 * kBlock);
  engine.calc(out.data(), kBlock, nullptr, 10);
  double cpu = 0.0;
  for (auto _ : state) {
    const double t0 = threadCpuSeconds();
    if (paceMicros > 0) {
      for (long done = 0; done < kAudioFrames; done += kBlock) {
        const double b0 = threadCpuSeconds();
        engine.calc(out.data(), kBlock, nullptr, 10);
        cpu += threadCpuSeconds() - b0;
        usleep(static_cast<useconds_t>(paceMicros));
      }
    } else {
      for (long done = 0; done < kAudioFrames; done += kBlock) engine.calc(out.data(), kBlock, nullptr, 10);
      cpu += threadCpuSeconds() - t0;
    }
    benchmark::DoNotOptimize(out.data());
  }
  if (engine.countActiveVoices() != voices) state.SkipWithError("a held voice stopped sounding");
  const double perAudioSecond = cpu / static_cast<double>(state.iterations()) / kAudioSeconds;
  state.counters["core_%"] = 100.0 * perAudioSecond;
  state.counters["us_per_voice_per_s"] = 1e6 * perAudioSecond / voices;
  state.SetLabel(program.name);
}

void BM_EngineRender(benchmark::State& state) { renderHeld(state, 0); }
// Blocks of 256 frames paced at the rate a sound card asks for them (5.8 ms).
void BM_EngineRenderPaced(benchmark::State& state) { renderHeld(state, 1000000 * kBlock / 44100); }

}  // namespace

BENCHMARK(BM_EngineRender)->Arg(1)->Arg(10)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_EngineRenderPaced)->Arg(8)->Arg(128)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The context line without the library's warning about its own build: Debian's Google Benchmark
// is compiled without NDEBUG, which only keeps the library's assertions; every figure here is the
// engine's CPU time taken around engine.calc by the benchmark itself, from the release build.
class EngineReporter : public benchmark::ConsoleReporter {
 public:
  EngineReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}
  bool ReportContext(const Context& context) override {
    const benchmark::CPUInfo& cpu = context.cpu_info;
    std::printf("Run on %d CPUs at %.0f MHz; engine built %s; kernel lanes %s\n", cpu.num_cpus,
                cpu.cycles_per_second / 1e6,
#ifdef NDEBUG
                "without assertions",
#else
                "with assertions (the dev build: scripts/bench.sh uses the release build)",
#endif
                fzk::lanePathName(fzk::lanePath()));
    return true;
  }
};

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  EngineReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
