/*
 * Runs the scalar voice kernel and adapts the voice's operator slots to it. The entry point packs
 * the slots into a job, and renderJob loads the state, calls renderPasses and stores the state
 * back. Within a pass, oscillator 1 runs first because its output modulates oscillator 2; their
 * mix plus noise feeds the ladder, and the gain stage adds the result to the output.
 */
#include "engine/synth/kernel/FZSynthCalcKernel.h"

#include <cmath>
#include <cstring>

#include "engine/synth/kernel/FZKernelBatch.h"
#include "engine/synth/kernel/FZMixGain.h"

namespace fzk {

void renderPasses(KernelState& st, float* out, int passes, const float* signals) {
  if (passes <= 0) return;
  KernelState s = st;  // locals for the loop, written back once
  for (int p = 0; p < passes; ++p, signals += kRecordLen, out += 2 * kPass) {
    float o1[kPass], o2[kPass], m[kPass], f[kPass];
    if (s.pulse)
      osc1PassPulse(s.osc1, signals + kOffInc1, signals + kOffPulseOffset, signals + kOffPulseDc, o1);
    else
      osc1PassPlain(s.osc1, signals + kOffInc1, o1);
    osc2Pass(s.osc2, signals + kOffInc2, signals + kOffFm, o1, o2);
    mixPass(o1, o2, signals + kOffRing, signals + kOffLevel1, signals + kOffLevel2, m);
    noiseMixPass(s.noiseSeed, signals + kOffNoise, m);
    ladderPass(s.filter, s.filterMode, signals + kOffFilter, m, f);
    gainPass(f, signals + kOffGain0, signals + kOffGain1, out);
  }
  st = s;
}

}  // namespace fzk

namespace {
// Rounds instead of truncating, so a stored 0.9999 still reads as 1. Infinities and NaN have no
// defined conversion to int and become -1, which means no pulse, or for the filter the default
// case of ladderPass, where the mix passes unfiltered.
int roundedInt(float v) {
  return std::isfinite(v) ? static_cast<int>(std::nearbyint(v)) : -1;
}
}  // namespace

namespace fzk {

KernelJob kernelJobFromSlots(float* out, int passes, const float* signals, uint32_t* noiseSeed, const float* osc1Vars,
                             float* osc1Phase, const float* const* osc1Table, const float* osc2Vars, float* osc2Phase,
                             const float* const* osc2Table, const float* filterVars, float* filterMemories) {
  KernelJob j;
  j.out = out;
  j.passes = passes;
  j.signals = signals;
  j.noiseSeed = noiseSeed;
  j.osc1Phase = osc1Phase;
  j.osc2Phase = osc2Phase;
  j.filterMemories = filterMemories;
  // The table slots are read now, so a queued job keeps these tables even if the slots change
  // before the flush.
  j.osc1Table = *osc1Table;
  j.osc2Table = *osc2Table;
  j.osc1Length = static_cast<int>(osc1Vars[0]);
  j.osc2Length = static_cast<int>(osc2Vars[0]);
  j.pulse = roundedInt(osc1Vars[1]) == 1;
  j.filterMode = roundedInt(filterVars[1]);
  return j;
}

}  // namespace fzk

void FZSynthCalcKernel(float* out, int passes, const float* signals, int* noiseSeed, const float* osc1Vars,
                       float* osc1Phase, const float* const* osc1Table, const float* osc2Vars, float* osc2Phase,
                       const float* const* osc2Table, const float* filterVars, float* filterMemories,
                       void* /*filterRefs*/) {
  if (passes <= 0) return;
  uint32_t seed;
  // The job points at this local copy, so the advanced seed must be copied back after rendering.
  // Copying bytes keeps the bit pattern, negative seeds included.
  std::memcpy(&seed, noiseSeed, sizeof seed);
  fzk::renderJob(fzk::kernelJobFromSlots(out, passes, signals, &seed, osc1Vars, osc1Phase, osc1Table, osc2Vars,
                                         osc2Phase, osc2Table, filterVars, filterMemories));
  std::memcpy(noiseSeed, &seed, sizeof seed);
}
