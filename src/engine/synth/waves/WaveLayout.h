#pragma once
// Layout of a wave: ten band-limited single-cycle levels back to back, longest first. Level i is
// one cycle of FZSubTabLength[i] samples holding exactly FZPartTab[i] harmonics, so an oscillator
// can pick the longest level whose top harmonic still stays below half the sample rate.
// The wave generator (tools/wavegen) and the engine's loader share these constants.

inline constexpr int FZSubTableCount = 10;
inline constexpr int FZSubTabLength[FZSubTableCount] = {32768, 16384, 8192, 4096, 2048, 1024, 512, 256, 128, 64};
inline constexpr int FZPartTab[FZSubTableCount] = {674, 337, 168, 84, 42, 21, 10, 5, 2, 1};

// The wave files: "wave_0.bin" to "wave_19.bin", raw little-endian 32-bit floats, no header.
inline constexpr int kWaveCount = 20;
inline constexpr const char* kWaveFileNameFormat = "wave_%d.bin";

// Start of a level inside a wave.
constexpr int waveLevelOffset(int level) {
  int offset = 0;
  for (int i = 0; i < level; ++i) offset += FZSubTabLength[i];
  return offset;
}

inline constexpr int kWaveLength = waveLevelOffset(FZSubTableCount);  // floats in one wave file
inline constexpr int kWaveFileBytes = kWaveLength * 4;

static_assert(kWaveLength == 65472, "ten levels from 32,768 down to 64 samples");
