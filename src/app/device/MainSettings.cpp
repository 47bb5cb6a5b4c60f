/*
 * Reads the main screen's values straight from Settings on each call, giving the allowed range
 * along with the key; nothing is cached here. The program list is the one value also written, by
 * reading it whole, changing one element and storing it back. Reader and writer therefore share
 * the same key, range and length limit.
 */
#include "app/device/MainSettings.h"

#include <string>
#include <vector>

#include "app/device/MainDefaults.h"
#include "platform/settings/Settings.h"

namespace fenz {

namespace {
constexpr const char* kInitialInstrument = "Initial Instrument";
constexpr const char* kInitialPrograms = "Initial Timbre Programs";
constexpr int kMaxPerformanceParameter = 127;
// One element per instrument: a longer stored list is read (and so rewritten) only that far.
constexpr size_t kProgramListSize = kMaxInstrumentIndex + 1;

// Joins stem and number with one space: "Performance Group" and 3 give "Performance Group 3". The
// knob number is not checked here.
std::string knobKey(const char* stem, int knob) {
  return std::string(stem) + " " + std::to_string(knob);
}
}  // namespace

int initialInstrument(const Settings& s) {
  return s.integerForKey(kInitialInstrument, 0, kMaxInstrumentIndex);
}

int initialProgram(const Settings& s, int instrument) {
  const std::vector<int> programs = s.integerArrayForKey(kInitialPrograms, 0, kMaxProgramIndex, kProgramListSize);
  // A list of two programs answers 0 for instrument 2, and the stored list stays as it is.
  if (instrument < 0 || static_cast<size_t>(instrument) >= programs.size()) return 0;
  return programs[static_cast<size_t>(instrument)];
}

void storeInitialProgram(Settings& s, int instrument, int program) {
  // A bad instrument or program leaves the settings untouched; this also bounds the resize below.
  if (instrument < 0 || instrument > kMaxInstrumentIndex || program < 0 || program > kMaxProgramIndex) return;
  std::vector<int> programs = s.integerArrayForKey(kInitialPrograms, 0, kMaxProgramIndex, kProgramListSize);
  // Grows just far enough: storing 12 for instrument 2 into [5] gives [5, 0, 12].
  if (programs.size() <= static_cast<size_t>(instrument)) programs.resize(static_cast<size_t>(instrument) + 1, 0);
  programs[static_cast<size_t>(instrument)] = program;
  s.setIntegerArray(kInitialPrograms, programs);
}

int midiChannel(const Settings& s) {
  return s.integerForKey("Midi Channel", 0, kMaxMidiChannel);
}

int keyboardMode(const Settings& s) {
  return s.integerForKey("Keyboard Mode", 0, 2);
}

int tuningHz(const Settings& s) {
  return s.integerForKey("Tuning 440", 1, kMaxTuningHz);
}

int controllerNumber(const Settings& s, std::string_view key) {
  return s.integerForKey(key, 0, kMaxControllerNumber);
}

int performanceParameter(const Settings& s, int knob) {
  return s.integerForKey(knobKey("Performance Parameter", knob), 0, kMaxPerformanceParameter);
}

int performanceGroup(const Settings& s, int knob) {
  return s.integerForKey(knobKey("Performance Group", knob), 0, 1);
}

}  // namespace fenz
