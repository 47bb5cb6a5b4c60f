/*
 * Turns one control step's modulator outputs and the block's parameter values into the thirteen
 * signals of the voice. controlStep works in order through pitch, pulse width, FM, noise, ring,
 * oscillator levels, gains and filter, writing every result into the caller's array and keeping
 * nothing between calls. Exponentials come from the lookup tables passed in, which must be filled
 * beforehand.
 */
#include "engine/synth/voice/FZSynthModulation.h"

#include "engine/synth/kernel/FZNoise.h"
#include "engine/synth/voice/FZSynthTables.h"

namespace fzsynth {

namespace {
// A NaN fails the first comparison and comes back as lo.
inline float limit(float v, float lo, float hi) { return v > lo ? (v < hi ? v : hi) : lo; }

// A table index computed directly, truncated and limited.
inline int indexOf(float idx) {
  // The negated test also sends NaN to entry 0, before the integer conversion.
  if (!(idx > 0.0f)) return 0;
  if (idx >= kLookupScale) return kLookupSize - 1;
  return static_cast<int>(idx);
}
}  // namespace

// Index 50000 is the table's centre, factor 1. An amount of 0.5 gives depth 12500; a source of 1
// then reads index 62500, 2^0.25 or about 1.19.
float pitchFactor(const float* pmod, float depth, float source) { return pmod[indexOf(50000.0f + depth * source)]; }

void controlStep(const BlockVars& b, const StepInputs& in, const LookupTables& t, float v[fzk::kNumSignals]) {
  using namespace fzk;
  // The envelope's distance from its peak: at full depth a target is silent at e3 = 0 and reaches
  // its unreduced value at e3 = 1.
  const float e3Inv = 1.0f - in.e3;

  // Pitch: bend by +-range octaves, LFOs +-1 octave and envelope 3 up to +1 octave at full depth.
  const float bend = t.pmod[lookupIndex(in.bend)];
  const float lfo2Pitch = pitchFactor(t.pmod, b.depthLfo2Osc12, in.l2);
  v[kSigInc1] = b.baseInc1 * in.glideRatio * bend * pitchFactor(t.pmod, b.depthLfo1Osc1, in.l1) * lfo2Pitch *
                pitchFactor(t.pmod, b.depthEnv3Osc1, in.e3);
  v[kSigInc2] = b.baseInc2 * in.glideRatio * bend * pitchFactor(t.pmod, b.depthLfo1Osc2, in.l1) * lfo2Pitch *
                pitchFactor(t.pmod, b.depthEnv3Osc2, in.e3);

  const float pw = limit(b.osc1PW + in.l1 * b.lfo1PW1Mod, 0.02f, 0.98f);
  v[kSigPulseOffset] = pw * b.osc1Length;
  v[kSigPulseDc] = 2.0f * pw - 1.0f;

  v[kSigFm] = b.fmDepth * (1.0f + in.l2 * b.lfo2FMMod) * (1.0f - b.env3FMMod * e3Inv);
  const float n = b.noise;
  v[kSigNoise] = (2.0f * n - n * n) * b.velocity * kNoiseScale * (1.0f + in.l2 * b.lfo2NoiseMod) *
                 (1.0f - b.env3NoiseMod * e3Inv);

  const float r = b.oscRing * (1.0f + in.l2 * b.lfo2RingMod) * (1.0f - b.env3RingMod * e3Inv);
  v[kSigRing] = (2.0f * r - r * r) * b.velocity;

  // Oscillators, ring and noise share one level budget.
  const float mix = limit(b.oscMix + 0.5f * in.l2 * b.lfo2OscMixMod, 0.0f, 1.0f);
  // Noise or ring at 0.5 leaves the oscillators a factor of 0.75; at 1 it silences them.
  const float lvl = b.velocity * (1.0f - n * n) * (1.0f - r * r);
  v[kSigLevel1] = (1.0f - mix) * lvl;
  v[kSigLevel2] = mix * lvl;

  // Pan law 2p - p^2 / 1 - p^2: 0.75 each at the centre; the amplitude product in double.
  const float p = limit(b.pan * (1.0f + in.l1 * b.lfo1PanMod) + 0.5f - b.synthPan, 0.0f, 1.0f);
  const double a = static_cast<double>(in.e1) * static_cast<double>(1.0f + in.l1 * b.lfo1AmpMod) *
                   static_cast<double>(b.synthVolume);
  // Squaring makes the volume control quadratic: 0.75 alone gives 0.5625.
  const double amp = a * a;
  v[kSigGain0] = static_cast<float>(static_cast<double>(2.0f * p - p * p) * amp);
  v[kSigGain1] = static_cast<float>(static_cast<double>(1.0f - p * p) * amp);

  // The envelope amount is bipolar: 0.5 has no effect, and values below it make envelope 2 lower
  // the cutoff.
  const float c = limit(in.cutoff + b.kv + 0.5f * (in.l1 * b.lfo1CutOffMod + in.l2 * b.lfo2CutOffMod) +
                            (2.0f * b.vcfEnvelope - 1.0f) * in.e2,
                        0.0f, 1.0f);
  const int ci = lookupIndex(c);
  if (b.lpv1) {
    v[kSigCutoffG] = t.cfOld[ci];
    v[kSigFeedbackR] = b.feedbackK / 4.0f;
  } else {
    v[kSigCutoffG] = t.cf[ci];
    v[kSigFeedbackR] = t.res[ci] * b.feedbackK / 4.0f;
  }
}

}  // namespace fzsynth
