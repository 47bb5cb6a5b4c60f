#pragma once
// What the voice computes once per control step: the thirteen control signals from the block's
// parameter values and the modulators' outputs, plus the smoothing ramps of pitch bend and
// cutoff. Plain functions over plain records, so they can be checked without a voice.

#include <cstdint>

#include "engine/synth/kernel/FZSignalLayout.h"

namespace fzsynth {

// A parameter that glides to each new position in as many control steps as passed since its
// previous change (pitch bend at most 0.1 s, cutoff without limit).
struct Ramp {
  float current = 0.0f;
  float target = 0.0f;
  float increment = 0.0f;  // per control step
  int64_t lastChange = 0;  // voice sample count of the last change
  int64_t stepsLeft = 0;

  void reset(float v) {
    current = target = v;
    increment = 0.0f;
    lastChange = 0;
    stepsLeft = 0;
  }
  // maxDt <= 0: no limit.
  void retarget(float t, int64_t sampleCount, int raster, int64_t maxDt) {
    target = t;
    int64_t dt = sampleCount - lastChange;
    if (maxDt > 0 && dt > maxDt) dt = maxDt;
    stepsLeft = dt / raster;
    // With no steps to go, step() jumps to the target and the increment is not used.
    increment = stepsLeft > 0 ? (target - current) / static_cast<float>(stepsLeft) : 0.0f;
    lastChange = sampleCount;
  }
  void step() {
    if (stepsLeft > 0) {
      current += increment;
      --stepsLeft;
    } else {
      current = target;
    }
  }
};

// Values read once per block (parameters already limited to 0..1).
struct BlockVars {
  float baseInc1 = 0.0f;      // oscillator 1 table samples per output sample, unmodulated
  float baseInc2 = 0.0f;
  float osc1Length = 0.0f;    // length of oscillator 1's table level
  float fmDepth = 0.0f;       // oscillator 2 samples of deviation per unit of oscillator 1
  float noise = 0.0f;         // NoiseVol
  // Pitch modulation depths, 50000 x amount^2: table index offsets at full source swing.
  float depthLfo1Osc1 = 0.0f, depthLfo1Osc2 = 0.0f, depthLfo2Osc12 = 0.0f;
  float depthEnv3Osc1 = 0.0f, depthEnv3Osc2 = 0.0f;
  float kv = 0.0f;            // cutoff offset from key tracking and velocity
  float velocity = 0.0f;
  float pan = 0.5f;           // the note's pan
  float osc1PW = 0.5f, lfo1PW1Mod = 0.0f;
  float lfo2FMMod = 0.0f, env3FMMod = 0.0f;
  float lfo2NoiseMod = 0.0f, env3NoiseMod = 0.0f;
  float oscRing = 0.0f, lfo2RingMod = 0.0f, env3RingMod = 0.0f;
  float oscMix = 0.5f, lfo2OscMixMod = 0.0f;
  float lfo1PanMod = 0.0f, synthPan = 0.5f;
  float lfo1AmpMod = 0.0f, synthVolume = 0.75f;
  float lfo1CutOffMod = 0.0f, lfo2CutOffMod = 0.0f, vcfEnvelope = 0.5f;
  float feedbackK = 0.0f;     // the filter's feedback factor
  bool lpv1 = false;          // filter type "LPv1": its own coefficient, no compensation
};

// The modulators after one control step.
struct StepInputs {
  float e1 = 0.0f, e2 = 0.0f, e3 = 0.0f;  // envelopes: amplitude, filter, modulation
  float l1 = 0.0f, l2 = 0.0f;             // LFOs (L2 already scaled by the expression depth)
  float glideRatio = 1.0f;
  float bend = 0.5f;                      // current pitch-bend position
  float cutoff = 0.75f;                   // current smoothed cutoff
};

struct LookupTables {
  const float* cf;
  const float* res;
  const float* cfOld;
  const float* pmod;
};

// LFO 2's depth: with Keymod on, Expression sets it.
inline float lfo2Depth(float keymod, float expression) { return 1.0f - keymod * (1.0f - expression); }

// Glide: the ratio moves by the multiplier each step and stops exactly at 1.
inline void glideStep(float& ratio, float& multiplier) {
  ratio *= multiplier;
  if ((multiplier >= 1.0f && ratio >= 1.0f) || (multiplier < 1.0f && ratio <= 1.0f)) {
    ratio = 1.0f;
    multiplier = 1.0f;
  }
}

// Writes the thirteen signal values (indices of fzk::Signal).
void controlStep(const BlockVars& b, const StepInputs& in, const LookupTables& t, float values[fzk::kNumSignals]);

// The pitch factor of a modulation source s with a depth of 50000 x amount^2: 2^(amount^2 x s).
float pitchFactor(const float* pmod, float depth, float source);

}  // namespace fzsynth
