/*
 * Holds all waves in one block of floats and fills it from raw files. Both load functions run the
 * same loop, which gets a path for each wave, reads the file and decodes it into that wave's slot.
 * A failed wave leaves its slot as it was and does not stop the others; failures are counted and
 * their messages collected in the result.
 */
#include "engine/synth/waves/WaveStore.h"

#include <cassert>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// make_unique zeroes the array, so a wave that was never loaded reads as silence.
WaveStore::WaveStore() : data_(std::make_unique<float[]>(static_cast<size_t>(kWaveCount) * kWaveLength)) {}

const float* WaveStore::wave(int i) const {
  assert(i >= 0 && i < kWaveCount && "i >= 0 && i < waveCount");
  return data_.get() + static_cast<size_t>(i) * kWaveLength;
}

float* WaveStore::mutableWave(int i) {
  assert(i >= 0 && i < kWaveCount && "i >= 0 && i < waveCount");
  return data_.get() + static_cast<size_t>(i) * kWaveLength;
}

// Returns an empty string on success, otherwise the reason for the refusal.
std::string decodeWaveFile(const unsigned char* bytes, size_t size, float* out) {
  if (size < static_cast<size_t>(kWaveFileBytes)) {
    char msg[96];
    std::snprintf(msg, sizeof msg, "holds %zu bytes, needs %d", size, kWaveFileBytes);
    return msg;
  }
  // Decode into a scratch copy first so a refused file leaves out as it was.
  std::vector<float> samples(kWaveLength);
  for (int n = 0; n < kWaveLength; ++n) {
    const unsigned char* b = bytes + 4 * n;
    // Building the word from single bytes gives the same value on hosts of either byte order and
    // needs no alignment.
    const uint32_t bits = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                          static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    float v;
    std::memcpy(&v, &bits, sizeof v);
    // One NaN or infinity refuses the whole wave.
    if (!std::isfinite(v)) {
      char msg[96];
      std::snprintf(msg, sizeof msg, "sample %d is not a finite number", n);
      return msg;
    }
    samples[static_cast<size_t>(n)] = v;
  }
  std::memcpy(out, samples.data(), sizeof(float) * kWaveLength);
  return {};
}

std::string waveFilePath(const std::string& dir, int i) {
  char name[32];
  std::snprintf(name, sizeof name, kWaveFileNameFormat, i);
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// A non-empty environment variable takes precedence over the given directory.
std::string waveResourceDir(const std::string& given) {
  const char* env = std::getenv("FENZ_RESOURCE_DIR");
  return env && *env ? std::string(env) : given;
}

bool WaveStore::loadWave(int i, const std::string& path, std::string* error) {
  assert(i >= 0 && i < kWaveCount && "i >= 0 && i < waveCount");
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    if (error) *error = std::string("cannot open: ") + std::strerror(errno);
    return false;
  }
  // Only what a wave needs is read; a longer file's tail is ignored.
  std::vector<unsigned char> bytes(static_cast<size_t>(kWaveFileBytes));
  const size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
  const bool readError = std::ferror(f) != 0;
  std::fclose(f);
  // Checked before decoding, so a failed read is not reported as a file that is too short.
  if (readError) {
    if (error) *error = "read error";
    return false;
  }
  const std::string why = decodeWaveFile(bytes.data(), got, mutableWave(i));
  if (!why.empty()) {
    if (error) *error = why;
    return false;
  }
  return true;
}

namespace {
// pathOf maps a wave number to its path, the only difference between the two load functions.
template <class PathOf>
WaveLoadResult loadAll(WaveStore& store, PathOf pathOf) {
  WaveLoadResult result;
  for (int i = 0; i < kWaveCount; ++i) {
    const std::string path = pathOf(i);
    std::string error;
    if (!store.loadWave(i, path, &error)) {
      ++result.failed;
      result.message += "wave file " + path + ": " + error + "\n";
    }
  }
  return result;
}
}  // namespace

WaveLoadResult WaveStore::loadFromDir(const std::string& dir) {
  return loadAll(*this, [&dir](int i) { return waveFilePath(dir, i); });
}

WaveLoadResult WaveStore::loadFromPaths(const char* (*path)(int)) {
  return loadAll(*this, [path](int i) {
    // A null function or a null result becomes an empty path, because building a std::string from
    // null is undefined.
    const char* p = path ? path(i) : nullptr;
    return std::string(p ? p : "");
  });
}
