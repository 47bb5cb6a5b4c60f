// Developer tool: plays programs of the factory bank as the rack would (keyboard performer and
// arpeggiator on the engine, 10 sounding voices, raster 64) and prints what a sound designer
// checks: the level of a held chord, how long the release rings, the level of a phrase and a
// rough brightness. With --wav it writes "<index>-chord.wav" and "<index>-phrase.wav" (16-bit
// stereo, 44,100 Hz) for listening and for sox. Renders are for looking at, never committed.
//
//   fenz_bankrender [--bank FILE] [--wav DIR] [--low] [FIRST[-LAST]]...

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ProgramPlayer.h"
#include "common/FenzLog.h"
#include "common/FenzText.h"

namespace {

using fenz::ProgramPlayer;
constexpr int kBlock = ProgramPlayer::kBlock;
constexpr float kRate = ProgramPlayer::kRate;

struct Stats {
  double peak = 0.0, rms = 0.0, zeroCrossHz = 0.0;
  size_t clipped = 0;
};

Stats statsOf(const std::vector<short>& pcm, size_t fromFrame, size_t toFrame) {
  Stats s;
  toFrame = std::min(toFrame, pcm.size() / 2);
  double sum = 0.0;
  size_t n = 0, crossings = 0;
  for (size_t f = fromFrame; f < toFrame; ++f) {
    const double l = pcm[2 * f] / 32767.0, r = pcm[2 * f + 1] / 32767.0;
    s.peak = std::max({s.peak, std::fabs(l), std::fabs(r)});
    if (std::abs(pcm[2 * f]) >= 32767 || std::abs(pcm[2 * f + 1]) >= 32767) ++s.clipped;
    sum += l * l + r * r;
    n += 2;
    if (f > fromFrame && pcm[2 * (f - 1)] < 0 && pcm[2 * f] >= 0) ++crossings;
  }
  s.rms = n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
  s.zeroCrossHz = toFrame > fromFrame ? crossings * kRate / static_cast<double>(toFrame - fromFrame) : 0.0;
  return s;
}

// Seconds after `fromFrame` until the level stays below -60 dBFS (50 ms windows).
double ringSeconds(const std::vector<short>& pcm, size_t fromFrame) {
  const size_t win = 2205, frames = pcm.size() / 2;
  size_t lastLoud = fromFrame;
  for (size_t f = fromFrame; f + win <= frames; f += win)
    if (statsOf(pcm, f, f + win).rms > 0.001) lastLoud = f + win;
  return static_cast<double>(lastLoud - fromFrame) / kRate;
}

bool writeWav(const std::string& path, const std::vector<short>& pcm) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
  auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
  auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
  std::fwrite("RIFF", 1, 4, f);
  u32(36 + dataBytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  u32(16);
  u16(1);
  u16(2);
  u32(44100);
  u32(44100 * 4);
  u16(4);
  u16(16);
  std::fwrite("data", 1, 4, f);
  u32(dataBytes);
  std::fwrite(pcm.data(), 2, pcm.size(), f);
  return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  FenzLogStartConsole();  // what the bank reader logs reaches the terminal
  std::string bankPath = waveResourceDir(FENZ_RESOURCE_DIR) + "/DefaultBank0";
  std::string wavDir;
  bool low = false;
  std::vector<std::pair<int, int>> ranges;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--bank" && i + 1 < argc)
      bankPath = argv[++i];
    else if (a == "--wav" && i + 1 < argc)
      wavDir = argv[++i];
    else if (a == "--low")
      low = true;
    else {
      int first = 0, last = 0;
      if (std::sscanf(a.c_str(), "%d-%d", &first, &last) == 2)
        ranges.push_back({first, last});
      else if (std::sscanf(a.c_str(), "%d", &first) == 1)
        ranges.push_back({first, first});
      else {
        std::fprintf(stderr, "usage: %s [--bank FILE] [--wav DIR] [--low] [FIRST[-LAST]]...\n", argv[0]);
        return 2;
      }
    }
  }
  if (ranges.empty()) ranges.push_back({0, FZInstrument::kNumPrograms - 1});

  WaveStore waves;
  const WaveLoadResult w = waves.loadFromDir(waveResourceDir(FENZ_RESOURCE_DIR));
  if (!w.ok()) {
    std::fprintf(stderr, "%s", FenzPrintable(w.message).c_str());
    return 1;  // a wave that could not be read would sound as silence
  }
  AudioTime clock;
  FZInstrument bankHolder(1, kRate, 2, kBlock, 64, &clock, &waves, AudioArpeggiatorInitParams);
  if (bankHolder.getBank()->load(bankPath.c_str(), 0) != FZInstrument::kNumPrograms) {
    FenzLogFlush();
    std::fprintf(stderr, "cannot read a bank of %d programs from %s\n", FZInstrument::kNumPrograms,
                 FenzPrintable(bankPath).c_str());
    return 1;
  }

  std::printf("%-4s %-24s %7s %7s %6s %6s %7s %7s %6s\n", "#", "name", "chordPk", "chordRMS", "bright", "ring", "phrPk",
              "phrRMS", "clip");
  const int base = low ? 36 : 48;
  for (const auto& [first, last] : ranges)
    for (int p = first; p <= last && p < FZInstrument::kNumPrograms; ++p) {
      // A held four-note chord for 2.5 s, then its release.
      ProgramPlayer chord(waves, *bankHolder.getBank(), p);
      const short notes[4] = {static_cast<short>(base), static_cast<short>(base + 7), static_cast<short>(base + 12),
                              static_cast<short>(base + 16)};
      for (short k : notes) chord.keyOn(k, 0.8f);
      chord.render(2.5);
      const size_t releaseAt = chord.pcm.size() / 2;
      for (short k : notes) chord.keyOff(k);
      chord.render(6.0);
      const Stats held = statsOf(chord.pcm, 0, releaseAt);
      const double ring = ringSeconds(chord.pcm, releaseAt);

      // A phrase of eighths at 120 BPM, the last note held.
      ProgramPlayer phrase(waves, *bankHolder.getBank(), p);
      const int melody[] = {0, 2, 4, 7, 9, 7, 4, 2, 0, 4, 7, 12};
      for (int k = 0; k < 12; ++k) {
        const short key = static_cast<short>(base + 12 + melody[k]);
        phrase.keyOn(key, k % 4 == 0 ? 0.9f : 0.7f);
        phrase.render(k == 11 ? 1.0 : 0.2);
        phrase.keyOff(key);
        if (k < 11) phrase.render(0.05);
      }
      phrase.render(2.0);
      const Stats ph = statsOf(phrase.pcm, 0, phrase.pcm.size() / 2);

      std::printf("%-4d %-24s %7.3f %7.3f %6.0f %6.2f %7.3f %7.3f %6zu\n", p,
                  FenzPrintable(bankHolder.getBank()->program(p).getName()).c_str(), held.peak, held.rms,
                  held.zeroCrossHz, ring, ph.peak, ph.rms, held.clipped + ph.clipped);
      if (!wavDir.empty()) {
        writeWav(wavDir + "/" + std::to_string(p) + "-chord.wav", chord.pcm);
        writeWav(wavDir + "/" + std::to_string(p) + "-phrase.wav", phrase.pcm);
      }
    }
  FenzLogShutdown();
  return 0;
}
