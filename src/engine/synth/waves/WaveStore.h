#pragma once
// The twenty wave files, read once at start-up. Wave tables select a wave by pointing into this
// memory, so nothing is read from disk (or copied) on the render thread when a wave changes.

#include <cstddef>
#include <memory>
#include <string>

#include "engine/synth/waves/WaveLayout.h"

// What a load did: every file that could not be used, one line each ("<path>: <reason>").
// A wave whose file failed keeps what it held before (silence in a fresh store).
struct WaveLoadResult {
  int failed = 0;
  std::string message;
  bool ok() const { return failed == 0; }
};

class WaveStore {
 public:
  WaveStore();  // every wave silent
  WaveStore(const WaveStore&) = delete;
  WaveStore& operator=(const WaveStore&) = delete;

  // Reads "wave_0.bin" .. "wave_19.bin" from a folder. Start-up only: allocates and reads files.
  WaveLoadResult loadFromDir(const std::string& dir);
  // Reads wave i from path(i), for callers that name each file themselves.
  WaveLoadResult loadFromPaths(const char* (*path)(int));
  // Reads one wave from one file.
  bool loadWave(int i, const std::string& path, std::string* error);

  int getWaveCount() const { return kWaveCount; }
  const float* wave(int i) const;  // kWaveLength floats
  float* mutableWave(int i);       // for builders and tests that fill waves themselves

 private:
  std::unique_ptr<float[]> data_;
};

// Decodes the bytes of one wave file into kWaveLength floats. The file must hold at least
// kWaveFileBytes bytes (anything after them is ignored) and only finite samples. Returns an empty
// string, or why the file is refused; out is written only on success.
std::string decodeWaveFile(const unsigned char* bytes, size_t size, float* out);

// dir + "/wave_<i>.bin".
std::string waveFilePath(const std::string& dir, int i);

// The folder to read the wave files from: the FENZ_RESOURCE_DIR environment variable when it is
// set and not empty (tests and developer runs use it), else the folder given.
std::string waveResourceDir(const std::string& given);
