#include "engine/synth/master/Chorus.h"

#include <cassert>

#include "engine/synth/waves/WaveTable.h"

Chorus::Chorus(float sampleRate_, short channels_, AudioParamGroup* group_, int depthIndex, int speedIndex,
               const WaveTable* waveTable)
    : MasterStage(sampleRate_, channels_, group_),
      depthIdx(depthIndex),
      speedIdx(speedIndex),
      tableLen(static_cast<float>(waveTable->getTableLen(0))),
      table(waveTable->getTable(0)),
      rate(sampleRate_) {
  assert(channels == 2 && "the master chain is stereo");
  const int len = static_cast<int>(sampleRate_ * 0.01f);  // 10 ms: 441 frames at 44,100 Hz
  for (Line* line : {&left, &right}) {
    line->buffer.allocate(static_cast<size_t>(len));
    line->length = len;
  }
  rightPhase = leftPhase + tableLen / 2.0f;
  if (rightPhase >= tableLen) rightPhase -= tableLen;
}

float Chorus::advance(float& phase) const {
  phase += phaseInc;
  if (phase >= tableLen) phase -= tableLen;
  // A wave of the right length keeps the phase inside the table; the index guard only matters for
  // a phase that rounding has pushed onto the end.
  int i = static_cast<int>(phase);
  const int last = static_cast<int>(tableLen) - 1;
  if (i > last) i = last;
  if (i < 0) i = 0;
  return table[i];
}

float Chorus::read(const Line& line, float delay) {
  // The sweep stays far inside the line for waves within ±1; a wave file with larger values must
  // still not read outside it.
  const float maxDelay = static_cast<float>(line.length - 2);
  if (!(delay >= 1.0f)) delay = 1.0f;
  if (delay > maxDelay) delay = maxDelay;
  const int n = static_cast<int>(delay);
  const float frac = delay - static_cast<float>(n);
  int r = line.writePos - n;
  if (r < 0) r += line.length;
  int r1 = r - 1;
  if (r1 < 0) r1 += line.length;
  const float* buf = line.buffer.data();
  return (1.0f - frac) * buf[r] + frac * buf[r1];
}

void Chorus::calc(float* buffer, unsigned long N, int /*quality*/) {
  const float s = param(speedIdx);
  const float d = param(depthIdx);
  const float freq = 0.1f + 20.0f * s * s;  // Hz
  phaseInc = tableLen * freq / rate;
  const float depth = rate * 0.00185f * d;  // frames
  const float centre = rate * 0.00355f;     // frames: 156.555 at 44,100 Hz
  const bool fading = d <= 0.05f;
  const float wetShare = 20.0f * d;
  const float dryShare = 1.0f - wetShare;

  float* lbuf = left.buffer.data();
  float* rbuf = right.buffer.data();
  for (unsigned long b = 0, nb = blocksOf(N); b < nb; ++b) {
    float* L = buffer + b * kBlockFloats;
    float* R = L + kBlockFrames;
    for (int f = 0; f < kBlockFrames; ++f) {
      const float xL = L[f];
      const float xR = R[f];
      const float yL = read(left, advance(leftPhase) * depth + centre);
      const float yR = read(right, advance(rightPhase) * depth + centre);
      const float wetL = 0.75f * (xL + yL);
      const float wetR = 0.75f * (xR + yR);

      lbuf[left.writePos] = xL;
      if (++left.writePos >= left.length) left.writePos = 0;
      rbuf[right.writePos] = xR;
      if (++right.writePos >= right.length) right.writePos = 0;

      L[f] = fading ? dryShare * xL + wetShare * wetL : wetL;
      R[f] = fading ? dryShare * xR + wetShare * wetR : wetR;
    }
  }
}
