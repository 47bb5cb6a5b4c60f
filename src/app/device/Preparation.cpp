/*
 * Brings the engine up in one pass on the calling thread: the probe gives the device class, which
 * sizes the audio manager; the rack is built on the manager, and the output starts once a bank and
 * program are loaded. Interface steps run in between on the main thread while this thread waits,
 * so both kinds of step keep one order. A folder that cannot be made or an output that does not
 * start is logged, and the rest still runs.
 */
#include "app/device/Preparation.h"

#include <chrono>

#include "app/device/MainSettings.h"
#include "common/FenzLog.h"
#include "common/FenzText.h"
#include "common/MainThread.h"
#include "host/audio/AudioManager.h"
#include "host/rack/AudioRack.h"
#include "host/rack/SynthRackSetUp.h"
#include "platform/folders/EnsureFolder.h"
#include "platform/settings/Settings.h"

namespace fenz {

namespace {

constexpr int kEngineVoices = 128;
constexpr int kExpressionParam = 65;  // Expression, group 0

void ensureOrLog(const std::string& path, mode_t mode, const char* what) {
  const FolderStatus st = ensureFolder(path, mode);
  if (!st) FenzLog("Cannot create %s dir because: %s", what, FenzPrintable(st.error).c_str());
}

}  // namespace

void prepare(const PrepareEnvironment& env, PrepareSteps& steps, const PrepareProgress& progress, Prepared& out) {
  const Settings& s = *env.settings;
  // The callback is copied into the posted work, so that work does not refer to this call's
  // arguments; an empty callback posts nothing.
  auto report = [&progress](float value) {
    if (progress) postToMainThread([progress, value] { progress(value); });
  };
  // The steps capture locals by reference, which holds only because this waits until they have
  // run. The main thread must not be blocked waiting for preparation meanwhile, or neither would
  // go on.
  auto onMain = [](const std::function<void()>& step) { runOnMainThreadAndWait(step); };
  out = Prepared{};
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  Clock::time_point mark = start;
  // Gives the seconds since the last call and moves the mark. A bare lap() therefore drops the
  // time before it and starts a new measurement.
  auto lap = [&mark] {
    const Clock::time_point now = Clock::now();
    const double s = std::chrono::duration<double>(now - mark).count();
    mark = now;
    return s;
  };

  FenzLog("MainViewController::prepare START");
  FenzLog("%s Version %s", kProgramName, kProgramVersion);

  const DeviceInfo info = probeDevice(env.readers);
  FenzLog("HW Machine %s", FenzPrintable(info.machine).c_str());
  FenzLog("OS Release %s", FenzPrintable(info.osRelease).c_str());
  out.cpuSpeed = cpuSpeedFor(info.machine, info.cpuSpeedMHz);
  if (!info.cpuSpeedMHz) FenzLog("CPU speed not reported: counted as %u MHz", out.cpuSpeed);
  FenzLog("CPU Speed %u MHz", out.cpuSpeed);
  // A memory size that was not reported is passed on as 0 bytes.
  out.memSize = memSizeFor(info.memoryBytes.value_or(0));
  FenzLog("Memory %u MB", out.memSize);

  out.currentInstrument = initialInstrument(s);
  out.currentPrgIdx = initialProgram(s, out.currentInstrument);

  const DeviceClass dc = deviceClassFor(out.cpuSpeed, info.machine);
  out.deviceClass = dc;
  // Handed over before startAudio, so the count is in place when the loop work can first run.
  if (env.setLoopWorkCycles) env.setLoopWorkCycles(dc.loopWorkCycles);

  // Leaves the probing out of engineSeconds.
  lap();
  AudioManagerOptions managerOptions;
  managerOptions.resourceDir = env.resourceDir;
  AudioManager& manager =
      AudioManager::create(tapeSecondsFor(out.memSize), kEngineVoices, dc.eventRaster, dc.loadControl, managerOptions);
  out.audioManager = &manager;
  out.engineSeconds = lap();

  AudioRackOptions rackOptions;
  rackOptions.resourceDir = env.resourceDir;
  AudioRack& rack = AudioRack::create(manager, rackOptions);
  out.rack = &rack;
  out.wavesSeconds = lap();
  if (!rack.waveLoadErrors().empty()) FenzLog("%s", FenzPrintable(rack.waveLoadErrors()).c_str());
  FenzLog("setMaxVoicesActive %d with load control %s", dc.maxVoicesActive, dc.loadControl ? "YES" : "NO");
  FenzLog("MidiHandler Loop Work Cycles %d", dc.loopWorkCycles);
  report(0.1f);

  SynthRackSetUp setUp;
  setUp.maxVoicesActive = dc.maxVoicesActive;
  setUp.midiThrough = s.boolForKey("Midi Through");
  setUp.sequencerInstrument = out.currentInstrument;
  setUpSynthRack(rack, setUp);
  report(0.3f);

  const int mode = keyboardMode(s);
  onMain([&] { steps.applyPlayMode(rack, mode); });
  report(0.5f);

  // Leaves the set-up and the wait for the play mode out of bankSeconds.
  lap();
  rack.loadDefaultBank(0, env.folders.privateDir);
  // Comes after the bank is loaded, as the program is chosen from it. The stored program is read
  // for instrument 0, even when currentInstrument is another.
  rack.selectProgram(initialProgram(s, 0), 0);
  out.bankSeconds = lap();

  onMain([&] { steps.prepareGeometry(); });
  onMain([&] { steps.setExpressionParam(kExpressionParam, 0); });
  onMain([&] { steps.loadMenuImages(); });
  report(0.6f);

  // makeOutput wins over the output settings when both are given.
  out.audioStarted = env.makeOutput ? manager.startAudio(env.loopWork, env.loopWorkContext, env.makeOutput())
                                    : manager.startAudio(env.loopWork, env.loopWorkContext, env.output);
  if (!out.audioStarted) FenzLog("Audio output did not start");
  report(0.7f);

  rack.setMasterTuning(static_cast<float>(tuningHz(s)));

  onMain([&] { steps.prepareMenu(); });
  onMain([&] { steps.prepareScreens(); });

  ensureOrLog(env.folders.recordsDir, kPrivateFolderMode, "records");
  ensureOrLog(env.folders.mediaDir, kSharedFolderMode, "media");
  report(0.8f);

  onMain([&] { steps.removeAboutView(); });
  report(0.9f);
  // Every posted report runs before preparation returns (posts and waits share one queue): the
  // owner of the progress view may free it as soon as it sees preparation end.
  onMain([] {});

  // The release limit follows the device from the first sound on, not only after the first
  // change of program.
  rack.setMaxVoicesInRelease(voicesInReleaseFor(out.cpuSpeed));
  // Counted from start, so it includes the waits for the main thread and for the posted reports.
  out.totalSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  FenzLog("MainViewController::prepare END");
}

}  // namespace fenz
