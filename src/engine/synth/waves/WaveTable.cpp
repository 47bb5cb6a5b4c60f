/*
 * Lays the levels of a wave table end to end inside one wave's memory and finds each by its
 * offset. The constructor fixes offsets and lengths once; selectWave then only swaps the base
 * pointer, so it must run before getTable can be used.
 */
#include "engine/synth/waves/WaveTable.h"

#include <cassert>

#include "engine/synth/waves/WaveStore.h"

WaveTable::WaveTable(const WaveStore* store_, int subTableCount_, const int* lengths)
    : store(store_), subTableCount(subTableCount_), waveCount(store_ ? store_->getWaveCount() : 0) {
  assert(store != nullptr && "store != NULL");
  assert(subTableCount >= 1 && subTableCount <= FZSubTableCount && "subTableCount in 1..FZSubTableCount");
  for (int i = 0; i < subTableCount; ++i) {
    assert(lengths[i] > 0 && "lengths[i] > 0");
    // Each level starts where the ones before it end: lengths 8, 4 and 2 give offsets 0, 8 and 12
    // and a total of 14.
    levelOffsets[i] = totalLength;
    levelLengths[i] = lengths[i];
    totalLength += lengths[i];
  }
  assert(totalLength <= kWaveLength && "totalLength <= kWaveLength");
}

void WaveTable::selectWave(int i) {
  assert(i >= 0 && i < waveCount && "idx >= 0 && idx < waveCount");
  if (i == waveIdx) return;
  waveIdx = i;
  data = store->wave(i);
}

const float* WaveTable::getTable(int level) const {
  assert(waveIdx >= 0 && waveIdx < waveCount && "waveIdx >= 0 && waveIdx < waveCount");
  assert(level >= 0 && level < subTableCount && "subIdx >= 0 && subIdx < subTableCount");
  return data + levelOffsets[level];
}

// Needs no selected wave, as the lengths are the same for every wave.
int WaveTable::getTableLen(int level) const {
  assert(level >= 0 && level < subTableCount && "subIdx >= 0 && subIdx < subTableCount");
  return levelLengths[level];
}

int WaveTable::getLevelOffset(int level) const {
  assert(level >= 0 && level < subTableCount && "subIdx >= 0 && subIdx < subTableCount");
  return levelOffsets[level];
}
