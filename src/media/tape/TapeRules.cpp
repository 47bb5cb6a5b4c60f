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

double midiTakeProgress(int64_t recPos, double sampleRate) {
  const double rate = std::isfinite(sampleRate) && sampleRate > 0.0 ? sampleRate : 44100.0;
  return static_cast<double>(recPos) / (rate * kMaxMidiTakeSeconds);
}

double audioTakeProgress(double recordedSeconds, double maximumSeconds) {
  if (!(maximumSeconds > 0.0) || !std::isfinite(recordedSeconds)) return 0.0;
  return std::clamp(recordedSeconds / maximumSeconds, 0.0, 1.0);
}

bool tapeIsFull(int64_t recordPos, int64_t maxSamples, int blockFrames) {
  return recordPos + std::max(blockFrames, 1) > maxSamples;
}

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

std::string takeFileName(std::string_view title, std::string_view extension) {
  std::string name;
  for (unsigned char c : title) {
    // One name in the folder, shown in a list: no separator and no control character.
    if (c == '/' || c < 0x20 || c == 0x7f) {
      name += '_';
    } else {
      name += static_cast<char>(c);
    }
  }
  // A leading dot would hide the file; the folder's own temporary files are hidden.
  const size_t start = name.find_first_not_of('.');
  name = start == std::string::npos ? std::string() : name.substr(start);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.empty()) name = "Recording";
  // Room for the number a second save of the same title gets, within the 255 bytes of a name.
  constexpr size_t kMaxBase = 255 - 16;
  if (name.size() > kMaxBase) {
    size_t cut = kMaxBase;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;  // a whole character
    name.resize(cut);
  }
  return name + "." + std::string(extension);
}

}  // namespace fenz::media
