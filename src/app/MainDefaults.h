#pragma once
// The settings the main screen registers for the whole program: the initial sound, tuning, the
// performance knobs' parameters, the play mode, the MIDI channel and controller numbers, MIDI
// through. A key the user never changed reads as its value here.

namespace fenz {

class Settings;

// Registers the table; call once at start-up, before anything reads these keys.
void registerMainScreenDefaults(Settings& settings);

// The ranges the readers check (the settings file is hand-editable).
constexpr int kMaxProgramIndex = 223;
constexpr int kMaxInstrumentIndex = 0;  // one synthesizer
constexpr int kMaxMidiChannel = 16;     // 0 = omni
constexpr int kMaxControllerNumber = 127;
constexpr int kMaxTuningHz = 10000;

}  // namespace fenz
