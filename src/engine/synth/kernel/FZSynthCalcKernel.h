#pragma once
// The innermost loop of a synthesizer voice: two table oscillators, noise, ring modulation, the
// ladder filter and the gain stage, driven by the voice's control records (FZSignalLayout.h)
// and added into an instrument block buffer. Works on local copies of the voice's state and
// writes them back once at the end.

#include <cstdint>

#include "engine/synth/kernel/FZLadder.h"
#include "engine/synth/kernel/FZMixGain.h"
#include "engine/synth/kernel/FZTableOsc.h"

namespace fzk {

// Everything the kernel carries from one block to the next, plus the block's read-only choices.
struct KernelState {
  uint32_t noiseSeed = 0;
  OscState osc1;
  OscState osc2;
  bool pulse = false;  // oscillator 1 builds a pulse from two saw reads
  int filterMode = kModeLP4;
  LadderState filter;
};

// One pass of 8 samples from one record, added into 16 floats of out.
inline void renderPass(KernelState& s, float* out, const float* rec) {
  float o1[kPass], o2[kPass], m[kPass], f[kPass];
  if (s.pulse)
    osc1PassPulse(s.osc1, rec + kOffInc1, rec + kOffPulseOffset, rec + kOffPulseDc, o1);
  else
    osc1PassPlain(s.osc1, rec + kOffInc1, o1);
  osc2Pass(s.osc2, rec + kOffInc2, rec + kOffFm, o1, o2);
  mixPass(o1, o2, rec + kOffRing, rec + kOffLevel1, rec + kOffLevel2, m);
  noiseMixPass(s.noiseSeed, rec + kOffNoise, m);
  ladderPass(s.filter, s.filterMode, rec + kOffFilter, m, f);
  gainPass(f, rec + kOffGain0, rec + kOffGain1, out);
}

// Renders `passes` passes of 8 samples: out advances 16 floats per pass, records 104 floats.
void renderPasses(KernelState& st, float* out, int passes, const float* records);

}  // namespace fzk

// The voice's entry point: state handed as the voice's operator slots (oscillator variables
// {length, pulse flag}, phase, table slot; filter variables {feedback factor, type} and its
// eight memories). passes <= 0 renders nothing and leaves the state as it was.
void FZSynthCalcKernel(float* out, int passes, const float* records, int* noiseSeed, const float* osc1Vars,
                       float* osc1Phase, const float* const* osc1Table, const float* osc2Vars, float* osc2Phase,
                       const float* const* osc2Table, const float* filterVars, float* filterMemories, void* filterRefs);
