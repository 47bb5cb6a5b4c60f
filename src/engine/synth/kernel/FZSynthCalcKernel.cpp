/*
 * Runs a voice's block from its operator slots: the entry point gathers the slots into a job,
 * loads a local state from it, renders pass by pass and stores the state back. Load, render and
 * store must stay in that order, since the passes change only the local state.
 */
#include "engine/synth/kernel/FZSynthCalcKernel.h"

#include <cmath>
#include <cstring>

#include "engine/synth/kernel/FZKernelBatch.h"

namespace fzk {

void renderPasses(KernelState& st, float* out, int passes, const float* signals) {
  if (passes <= 0) return;
  KernelState s = st;  // locals for the loop, written back once
  for (int p = 0; p < passes; ++p, signals += kRecordLen, out += 2 * kPass) renderPass(s, out, signals);
  st = s;
}

}  // namespace fzk

namespace {
// Rounds before converting, so a stored 0.9999 still selects 1. NaN and infinity, which have no
// defined int conversion, give -1: as a pulse flag that means plain, as a filter mode it reaches
// the ladder's "OFF" default.
int roundedInt(float v) {
  return std::isfinite(v) ? static_cast<int>(std::nearbyint(v)) : -1;
}
}  // namespace

namespace fzk {

KernelJob kernelJobFromSlots(float* out, int passes, uint32_t* noiseSeed, const float* osc1Vars, float* osc1Phase,
                             const float* const* osc1Table, const float* osc2Vars, float* osc2Phase,
                             const float* const* osc2Table, const float* filterVars, float* filterMemories) {
  KernelJob j;
  j.out = out;
  j.passes = passes;
  j.noiseSeed = noiseSeed;
  j.osc1Phase = osc1Phase;
  j.osc2Phase = osc2Phase;
  j.filterMemories = filterMemories;
  // The table slot is dereferenced once per call, so the table pointer stays fixed for the whole
  // block.
  j.osc1Table = *osc1Table;
  j.osc2Table = *osc2Table;
  // Lengths are truncated, not rounded: 2047.9 would give 2047.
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
  // Copies the bits, so a negative seed keeps its pattern for the unsigned arithmetic. The job
  // points at this local, hence the copy back after the state is stored.
  std::memcpy(&seed, noiseSeed, sizeof seed);
  const fzk::KernelJob j = fzk::kernelJobFromSlots(out, passes, &seed, osc1Vars, osc1Phase, osc1Table, osc2Vars,
                                                   osc2Phase, osc2Table, filterVars, filterMemories);
  fzk::KernelState s = fzk::loadKernelState(j);
  fzk::renderPasses(s, out, passes, signals);
  fzk::storeKernelState(s, j);
  std::memcpy(noiseSeed, &seed, sizeof seed);
}
