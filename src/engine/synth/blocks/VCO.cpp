/*
 * Turns the note frequency and the oscillator's parameters into the table pointer, level length
 * and pulse flag. calcVars selects the wave, works out the highest frequency to expect and picks a
 * level by it; update decides when that is needed and rescales the running phase to the new
 * length. The frequency limits are static, so all oscillators share one computation.
 */
#include "engine/synth/blocks/VCO.h"

#include <cassert>
#include <cmath>
#include <cstdio>

#include "engine/synth/blocks/ParamRange.h"
#include "engine/synth/waves/WaveTable.h"

namespace {
const char* const kWaveNames[VCO::kWaveChoices] = {"saw",  "sqr", "tri", "sin",  "raz", "org1", "org2",
                                                   "mod5", "fly", "stk", "mod4", "fiz", "fuz",  "zir",
                                                   "qra",  "nui", "p&p", "1qq",  "uil", "off"};
// Frequency modulation can raise the instantaneous frequency by up to this many Hz times FM².
constexpr float kFMRangeHz = 11000.0f;
// 49/24: centres pitch (4 octaves wide) and detune (1/12 octave wide) at 0.5.
constexpr float kPitchCentre = 2.0416667f;
}  // namespace

float VCO::freqLimits[FZSubTableCount] = {};
bool VCO::freqLimitsInitialized = false;

VCO::VCO(WaveTable* table_) : BlockOperator(6, 2, 1, 1), table(table_) {
  assert(table != nullptr && "table != NULL");
}

void VCO::calcVars() {
  if (!freqLimitsInitialized) {
    for (int i = 0; i < FZSubTableCount; ++i)
      freqLimits[i] = sampleRate * 0.5f / static_cast<float>(FZPartTab[i]) - 1.0f;
    freqLimitsInitialized = true;
  }

  // With pulseFromSaw set, a wave value of 0.07 gives entry 1, "sqr", which becomes the saw table
  // with the pulse flag at 1.
  int wave = choiceIndex(paramValue(kParamWave), kWaveChoices);
  if (pulseFromSaw && wave == kWaveSquare) {
    vars[kVarPulse] = 1.0f;
    wave = kWaveSaw;
  } else {
    vars[kVarPulse] = 0.0f;
  }
  table->selectWave(wave);

  const float pitch = paramValue(kParamPitch);
  const float detune = paramValue(kParamDetune);
  // Pitch 1.0 with detune 0.5 leaves an exponent of 2, four times the note frequency.
  oscFreq = freq * std::exp2(4.0f * pitch + detune / 12.0f - kPitchCentre);

  const float fm = paramValue(kParamFM);
  // FM 0.5 adds 2750 Hz to the frequency the level must bear.
  const float fmax = oscFreq + kFMRangeHz * fm * fm;
  // The longest level that does not alias; the shortest when none is safe.
  const int levels = table->getSubTableCount();
  int level = levels - 1;
  for (int i = 0; i < levels; ++i) {
    if (freqLimits[i] > fmax) {
      level = i;
      break;
    }
  }
  refs[kRefTable] = table->getTable(level);
  tableLength = table->getTableLen(level);
  vars[kVarLength] = static_cast<float>(tableLength);
}

void VCO::update(float freq_, float velocity_) {
  if (freq_ > 0.0f) {
    freq = freq_;
    velocity = velocity_;
  } else if (!paramChanged(kParamPitch) && !paramChanged(kParamDetune) && !paramChanged(kParamWave) &&
             !paramChanged(kParamFM)) {
    return;
  }
  // A change of level keeps the position in the cycle.
  const float oldLength = vars[kVarLength];
  const float oldPhase = state[kStatePhase];
  // The old length has to be read before this call overwrites it. Phase 512 of 2048 samples then
  // becomes 256 of 1024.
  calcVars();
  if (oldLength > 0.0f) {
    float phase = vars[kVarLength] * oldPhase / oldLength;
    // The negated test also turns NaN into 0.
    if (!(phase >= 0.0f)) phase = 0.0f;
    if (phase >= vars[kVarLength]) phase -= vars[kVarLength];
    state[kStatePhase] = phase;
  }
}

AudioParamDisplayFunction VCO::getWaveDisplayFunction() {
  return VCOWaveDisplayFunction;
}

void VCOWaveDisplayFunction(float value, char* text, size_t size) {
  std::snprintf(text, size, "%s", kWaveNames[choiceIndex(value, VCO::kWaveChoices)]);
}
