// Writes the metronome's two click sounds into a folder: fenz_clickgen <folder>.
// "Click0.wav" is the plain beat, "Click1.wav" the accent: higher, louder and longer, so the two
// are told apart at once. Each is a struck tone (a partial and its octave) with a short noise
// transient for the attack and an exponential decay, 44,100 Hz, 16-bit stereo. Both stay far
// below the 7,441 frames a click note lasts at 320 BPM, so the fastest tempo never cuts them.

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/GeneratedFile.h"

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr double kPi = 3.14159265358979323846;

struct ClickSound {
  const char* file;
  int frames;        // length
  double peak;       // of full scale
  double toneHz;     // the struck partial
  double octave;     // level of the partial an octave up
  double decayMs;    // time constant of the decay
  double noiseMs;    // length of the noise transient
  double noiseLevel;
};

const ClickSound kSounds[] = {
    // file          frames peak  tone    octave decay noise level
    {"Click0.wav",   1764,  0.60, 1320.0, 0.30,  6.0,  2.0,  0.35},  // 40 ms
    {"Click1.wav",   2646,  0.90, 2000.0, 0.35,  10.0, 2.5,  0.45},  // 60 ms
};

// Deterministic noise, so every build writes the same bytes.
struct Noise {
  uint32_t state = 0x1234567u;
  double next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / 8388608.0 - 1.0;  // -1 .. 1
  }
};

std::vector<double> render(const ClickSound& s) {
  std::vector<double> out(static_cast<size_t>(s.frames));
  Noise noise;
  const int attack = kRate / 1000;          // 1 ms rise: no step at the start
  const int release = 5 * kRate / 1000;     // 5 ms fall to silence at the end
  const double noiseFrames = s.noiseMs * kRate / 1000.0;
  double peak = 0.0;
  for (int n = 0; n < s.frames; ++n) {
    const double t = static_cast<double>(n) / kRate;
    const double env = std::exp(-t * 1000.0 / s.decayMs);
    double v = (std::sin(2.0 * kPi * s.toneHz * t) + s.octave * std::sin(4.0 * kPi * s.toneHz * t)) * env;
    if (n < noiseFrames) v += s.noiseLevel * noise.next() * (1.0 - n / noiseFrames);
    if (n < attack) v *= 0.5 - 0.5 * std::cos(kPi * n / attack);
    const int left = s.frames - 1 - n;
    if (left < release) v *= 0.5 - 0.5 * std::cos(kPi * left / release);
    out[static_cast<size_t>(n)] = v;
    peak = std::fmax(peak, std::fabs(v));
  }
  for (double& v : out) v *= s.peak / peak;
  return out;
}

void put16(std::vector<unsigned char>& b, unsigned v) {
  b.push_back(static_cast<unsigned char>(v & 0xff));
  b.push_back(static_cast<unsigned char>((v >> 8) & 0xff));
}
void put32(std::vector<unsigned char>& b, uint32_t v) {
  put16(b, v & 0xffff);
  put16(b, v >> 16);
}
void putTag(std::vector<unsigned char>& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(tag[i]));
}

// A canonical 44-byte-header PCM WAVE file: RIFF, "fmt " (PCM, 2 channels, 44,100 Hz, 16 bits),
// "data" with the frames interleaved, little-endian.
std::vector<unsigned char> waveFile(const std::vector<double>& mono) {
  const uint32_t dataBytes = static_cast<uint32_t>(mono.size() * kChannels * 2);
  std::vector<unsigned char> b;
  b.reserve(44 + dataBytes);
  putTag(b, "RIFF");
  put32(b, 36 + dataBytes);
  putTag(b, "WAVE");
  putTag(b, "fmt ");
  put32(b, 16);
  put16(b, 1);  // PCM
  put16(b, kChannels);
  put32(b, kRate);
  put32(b, kRate * kChannels * 2);  // bytes per second
  put16(b, kChannels * 2);          // bytes per frame
  put16(b, 16);
  putTag(b, "data");
  put32(b, dataBytes);
  for (double v : mono) {
    const long q = std::lround(v * 32767.0);
    const int16_t s = static_cast<int16_t>(q > 32767 ? 32767 : (q < -32768 ? -32768 : q));
    for (int c = 0; c < kChannels; ++c) put16(b, static_cast<uint16_t>(s));
  }
  return b;
}

bool writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  return writeGeneratedFile("fenz_clickgen", path, bytes.data(), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fenz_clickgen <output folder>\n");
    return 2;
  }
  const std::string dir = argv[1];
  for (const ClickSound& s : kSounds)
    if (!writeBytes(dir + "/" + s.file, waveFile(render(s)))) return 1;
  return 0;
}
