/*
 * Low-frequency oscillator that reads a wavetable, or holds a random value for each cycle, and
 * fades it in after a delay. init and update choose the wave before the rate, because the phase
 * increment depends on the table length. calcOff then writes one output per control step and
 * advances the phase.
 */
#include "engine/synth/blocks/LFO.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/synth/blocks/ParamRange.h"
#include "engine/synth/waves/WaveTable.h"

namespace {
const char* const kWaveNames[LFO::kWaveChoices] = {"sin", "saw", "sqr", "tri", "rand"};
constexpr uint32_t kRandMul = 1103515345u;
constexpr uint32_t kRandAdd = 12957u;
constexpr float kRandScale = 4.6566e-10f;  // maps a signed 32-bit value onto -1..1
}  // namespace

thread_local uint32_t LFO::randSeedIdx = 0;

LFO::LFO(WaveTable* table_) : waveTable(table_) {
  assert(waveTable != nullptr && "table != NULL");
  output = 0.0f;
  waveTable->selectWave(kWaveFile[0]);
  table = waveTable->getTable(0);
  tableLength = waveTable->getTableLen(0);
  wrap = static_cast<float>(tableLength);
  period = std::numeric_limits<float>::infinity();
}

void LFO::chooseWave(float wave) {
  const int index = choiceIndex(wave, kWaveChoices);
  random = index == kWaveRandom;
  // Random keeps the previous table and length, which still set the span of the phase; the
  // constructor loads wave 0 so there is always one.
  if (!random) {
    waveTable->selectWave(kWaveFile[index]);
    table = waveTable->getTable(0);
    tableLength = waveTable->getTableLen(0);
  }
}

void LFO::setRate(float controlRate, float freq) {
  freq = clampUnit(freq);
  // A rate of 0 is an endless period: the LFO holds its value.
  const float hz = 40.0f * freq * freq;
  // At 1000 steps per second, freq 0.5 gives 10 Hz and a period of 100 steps.
  period = hz > 0.0f ? controlRate / hz : std::numeric_limits<float>::infinity();
  phaseInc = static_cast<float>(tableLength) / period;
}

void LFO::init(float controlRate, float freq, float wave, float delay, float startSteps) {
  chooseWave(wave);
  setRate(controlRate, freq);
  wrap = static_cast<float>(tableLength);
  const float cycles = std::isfinite(startSteps) ? startSteps / period : 0.0f;
  // Keeps the fraction of a cycle: 250 steps at a period of 100 are 2.5 cycles, so the phase
  // starts halfway.
  phase = (cycles - std::floor(cycles)) * wrap;
  // Rounding can lift a tiny negative start to exactly wrap, one past the table; NaN is caught
  // too.
  if (!(phase >= 0.0f && phase < wrap)) phase = 0.0f;

  delay = clampUnit(delay);
  if (delay > 0.0f) {
    const int n = static_cast<int>(4.0f * controlRate * delay);
    delayInc = n < 1 ? 1.0f : 1.0f / static_cast<float>(n);
    delayGain = 0.0f;
  } else {
    delayInc = 0.0f;
    delayGain = 1.0f;
  }

  if (random) {
    // Each random start on a thread advances the shared seed, so successive notes get different
    // sequences.
    randSeedIdx = randSeedIdx * kRandMul + kRandAdd;
    seed = randSeedIdx;
    // The held value stays until the first wrap of the phase.
  }
}

void LFO::update(float controlRate, float freq, float wave) {
  const float oldLength = static_cast<float>(tableLength);
  chooseWave(wave);
  setRate(controlRate, freq);
  const float newLength = static_cast<float>(tableLength);
  // Keeps the position within the cycle when the length changes: 300 of 1024 becomes 150 of 512.
  phase = phase * newLength / oldLength;
  wrap = newLength;
  if (!(phase >= 0.0f && phase < wrap)) phase = 0.0f;
}

void LFO::calcOff() {
  if (delayGain < 1.0f) delayGain += delayInc;  // not clipped: it may end slightly above 1
  output = delayGain * (random ? randomValue : table[tableIndex(phase, tableLength)]);
  phase += phaseInc;
  if (phase >= wrap) {
    // One subtraction is enough only while phaseInc is below wrap, that is, with a period longer
    // than one step.
    phase -= wrap;
    if (random) {
      seed = seed * kRandMul + kRandAdd;
      randomValue = static_cast<float>(static_cast<int32_t>(seed)) * kRandScale;
    }
  }
}

void LFOWaveDisplayFunction(float value, char* text, size_t size) {
  std::snprintf(text, size, "%s", kWaveNames[choiceIndex(value, LFO::kWaveChoices)]);
}
