/*
 * Turns settings values into the steps and titles the pages show, and steps back into values. The
 * functions keep no state, so a page holds the current number, passes it in and stores the result.
 * Values beyond a range end are clamped or left alone, not reported as errors.
 */
#include "app/screens/settings/SettingsRules.h"

#include <algorithm>
#include <cstdio>

#include "engine/synth/instrument/FZInstrument.h"

namespace fenz::settings {

namespace {

// NaN reads as 0, as the engine's parameter reading does.
float clampUnit(float v) {
  // The first comparison is false for NaN, which therefore takes the 0 branch; std::clamp would
  // pass it through.
  return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

std::string formatted(const char* format, int n) {
  char text[48];
  // snprintf cuts a longer text to 47 characters and still ends it with a null.
  std::snprintf(text, sizeof text, format, n);
  return text;
}

}  // namespace

int tuningUp(int hz) {
  // Only the upper end is tested: 466 stays 466, while a number under the range still climbs by
  // one.
  return hz < kTuningHighHz ? hz + 1 : hz;
}

int tuningDown(int hz) {
  return hz > kTuningLowHz ? hz - 1 : hz;
}

int unisonVoices(float value) {
  // The engine's own reading, so the label names the voices that play.
  return FZUnisonoVoices(value);
}

float unisonVoicesValue(int voices) {
  // Clamping first keeps the result within 0 to 1. Three voices give 2 / 3, which unisonVoices
  // reads as 0.667 × 3 + 1.01 = 3.01, so 3 again.
  return static_cast<float>(std::clamp(voices, 1, kMaxUnisonVoices) - 1) / 3.0f;
}

int unisonSteps(float value) {
  // Single precision throughout: the product is rounded to a float before it is truncated.
  const float tenths = clampUnit(value) * 10.0f;
  // A value between two steps reads as the lower one: 0.75 gives 7.5 tenths and so step 7.
  return static_cast<int>(tenths);
}

float unisonStepsValue(int steps) {
  return static_cast<float>(std::clamp(steps, 0, kMaxUnisonSteps)) / 10.0f;
}

int channelUp(int channel) {
  return std::min(channel + 1, kMaxMidiChannel);
}

int channelDown(int channel) {
  return std::max(channel - 1, 0);
}

int controllerUp(int number) {
  return std::min(number + 1, kMaxSettingsController);
}

int controllerDown(int number) {
  return std::max(number - 1, 0);
}

std::string tuningTitle(int hz) {
  return formatted("Tuning %d Hz", hz);
}

std::string unisonoTitle(int voices) {
  return voices < 2 ? std::string("Unisono OFF") : formatted("Unisono %d", voices);
}

std::string detuneTitle(int steps) {
  return formatted("Detune %d", steps);
}

std::string delayTitle(int steps) {
  return formatted("Delay %d", steps);
}

std::string panTitle(int steps) {
  return formatted("Pan %d", steps);
}

std::string channelTitle(int channel) {
  return channel == 0 ? std::string("Omni") : formatted("Channel %d", channel);
}

std::string controllerTitle(int number, const char* target) {
  // The target must not be null, since it is appended to a std::string.
  return formatted("C%d : ", number) + target;
}

std::string throughTitle(bool on) {
  return std::string("MIDI Through ") + (on ? "ON" : "OFF");
}

std::string perfPickerTitle(int knob) {
  return formatted("Set Param %d:", knob);
}

}  // namespace fenz::settings
