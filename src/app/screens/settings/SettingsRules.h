#pragma once
// The settings pages' arithmetic and texts as plain functions: the tuning's range, the unison
// settings read and written as the engine reads them, the steps of the MIDI channel and of the
// controller numbers, and the titles the pages show.
//
// The unison values are read in single precision, as the engine reads them: the default detune
// 0.7 is the float 0.699999988, whose tenths are 7 in float arithmetic but 6 in double, where the
// label would claim one step less than the voice plays and "+" would write 0.7 again for ever.

#include <string>

namespace fenz::settings {

// ---- tuning, in Hz
inline constexpr int kTuningLowHz = 415;
inline constexpr int kTuningHighHz = 466;
// One more while below the top, else unchanged.
int tuningUp(int hz);
// One less while above the bottom, else unchanged.
int tuningDown(int hz);

// ---- unison (group 0 parameters 61 to 64)
inline constexpr int kMaxUnisonVoices = 4;
inline constexpr int kMaxUnisonSteps = 10;
// Voices 1..4 of an "Unisono" value: the whole part of (v × 3 + 1.01).
int unisonVoices(float value);
// The value of 1..4 voices: (voices − 1) / 3.
float unisonVoicesValue(int voices);
// The steps 0..10 of a detune, delay or pan value: the whole part of v × 10, truncated.
int unisonSteps(float value);
// The value of 0..10 steps: steps / 10.
float unisonStepsValue(int steps);

// ---- MIDI: the channel 0 (omni) to 16, the controller numbers the settings hand out, 0 to 31
inline constexpr int kMaxMidiChannel = 16;
inline constexpr int kMaxSettingsController = 31;
int channelUp(int channel);
int channelDown(int channel);
int controllerUp(int number);
int controllerDown(int number);

// ---- the texts
std::string tuningTitle(int hz);                              // "Tuning 440 Hz"
std::string unisonoTitle(int voices);                         // "Unisono OFF" for one voice, else "Unisono 3"
std::string detuneTitle(int steps);                           // "Detune 7"
std::string delayTitle(int steps);                            // "Delay 4"
std::string panTitle(int steps);                              // "Pan 8"
std::string channelTitle(int channel);                        // "Omni" for 0, else "Channel 2"
std::string controllerTitle(int number, const char* target);  // "C14 : Perf1"
std::string throughTitle(bool on);                            // "MIDI Through ON"
std::string perfPickerTitle(int knob);                        // "Set Param 1:"

}  // namespace fenz::settings
