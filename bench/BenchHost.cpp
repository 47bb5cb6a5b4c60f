// fenz_bench_host: FenzSynth's real-time path without a window, for the benchmarks. It prepares
// the engine as the application does (the device table's event raster and voice limit, the audio
// manager, the rack through setUpSynthRack, the factory bank), plays through the audio manager's
// callback on JACK (the server's period) and takes JACK MIDI on the same JACK client through the
// system MIDI handler, the rack's MIDI host and the loop work that applies parked MIDI values,
// exactly as the application's render callback does. The Qt core event loop stands in for the
// main thread.
//
//   fenz_bench_host [--program N] [--bench-voices] [--no-midi] [--midi-everywhere] [--seconds S] [--stats FILE]
//
// --bench-voices raises the device table's sounding-voice limit to 128 (the benchmark option; the
// output names it). --no-midi opens no MIDI service (to measure what its MIDI ports cost idle).
// --midi-everywhere connects the MIDI client as the application does, to every source and every
// destination the system MIDI handler accepts (to reproduce a session with other MIDI programs).
// The program is one of the factory bank (default 8, "Driven Fifths"). Every second, and at the end, it writes to FILE
// (default: standard output) one line: callbacks, late callbacks (longer than the audio they render), the longest,
// peak resident memory.

#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "app/device/DeviceClass.h"
#include "engine/core/AudioEngine.h"
#include "engine/synth/kernel/FZKernelBatch.h"
#include "host/audio/AudioManager.h"
#include "host/rack/AudioRack.h"
#include "host/rack/SynthRackSetUp.h"
#include "midi/core/MidiDelegate.h"
#include "midi/core/RackMidiHost.h"
#include "midi/system/CoreMidiHandler.h"
#include "platform/audio_output/AudioOutputFactory.h"
#include "platform/device/DeviceProbe.h"
#include "platform/main_thread/QtMainThreadPoster.h"
#include "platform/midi_service/MidiServiceFactory.h"

namespace {

constexpr int kEngineVoices = 128;

// The application's answers for the system MIDI client: every note to the keyboard's performer,
// velocity on, nothing consumed. Unlike the application it takes input from the benchmark's
// player only and sends nowhere, so that no MIDI of the peer's plays a part in what is measured
// (taking amsynth's output, FenzSynth's MIDI client would run after amsynth in every cycle);
// --midi-everywhere allows every source and destination, as the application does.
class BenchDelegate final : public MidiDelegate {
 public:
  static constexpr const char* kPlayer = "fenz-bench-player:";
  BenchDelegate(fenz::RackMidiHost& host, bool everywhere) : host_(host), everywhere_(everywhere) {}
  void keyOn(int64_t time, uint16_t key, float velocity, int performer) override {
    host_.keyOn(time, key, velocity, performer, kSourceMidi);
  }
  void keyOff(int64_t time, uint16_t key, int performer) override { host_.keyOff(time, key, performer, kSourceMidi); }
  bool wantsController(int, int, MidiHandler*, int) override { return false; }
  bool doesUseVelocityForHandler(MidiHandler*, int) override { return true; }
  int getPerformerIdxForHandler(MidiHandler*, int) override { return fenz::kKeyboardPerformer; }
  void didProgramChange(int, int) override {}
  bool mayConnectSource(const fenz::MidiEndpoint* e, int, MidiHandler*) override {
    return everywhere_ || (e && (e->address.rfind(kPlayer, 0) == 0 || e->name.rfind(kPlayer, 0) == 0));
  }
  bool mayConnectDestination(const fenz::MidiEndpoint*, int, MidiHandler*) override { return everywhere_; }

