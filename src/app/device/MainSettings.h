#pragma once
// The main screen's stored values, read with their ranges: the settings file is the user's and may
// be edited by hand, so a value outside its range reads as its registered default (see
// Settings.h), and a list that is too short for an instrument reads as program 0 for it.

#include <string_view>

namespace fenz {

class Settings;

// "Initial Instrument": 0..kMaxInstrumentIndex.
int initialInstrument(const Settings& s);
// The element of "Initial Timbre Programs" for the instrument: 0..kMaxProgramIndex; 0 when the
// list has no such element. The list holds one element per instrument; what a hand-edited list
// has beyond that is not read.
int initialProgram(const Settings& s, int instrument);
// Stores p as the instrument's element, growing the list (with program 0) when it is too short
// and cutting it to one element per instrument.
void storeInitialProgram(Settings& s, int instrument, int program);

// "Midi Channel": 1..16, or 0 for every channel (omni).
int midiChannel(const Settings& s);
// "Keyboard Mode": 0 poly, 1 mono, 2 legato.
int keyboardMode(const Settings& s);
// "Tuning 440" in Hz: 1..kMaxTuningHz.
int tuningHz(const Settings& s);
// A controller number ("X Controller v2" and the others): 0..127.
int controllerNumber(const Settings& s, std::string_view key);
// "Performance Parameter n" and "Performance Group n" for knob n (1..8): the parameter 0..127
// and the group 0..1 (only the voice and effect groups can be named).
int performanceParameter(const Settings& s, int knob);
int performanceGroup(const Settings& s, int knob);

}  // namespace fenz
