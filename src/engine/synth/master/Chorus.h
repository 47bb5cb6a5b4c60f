#pragma once
// Stereo chorus: each side reads a short delay line at a centre delay of 3.55 ms, swept by up to
// ±1.85 ms by a wave-table LFO; the right LFO runs half a cycle behind the left one. The first
// 5 % of the depth range fades the effect in, so depth 0 passes the input exactly.

#include "engine/core/AlignedBuffer.h"
#include "engine/synth/master/MasterStage.h"

class WaveTable;

class Chorus : public MasterStage {
 public:
  // table: the LFO shape, level 0 of a one-level table with its wave already selected.
  Chorus(float sampleRate, short channels, AudioParamGroup* group, int depthIndex, int speedIndex,
         const WaveTable* table);

  void calc(float* buffer, unsigned long N, int quality) override;

  struct Line {
    AlignedBuffer buffer;
    int length = 0;
    int writePos = 0;
  };

  int depthIdx;
  int speedIdx;
  Line left;
  Line right;
  float leftPhase = 0.0f;
  float phaseInc = 0.0f;
  float tableLen;
  const float* table;
  float rate;
  float rightPhase;

 private:
  // The interpolated sample `delay` frames behind the line's write position.
  static float read(const Line& line, float delay);
  float advance(float& phase) const;
};