 private:
  fenz::RackMidiHost& host_;
  bool everywhere_;
};

// The application's loop work, less the on-screen wheels: parked MIDI values are applied.
void loopWork(void*) {
  MidiHandler::loopWork();
}

// The most memory the process has held resident so far: flat over a run means it never grew.
long peakResidentKb() {
  struct rusage usage {};
  return getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_maxrss : -1;  // kilobytes on Linux
}

void quit(int) {
  QCoreApplication::quit();
}

int usage() {
  std::fprintf(stderr,
               "usage: fenz_bench_host [--program N] [--bench-voices] [--no-midi] [--midi-everywhere] [--seconds S] "
               "[--stats FILE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int program = 8;
  bool benchVoices = false, midi = true, everywhere = false;
  double seconds = 0.0;
  std::string statsPath;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--program" && i + 1 < argc)
      program = std::atoi(argv[++i]);
    else if (a == "--bench-voices")
      benchVoices = true;
    else if (a == "--no-midi")
      midi = false;
    else if (a == "--midi-everywhere")
      everywhere = true;
    else if (a == "--seconds" && i + 1 < argc)
      seconds = std::atof(argv[++i]);
    else if (a == "--stats" && i + 1 < argc)
      statsPath = argv[++i];
    else
      return usage();
  }

  QCoreApplication app(argc, argv);
  auto poster = std::make_unique<fenz::QtMainThreadPoster>();
  fenz::setMainThreadPoster(poster.get());

  const fenz::DeviceInfo info = fenz::probeDevice();
  const unsigned cpuSpeed = fenz::cpuSpeedFor(info.machine, info.cpuSpeedMHz);
  const fenz::DeviceClass dc = fenz::deviceClassFor(cpuSpeed, info.machine);
  const int voices = benchVoices ? kEngineVoices : dc.maxVoicesActive;

  AudioManagerOptions managerOptions;
  managerOptions.resourceDir = FENZ_RESOURCE_DIR;
  AudioManager& manager = AudioManager::create(fenz::tapeSecondsFor(fenz::memSizeFor(info.memoryBytes.value_or(0))),
                                               kEngineVoices, dc.eventRaster, dc.loadControl, managerOptions);
  AudioRackOptions rackOptions;
  rackOptions.resourceDir = FENZ_RESOURCE_DIR;
  AudioRack& rack = AudioRack::create(manager, rackOptions);
  fenz::SynthRackSetUp setUp;
  setUp.maxVoicesActive = voices;
  fenz::setUpSynthRack(rack, setUp);
  char scratch[] = "/tmp/fenz-bench-host-XXXXXX";
  const char* folder = mkdtemp(scratch);
  rack.loadDefaultBank(0, folder ? folder : "/nonexistent");  // the factory bank, no user bank
  if (program < 0 || program >= rack.getProgramCountForInstrument(0)) return usage();
  rack.selectProgram(program, 0);
  rack.setMaxVoicesInRelease(fenz::voicesInReleaseFor(cpuSpeed));

  // The audio output first, then MIDI, as the application starts them: the MIDI ports join the
  // output's JACK client.
  fenz::AudioOutputSettings out;
  out.api = "jack";
  out.bufferFrames = 256;
  out.clientName = "fenz-bench-host";
  if (!manager.startAudio(loopWork, nullptr, out)) {
    std::fprintf(stderr, "fenz_bench_host: the audio output did not start\n");
    return 1;
  }
  fenz::RackMidiHost midiHost(rack, manager);
  BenchDelegate delegate(midiHost, everywhere);
  CoreMidiHandler::sharedHandlerWithDelegate(
      &delegate, midiHost, fenz::openMidiService(midi ? "jack" : "none", CoreMidiHandler::kClientName));
  for (MidiHandler* h : MidiHandler::getAllHandler()) h->setIsOnmi(true);
  const std::string limit = benchVoices ? " (raised from the device table's " + std::to_string(dc.maxVoicesActive) +
                                              " by the benchmark option --bench-voices)"
                                        : std::string(" (the device table's)");
  std::printf("fenz_bench_host: \"%s\" (program %d), event raster %d, sounding-voice limit %d%s, kernel lanes %s\n",
              rack.getProgramTitle(program, 0).c_str(), program, dc.eventRaster, voices, limit.c_str(),
              fzk::lanePathName(fzk::lanePath()));
  std::fflush(stdout);

  FILE* stats = statsPath.empty() ? stdout : std::fopen(statsPath.c_str(), "w");
  if (!stats) return 1;
  auto report = [&manager, stats] {
    const AudioManager::CallbackStats s = manager.callbackStats();
    int sounding = 0;
    {
      std::lock_guard<std::mutex> g(AudioManager::getLock());
      sounding = manager.getEngine()->countActiveVoices();
    }
    std::fprintf(stats, "callbacks %llu late %llu longest_ms %.3f peak_rss_kb %ld voices %d\n",
                 static_cast<unsigned long long>(s.callbacks), static_cast<unsigned long long>(s.late),
                 1000.0 * s.longestSeconds, peakResidentKb(), sounding);
    std::fflush(stats);
  };
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, report);
  tick.start(1000);
  if (seconds > 0.0) QTimer::singleShot(static_cast<int>(seconds * 1000.0), &app, &QCoreApplication::quit);
  std::signal(SIGTERM, quit);
  std::signal(SIGINT, quit);
  app.exec();
  report();

  manager.stopAudio();
  CoreMidiHandler::destroyShared();
  if (stats != stdout) std::fclose(stats);
  if (folder) rmdir(folder);
  return 0;
}
