#pragma once
// The main screen's preparation: probe the machine, size the engine for it, create and start the
// engine through the audio manager, set the rack up (performers, the synthesizer, the
// arpeggiator, the sequencers, the default bank and the stored program), and report progress.
// It runs once, on the start-up thread, before the main screen shows. The steps that touch the
// interface go to the main thread through runOnMainThreadAndWait, in order; progress is posted
// there without waiting, and every report has run by the time prepare returns.
//
// What it needs from outside comes in PrepareEnvironment (the probe's readers, the settings, the
// folders, the audio output), so tests run it against any machine and a manual output.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/device/DeviceClass.h"
#include "host/audio/AqData.h"
#include "platform/audio_output/AudioOutput.h"
#include "platform/audio_output/AudioOutputFactory.h"
#include "platform/device/DeviceProbe.h"
#include "platform/folders/AppFolders.h"

class AudioManager;
class AudioRack;

namespace fenz {

class Settings;

// The interface steps of preparation, answered by the main screen on the main thread.
class PrepareSteps {
 public:
  virtual ~PrepareSteps() = default;
  // The stored play mode (0 poly, 1 mono, 2 legato) on the performers of the playing keyboard,
  // then of the second keyboard.
  virtual void applyPlayMode(AudioRack& rack, int mode) = 0;
  // The main view's rotation at start-up: the identity on a desktop, whose window is landscape.
  virtual void prepareGeometry() = 0;
  // The parameter both keyboards change with a vertical drag.
  virtual void setExpressionParam(int param, int group) = 0;
  virtual void loadMenuImages() = 0;
  // The menu's roles, actions and titles for the device family.
  virtual void prepareMenu() = 0;
  // The screens are made when first shown; the phone's sound editor is made here.
  virtual void prepareScreens() = 0;
  virtual void removeAboutView() = 0;
};

// Where preparation reports its progress (0 to 0.9); called on the main thread.
using PrepareProgress = std::function<void(float)>;

struct PrepareEnvironment {
  DeviceReaders readers = systemDeviceReaders();
  Settings* settings = nullptr;  // the registered main-screen table; must be set
  AppFolders folders;
  std::string resourceDir;  // wave files, click sounds, the factory bank
  AudioOutputSettings output;
  // Tests give their own output (a manual NullOutput); null opens the one `output` names.
  std::function<std::unique_ptr<AudioOutput>()> makeOutput;
  AudioLoopWork loopWork = nullptr;
  void* loopWorkContext = nullptr;
  // Where the number of render callbacks between two applications of parked MIDI values goes.
  std::function<void(int cycles)> setLoopWorkCycles;
};

// What preparation found and made. The manager and the rack are the shared ones.
struct Prepared {
  unsigned cpuSpeed = 0;
  unsigned memSize = 0;
  bool tabletMachine = false;
  DeviceClass deviceClass{};
  int currentInstrument = 0;
  int currentPrgIdx = 0;
  AudioManager* audioManager = nullptr;
  AudioRack* rack = nullptr;
  bool audioStarted = false;
  // How long the slow steps took, in seconds: the engine and its voices, the rack with the wave
  // tables, the default bank, and the whole preparation.
  double engineSeconds = 0, wavesSeconds = 0, bankSeconds = 0, totalSeconds = 0;
};

// The whole preparation, filling out as it goes (the interface steps may read what is found
// before them). The audio manager and the rack must not exist yet.
void prepare(const PrepareEnvironment& env, PrepareSteps& steps, const PrepareProgress& progress, Prepared& out);
inline Prepared prepare(const PrepareEnvironment& env, PrepareSteps& steps, const PrepareProgress& progress) {
  Prepared out;
  prepare(env, steps, progress, out);
  return out;
}

// The program's name and version as the log's second line gives them.
inline constexpr const char kProgramName[] = "Zive Rozor OREV";
inline constexpr const char kProgramVersion[] = "2.6";

}  // namespace fenz
