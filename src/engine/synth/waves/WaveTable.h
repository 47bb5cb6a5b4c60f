#pragma once
// A store of band-limited single-cycle waves with one wave resident at a time: ten mip levels for
// the oscillators, or one level (the first 32,768 samples of a wave) for the LFOs and the chorus.
// Selecting a wave points the table at memory the WaveStore loaded at start-up; it reads no file
// and allocates nothing, so it is safe on the render thread.

#include "engine/synth/waves/WaveLayout.h"

class WaveStore;

class WaveTable {
 public:
  // lengths: subTableCount level lengths (normally the first entries of FZSubTabLength); together
  // they must fit in one wave.
  WaveTable(const WaveStore* store, int subTableCount, const int* lengths);

  // Makes wave i resident; the resident wave costs nothing.
  void selectWave(int i);

  const float* getTable(int level) const;
  int getTableLen(int level) const;

  int getWaveIdx() const { return waveIdx; }
  int getWaveCount() const { return waveCount; }
  int getSubTableCount() const { return subTableCount; }
  int getTotalLength() const { return totalLength; }
  int getLevelOffset(int level) const;

 private:
  const WaveStore* store;
  int subTableCount;
  int levelOffsets[FZSubTableCount] = {};
  int levelLengths[FZSubTableCount] = {};
  int totalLength = 0;
  const float* data = nullptr;  // all levels of the resident wave
  int waveCount;
  int waveIdx = -1;  // none until the first selection
};
