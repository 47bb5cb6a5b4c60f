// Writes the twenty wave files into a folder: fenz_wavegen <folder>.
// Each level is built by additive synthesis (an inverse FFT of the wave's first FZPartTab[i]
// harmonics), so a level holds exactly its harmonics and nothing above them.

#include <cerrno>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "WaveSpectra.h"
#include "engine/synth/waves/WaveLayout.h"

#include "common/GeneratedFile.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// In-place radix-2 transform with e^{+i2πkn/N} (no scaling); n must be a power of two.
void inverseFft(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const size_t half = len / 2;
    for (size_t j = 0; j < half; ++j) {
      const double angle = 2.0 * kPi * static_cast<double>(j) / static_cast<double>(len);
      const std::complex<double> w(std::cos(angle), std::sin(angle));
      for (size_t i = 0; i < n; i += len) {
        const std::complex<double> u = a[i + j];
        const std::complex<double> v = a[i + j + half] * w;
        a[i + j] = u + v;
        a[i + j + half] = u - v;
      }
    }
  }
}

// One cycle of `length` samples holding harmonics 1..harmonics of the wave.
std::vector<double> synthesiseLevel(int wave, int length, int harmonics) {
  std::vector<std::complex<double>> bins(static_cast<size_t>(length));
  for (int k = 1; k <= harmonics; ++k) {
    const wavegen::Harmonic h = wavegen::harmonicOf(wave, k);
    // a sin(θ + φ) is the real part of a e^{i(θ + φ - π/2)}.
    bins[static_cast<size_t>(k)] = std::polar(h.amplitude, h.phase - kPi / 2.0);
  }
  inverseFft(bins);
  std::vector<double> out(static_cast<size_t>(length));
  for (int n = 0; n < length; ++n) out[static_cast<size_t>(n)] = bins[static_cast<size_t>(n)].real();
  if (wavegen::isPeakNormalised(wave)) {
    double peak = 0.0;
    for (double v : out) peak = std::fmax(peak, std::fabs(v));
    if (peak > 0.0)
      for (double& v : out) v /= peak;
  }
  return out;
}

std::vector<unsigned char> waveFileBytes(int wave) {
  std::vector<unsigned char> bytes;
  bytes.reserve(static_cast<size_t>(kWaveFileBytes));
  for (int level = 0; level < FZSubTableCount; ++level) {
    for (double v : synthesiseLevel(wave, FZSubTabLength[level], FZPartTab[level])) {
      const float f = static_cast<float>(v);
      uint32_t bits;
      std::memcpy(&bits, &f, sizeof bits);
      for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<unsigned char>(bits >> (8 * b)));  // little-endian
    }
  }
  return bytes;
}

bool writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  return writeGeneratedFile("fenz_wavegen", path, bytes.data(), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fenz_wavegen <output folder>\n");
    return 2;
  }
  const std::string dir = argv[1];
  for (int wave = 0; wave < kWaveCount; ++wave) {
    char name[32];
    std::snprintf(name, sizeof name, kWaveFileNameFormat, wave);
    const std::vector<unsigned char> bytes = waveFileBytes(wave);
    if (bytes.size() != static_cast<size_t>(kWaveFileBytes)) {
      std::fprintf(stderr, "fenz_wavegen: %s came out with %zu bytes\n", name, bytes.size());
      return 1;
    }
    if (!writeBytes(dir + "/" + name, bytes)) return 1;
  }
  return 0;
}
