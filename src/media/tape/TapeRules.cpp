/*
 * Turns plain numbers and strings into the recorder's decisions: message texts, file paths, timer
 * periods, progress values, loop bounds and click modes. The functions share no state and need no
 * call order; out-of-range input gets a fixed fallback or is clamped.
 */
#include "media/tape/TapeRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/device/DeviceClass.h"

namespace fenz::media {

namespace {

std::string formatted(const char* format, double v) {
  char buf[128];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

}  // namespace

std::string midiLimitMessage(double seconds) {
  return formatted(kMidiLimitMessage, seconds);
}

std::string audioLimitMessage(double seconds) {
  return formatted(kAudioLimitMessage, seconds);
}

std::string recordsPath(std::string_view recordsDir, std::string_view fileName) {
  std::string path(recordsDir);
  if (!path.empty() && path.back() != '/') path += '/';
  return path + std::string(fileName);
}

TapeTimerPeriods tapeTimerPeriods(unsigned cpuSpeedMHz) {
  if (cpuSpeedMHz < kFastDeviceMHz) return {0.5, 0.05};
  return {0.1, 0.025};
}

// Not clamped, so the caller can see a value above 1. At 44100 Hz the limit is 44100 * 240 =
// 10584000 frames.
double midiTakeProgress(int64_t recPos, double sampleRate) {
  const double rate = std::isfinite(sampleRate) && sampleRate > 0.0 ? sampleRate : 44100.0;
  return static_cast<double>(recPos) / (rate * kMaxMidiTakeSeconds);
}

// The negated test also catches a NaN maximum.
double audioTakeProgress(double recordedSeconds, double maximumSeconds) {
  if (!(maximumSeconds > 0.0) || !std::isfinite(recordedSeconds)) return 0.0;
  return std::clamp(recordedSeconds / maximumSeconds, 0.0, 1.0);
}

bool tapeIsFull(int64_t recordPos, int64_t maxSamples, int blockFrames) {
  return recordPos + std::max(blockFrames, 1) > maxSamples;
}

// Left stops at length - 1 so that l + 1 never passes length: length 100, left 120, right 50 gives
// 99 and 100.
WaveLoop clampWaveLoop(int64_t left, int64_t right, int64_t length) {
  if (length <= 0) return {0, 0};
  const int64_t l = std::clamp<int64_t>(left, 0, length - 1);
  const int64_t r = std::clamp<int64_t>(right, l + 1, length);
  return {l, r};
}

int64_t roundDownToRaster(int64_t frames, int raster) {
  if (raster <= 0) return frames;
  return frames - frames % raster;
}

// The double modulo brings negative modes into 0..2 first: -1 counts as 2, so 0 follows.
int nextClickMode(int mode) {
  return ((mode % 3 + 3) % 3 + 1) % 3;
}

const char* clickModeTitle(int mode) {
  switch (mode) {
    case 1:
      return "On";
    case 2:
      return "Rec";
    default:
      return "Off";
  }
}

}  // namespace fenz::media
