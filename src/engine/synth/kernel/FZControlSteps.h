#pragma once
// A voice's control signals for one control step as the kernel reads them: each signal's value
// at the step's start and its increment per sample. The kernel runs the ramps itself, sample by
// sample, exactly as the 8-sample records (FZSignalLayout.h) hold them: with ramps on, every
// sample first adds the increment, then reads; with ramps off, every sample reads the start.
// A step is 32 floats (13 starts, padding, 13 increments, padding), so it fits two cache lines.

#include "engine/synth/kernel/FZSignalLayout.h"

namespace fzk {

constexpr int kStepLen = 32;        // floats per control step
constexpr int kStepStart = 0;       // + signal index: the value before the step's first sample
constexpr int kStepIncrement = 16;  // + signal index: added before every sample while ramping

// Where each signal's 8 samples stand in a record, and how far apart.
struct RecordPlace {
  int offset;
  int stride;
};
inline constexpr RecordPlace kRecordPlace[kNumSignals] = {
    {kOffGain0, 1},       {kOffGain1, 1},   {kOffLevel1, 1}, {kOffLevel2, 1}, {kOffFilter, 2},
    {kOffFilter + 1, 2},  {kOffInc1, 1},    {kOffInc2, 1},   {kOffFm, 1},     {kOffRing, 1},
    {kOffPulseOffset, 1}, {kOffPulseDc, 1}, {kOffNoise, 1},
};

// One record of the step: c holds the running values (the step's starts before its first
// record) and advances by 8 samples when ramping.
inline void expandRecord(const float* step, float c[kNumSignals], bool ramp, float rec[kRecordLen]) {
  for (int s = 0; s < kNumSignals; ++s) {
    float v = c[s];
    const float inc = step[kStepIncrement + s];
    const RecordPlace at = kRecordPlace[s];
    for (int i = 0; i < kPass; ++i) {
      if (ramp) v += inc;
      rec[at.offset + i * at.stride] = v;
    }
    c[s] = v;
  }
}

// The records of `passes` passes from consecutive steps of passesPerStep passes each.
inline void expandSteps(const float* steps, int passes, int passesPerStep, bool ramp, float* records) {
  float c[kNumSignals] = {};
  for (int p = 0; p < passes; ++p, records += kRecordLen) {
    if (p % passesPerStep == 0) {
      steps += p == 0 ? 0 : kStepLen;
      for (int s = 0; s < kNumSignals; ++s) c[s] = steps[kStepStart + s];
    }
    expandRecord(steps, c, ramp, records);
  }
}

}  // namespace fzk
